/*
 * Parses, prints and applies index key expressions. parseDbfTagExpression turns text into one
 * field name and a list of zero-based (start, length) pieces. text() writes the expression back
 * with starts counted from 1, and keyLength and keyOf build the key from a field's stored bytes.
 * With no pieces, the whole field is the key.
 */
#include "platform/dbf/dbftagexpression.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

QString DbfTagExpression::text() const
{
    // Pieces are printed with their starts counted from 1 again: (6, 4) on DATE prints
    // SUBSTR(DATE,7,4).
    if (pieces.isEmpty())
        return field;
    QStringList parts;
    for (const auto &[start, length] : pieces)
        parts.append(QStringLiteral("SUBSTR(%1,%2,%3)").arg(field).arg(start + 1).arg(length));
    return parts.join(QLatin1Char('+'));
}

int DbfTagExpression::keyLength(int fieldLength) const
{
    if (pieces.isEmpty())
        return fieldLength;
    int total = 0;
    for (const auto &piece : pieces)
        total += piece.second;
    return total;
}

QByteArray DbfTagExpression::keyOf(const char *fieldBytes, int fieldLength) const
{
    if (pieces.isEmpty())
        return QByteArray(fieldBytes, fieldLength);
    QByteArray key;
    // Pieces are joined in order: SUBSTR(F,7,4)+SUBSTR(F,4,2) takes bytes 6–9 and then 3–4.
    for (const auto &[start, length] : pieces)
        key.append(fieldBytes + start, length);
    return key;
}

std::optional<DbfTagExpression> parseDbfTagExpression(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]{0,9})\\s*$"));
    static const QRegularExpression piece(
        QStringLiteral("^\\s*SUBSTR\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]{0,9})\\s*,\\s*(\\d{1,3})\\s*,"
                       "\\s*(\\d{1,3})\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A bare name of 1 to 10 characters, starting with a letter or underscore, has no pieces.
    if (const QRegularExpressionMatch m = name.match(text); m.hasMatch())
        return DbfTagExpression{m.captured(1).toUpper(), {}};
    DbfTagExpression expression;
    // Every part between '+' signs must be one SUBSTR of the same field, with a start and length
    // of up to three digits; a zero start or length returns nothing.
    for (const QString &part : text.split(QLatin1Char('+'))) {
        const QRegularExpressionMatch m = piece.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const QString field = m.captured(1).toUpper();
        if (!expression.field.isEmpty() && field != expression.field)
            return std::nullopt;
        expression.field = field;
        const int start = m.captured(2).toInt();
        const int length = m.captured(3).toInt();
        if (start < 1 || length < 1)
            return std::nullopt;
        expression.pieces.append({start - 1, length});
    }
    return expression;
}
