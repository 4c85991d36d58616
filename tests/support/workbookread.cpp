/*
 * Reads spreadsheets back for tests through outside programs rather than the program's own code.
 * Python scripts run by the system interpreter use xlrd, olefile and openpyxl to give cell values
 * and column widths as JSON, and LibreOffice converts first sheets to CSV. runReader is the shared
 * path for both scripts, and readWorkbook and readColumnWidths parse its output. firstSheetRows
 * and sameRows pick out and compare the rows of a parsed workbook.
 */
#include "tests/support/workbookread.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {

// trimmed drops only trailing Nones, so [1, None, 'a', None, None] becomes [1, None, 'a']. For
// .xls, cells other than numbers and text become None. The Workbook stream is walked as 4-byte
// headers of record id and size, each followed by `size` bytes, counting the records whose id is
// 0x3C.
const char *const Script = R"(
import json, struct, sys
path = sys.argv[1]

def trimmed(row):
    row = list(row)
    while row and row[-1] is None:
        row.pop()
    return row

sheets = []
continues = 0
if path.lower().endswith('.xlsx'):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    for ws in book.worksheets:
        sheets.append({'name': ws.title,
                       'rows': [trimmed(r) for r in ws.iter_rows(values_only=True)]})
else:
    import xlrd
    book = xlrd.open_workbook(path)
    for s in book.sheets():
        rows = []
        for r in range(s.nrows):
            rows.append(trimmed(c.value if c.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_TEXT)
                                else None for c in s.row(r)))
        sheets.append({'name': s.name, 'rows': rows})
    import olefile
    stream = olefile.OleFileIO(path).openstream('Workbook').read()
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, pos)
        continues += rid == 0x3C
        pos += 4 + size
json.dump({'sheets': sheets, 'continues': continues}, sys.stdout, ensure_ascii=True)
)";

// An .xlsx column counts only when it has a custom width. .xls widths are divided by 256 to get
// characters. The output list runs from column 0 to the highest column given, with 0 for gaps:
// widths {2: 12.5} give [0, 0, 12.5], and no widths give [].
const char *const WidthsScript = R"(
import json, sys
path = sys.argv[1]
widths = {}
if path.lower().endswith('.xlsx'):
    import openpyxl
    from openpyxl.utils import column_index_from_string
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for letter, d in sheet.column_dimensions.items():
        if d.customWidth:
            widths[column_index_from_string(letter) - 1] = d.width
else:
    import xlrd
    sheet = xlrd.open_workbook(path, formatting_info=True).sheet_by_index(0)
    for column, info in sheet.colinfo_map.items():
        widths[column] = info.width / 256
json.dump([widths.get(c, 0) for c in range(max(widths, default=-1) + 1)], sys.stdout)
)";

// Runs a reader script on path; its standard output, or nothing with the reason in error.
std::optional<QByteArray> runReader(const char *script, const QString &path, QString *error)
{
    QProcess python;
    // Debian's python modules belong to the system interpreter, not to one found first on PATH.
    python.start(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(script), path});
    // The run waits up to two minutes. A timeout, an abnormal exit or a nonzero exit code all
    // count as failure. If the interpreter never starts, the wait fails at once and the reason is
    // left empty.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(python.readAllStandardError());
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

} // namespace

QList<double> readColumnWidths(const QString &path, QString *error)
{
    const std::optional<QByteArray> out = runReader(WidthsScript, path, error);
    QList<double> widths;
    // On failure the list stays empty. Output that is not a JSON array also gives an empty list,
    // because the array of such a document is empty.
    if (out)
        for (const QJsonValue &width : QJsonDocument::fromJson(*out).array())
            widths << width.toDouble();
    return widths;
}

QJsonObject readWorkbook(const QString &path, QString *error)
{
    const std::optional<QByteArray> out = runReader(Script, path, error);
    // Failure, or output that is not a JSON object, gives an empty object.
    return out ? QJsonDocument::fromJson(*out).object() : QJsonObject();
}

QStringList calcFirstSheetCsv(const QStringList &paths, const QString &workDir, QString *error)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        if (error)
            *error = QStringLiteral("soffice is not installed");
        return {};
    }
    // Calc writes into workDir/csv and keeps its user profile in workDir/profile, so two runs with
    // different workDirs share neither.
    const QString out = workDir + QStringLiteral("/csv");
    QProcess calc;
    calc.start(office, QStringList{"-env:UserInstallation=file://" + workDir + "/profile",
                                   "--headless", "--convert-to",
                                   "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out} +
                           paths);
    if (!calc.waitForFinished(120000) || calc.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(calc.readAllStandardError());
        return {};
    }
    QStringList sheets;
    for (const QString &path : paths) {
        // Each output is found by the input's complete base name plus .csv. Both a.xls and a.xlsx
        // would map to a.csv, which is why the names must differ beyond their extension.
        QFile csv(out + QLatin1Char('/') + QFileInfo(path).completeBaseName() + ".csv");
        if (!csv.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Calc wrote no CSV for ") + path;
            return {};
        }
        // The file is read as UTF-8, the character set the conversion asks Calc for.
        sheets << QString::fromUtf8(csv.readAll());
    }
    return sheets;
}

QJsonArray firstSheetRows(const QJsonObject &workbook)
{
    return workbook.value("sheets").toArray().first().toObject().value("rows").toArray();
}

bool sameRows(const QJsonArray &actual, const QJsonArray &expected)
{
    // The first difference in row count, row length or cell value ends the check with false.
    if (actual.size() != expected.size())
        return false;
    for (qsizetype r = 0; r < actual.size(); ++r) {
        const QJsonArray a = actual[r].toArray(), e = expected[r].toArray();
        if (a.size() != e.size())
            return false;
        for (qsizetype c = 0; c < a.size(); ++c) {
            // Two numbers compare by value, so an integer from openpyxl matches the same number
            // from xlrd. Any other pair, including a number against text or null, must match
            // exactly as JSON values.
            const bool same = a[c].isDouble() && e[c].isDouble()
                                  ? a[c].toDouble() == e[c].toDouble()
                                  : a[c] == e[c];
            if (!same)
                return false;
        }
    }
    return true;
}
