#pragma once

// PDF files read back by poppler's command-line tools.

#include <QString>
#include <QStringList>

// The text of each page as pdftotext lays it out; empty when the file cannot be read.
QStringList pdfPageTexts(const QString &path);
// One field of pdfinfo's report ("Pages", "Page size", …); empty when missing.
QString pdfInfoField(const QString &path, const QString &field);
