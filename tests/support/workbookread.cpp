#include "tests/support/workbookread.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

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

} // namespace

QJsonObject readWorkbook(const QString &path, QString *error)
{
    QProcess python;
    // Debian's python modules belong to the system interpreter, not to one found first on PATH.
    python.start(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(Script), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonArray firstSheetRows(const QJsonObject &workbook)
{
    return workbook.value("sheets").toArray().first().toObject().value("rows").toArray();
}

bool sameRows(const QJsonArray &actual, const QJsonArray &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype r = 0; r < actual.size(); ++r) {
        const QJsonArray a = actual[r].toArray(), e = expected[r].toArray();
        if (a.size() != e.size())
            return false;
        for (qsizetype c = 0; c < a.size(); ++c) {
            const bool same = a[c].isDouble() && e[c].isDouble()
                                  ? a[c].toDouble() == e[c].toDouble()
                                  : a[c] == e[c];
            if (!same)
                return false;
        }
    }
    return true;
}
