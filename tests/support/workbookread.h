#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A workbook as an independent reader sees it: python3-xlrd for .xls, python3-openpyxl for
// .xlsx. {"sheets": [{"name": …, "rows": [[cell, …], …]}], "continues": n}: numbers as numbers,
// texts as strings, empty cells null, trailing empty cells of a row left out; "continues" counts
// the CONTINUE records of an .xls stream. An empty object, with the reason in error, when the
// reader fails.
QJsonObject readWorkbook(const QString &path, QString *error = nullptr);

// The first sheet of each workbook as LibreOffice Calc, the operators' spreadsheet, saves it as
// CSV (UTF-8, commas, double quotes), in the order of paths, whose file names must differ in
// more than their extension. workDir holds Calc's profile and its output. Empty, with the reason
// in error, when Calc is missing or fails.
QStringList calcFirstSheetCsv(const QStringList &paths, const QString &workDir,
                              QString *error = nullptr);

// The column widths of the workbook's first sheet as the independent readers give them, in
// characters, by column from 0 up to the last column given one; 0 for a column left at the
// default. Empty, with the reason in error, when the reader fails.
QList<double> readColumnWidths(const QString &path, QString *error = nullptr);

// The rows of the workbook's first sheet.
QJsonArray firstSheetRows(const QJsonObject &workbook);

// Whether two sheets' rows hold the same cells as readers give them: numbers compared as numbers
// (openpyxl gives whole numbers as integers), everything else as it is.
bool sameRows(const QJsonArray &actual, const QJsonArray &expected);
