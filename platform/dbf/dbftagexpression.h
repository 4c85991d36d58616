#pragma once

// The key expression of an index tag: a field name, or pieces of one text field joined together,
// written as dBase writes them: "SUBSTR(DATE,7,4)+SUBSTR(DATE,4,2)+SUBSTR(DATE,1,2)".

#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct DbfTagExpression
{
    QString field;
    QList<std::pair<int, int>> pieces; // (start from 0, length); empty: the whole field

    QString text() const;
    int keyLength(int fieldLength) const;
    // The key bytes of a field's stored bytes.
    QByteArray keyOf(const char *fieldBytes, int fieldLength) const;
};

// Reads "FIELD" or "SUBSTR(FIELD,start,length)+…" (starts from 1, one field throughout);
// nothing for any other text.
std::optional<DbfTagExpression> parseDbfTagExpression(const QString &text);
