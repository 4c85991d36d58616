#pragma once

// The XML parts of an .xlsx workbook besides its worksheets and its theme: what the package
// holds, how its parts relate, the sheets' names and the one cell style.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

// [Content_Types].xml for a workbook of sheetCount sheets.
QByteArray xlsxContentTypes(int sheetCount);
// _rels/.rels.
QByteArray xlsxPackageRelationships();
// xl/_rels/workbook.xml.rels: the sheets, the theme and the styles.
QByteArray xlsxWorkbookRelationships(int sheetCount);
// xl/workbook.xml: the sheets by name, the first one shown.
QByteArray xlsxWorkbook(const QStringList &sheetNames);
// xl/styles.xml.
QByteArray xlsxStyles();
// docProps/core.xml, created and modified at the given time.
QByteArray xlsxCoreProperties(const QDateTime &created);
// docProps/app.xml: the sheets' names.
QByteArray xlsxAppProperties(const QStringList &sheetNames);
