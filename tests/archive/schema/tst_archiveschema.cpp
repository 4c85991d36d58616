// The archive file: its header and descriptors, its rows as independent dBase readers see them,
// and archives written by another dBase writer.

#include "archive/schema/archivedate.h"
#include "archive/schema/archiveschema.h"
#include "platform/shared/apperror.h"
#include "tests/support/filebytes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Absolute interpreter path; if it is missing, runPython returns empty output and the callers fail
// on that.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Builds the 212 expected names: 12 fixed fields, then P1, D1 … P100, D100, except that pairs 26
// and 81 are stored D before P (… P25, D25, D26, P26, P27 …).
QStringList expectedNames()
{
    QStringList names{"N", "DATE", "TIME", "DEV_TYPE", "SERIAL",  "NB_TYPE",
                      "P", "R",    "ZAV",  "TYPE",     "COMMENT", "T"};
    for (int n = 1; n <= 100; ++n) {
        const QString p = "P" + QString::number(n), d = "D" + QString::number(n);
        names << (n == 26 || n == 81 ? QStringList{d, p} : QStringList{p, d});
    }
    return names;
}

// Runs a Python snippet with the Debian dBase modules; returns its standard output, or "" and
// a warning with Python's error output when it fails.
QByteArray runPython(const QString &script, const QStringList &args)
{
    QProcess p;
    p.start(kPython, QStringList{"-c", script} + args);
    // A two-minute timeout counts the same as a crash or a non-zero exit.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

// python-dbf names its files .dbf; its tables are written there and moved to the archive name.
const QString kPythonDbfOpen = QStringLiteral(R"(
import sys, os, dbf
def table(path, specs, cp):
    t = dbf.Table(path + '.dbf', specs, codepage=cp, dbf_type='db3')
    t.open(dbf.READ_WRITE)
    return t
def done(t, path):
    t.close()
    os.replace(path + '.dbf', path)
    print('ok')
)");

// Sets the archive field definitions before Open, in the same order createWithRows uses before
// CreateTable.
void openArchive(TDbf &t, const QString &dir, const QString &name)
{
    t.SetFilePath(dir);
    t.SetTableName(name);
    t.SetFieldDefs(archiveFieldDefs());
    t.Open();
}

} // namespace

class TestArchiveSchema : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions in the class; readByDbfread and roundTrip both write bridge.db
    // through createWithRows, while the other tests use their own file names.
    QTemporaryDir m_dir;

    // Creates bridge.db with two rows and returns its path; the values sit at edges of the layout:
    // a negative R, a value filling a whole numeric field, a tiny D100 and Cyrillic text.
    QString createWithRows()
    {
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("bridge.db"));
        t.SetFieldDefs(archiveFieldDefs());
        t.CreateTable();
        t.Open();
        // A pull-off row with 12 force readings, then an adhesion row typed by the user.
        t.Append();
        t.FieldByName("N")->SetAsInteger(1);
        t.FieldByName("DATE")->SetAsString(QStringLiteral("05.01.2009"));
        t.FieldByName("TIME")->SetAsString(QStringLiteral("07:03:09"));
        t.FieldByName("DEV_TYPE")->SetAsInteger(80);
        t.FieldByName("NB_TYPE")->SetAsInteger(1);
        t.FieldByName("P")->SetAsFloat(12.5);
        t.FieldByName("R")->SetAsFloat(-0.125);
        // P1 … P12 get 1.5, 3.0 … 18.0, so P12 reads back as 18 and P13 stays empty.
        for (int n = 1; n <= 12; ++n)
            t.FieldByName(QStringLiteral("P%1").arg(n))->SetAsFloat(n * 1.5);
        // Written as text, -1234567.000000125 is exactly 18 characters with 9 decimals, the full
        // width of an N(18,9) field.
        t.FieldByName("P100")->SetAsFloat(-1234567.000000125);
        t.FieldByName("D100")->SetAsFloat(0.001);
        t.Post();
        t.Append();
        t.FieldByName("N")->SetAsInteger(2);
        // This row sets no DATE or TIME, so readers see those fields empty.
        t.FieldByName("NB_TYPE")->SetAsInteger(0);
        t.FieldByName("P")->SetAsFloat(3);
        // Cyrillic text with ё and Ё checks that strings are stored in the archive's code page.
        t.FieldByName("TYPE")->SetAsString(QStringLiteral("Бетон 100х100"));
        t.FieldByName("COMMENT")->SetAsString(QStringLiteral("Отрыв по клею, ёлка Ё"));
        t.Post();
        t.Close();
        return m_dir.filePath(QStringLiteral("bridge.db"));
    }

private slots:
    void schemaObjects()
    {
        const QList<TFieldDef> &defs = archiveFieldDefs();
        QCOMPARE(defs.size(), kArchiveFieldCount);
        QStringList names;
        for (const TFieldDef &d : defs)
            names << d.name;
        QCOMPARE(names, expectedNames());
        for (const TFieldDef &d : defs) {
            // Only P1–P10 and D1–D10 match; plain P, P11 … P100 and the other fields must have an
            // empty display format.
            const bool formatted = QRegularExpression("^[PD]([1-9]|10)$").match(d.name).hasMatch();
            QCOMPARE(d.displayFormat, formatted ? QStringLiteral("0.0") : QString());
        }
    }

    void newArchiveHeader()
    {
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("new.db"));
        t.SetFieldDefs(archiveFieldDefs());
        t.CreateTable();
        // Creating the table writes no index file beside it.
        QVERIFY(!QFile::exists(m_dir.filePath("new.mdx")));
        QFile f(m_dir.filePath("new.db"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // An empty table is the header followed by a single end-of-file byte, with no records.
        QCOMPARE(b.size(), kArchiveHeaderLength + 1);
        QCOMPARE(quint8(b[0]), quint8(0x03));
        // Offset 4 holds the 32-bit record count, which is zero here; offsets 8 and 10 hold the
        // 16-bit header and record lengths.
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 4), 0u);
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 8), quint16(kArchiveHeaderLength));
        QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 10), quint16(kArchiveRecordLength));
        QCOMPARE(quint8(b[28]), quint8(0));
        QCOMPARE(quint8(b[29]), quint8(0xC9));
        // The descriptor array ends with a carriage return, and 0x1A marks the end of the file.
        QCOMPARE(b.at(kArchiveHeaderLength - 1), '\r');
        QCOMPARE(b.at(kArchiveHeaderLength), '\x1A');
        QStringList names;
        for (int i = 0; i < kArchiveFieldCount; ++i) {
            // Each 32-byte descriptor starts at 32 + 32·i: the name in bytes 0–10, the type at 11,
            // the length at 16 and the decimals at 17; bytes 12–15 and 18–31 must be zero.
            const QByteArray d = b.mid(32 + 32 * i, 32);
            // fromLatin1 stops at the first NUL, so a name padded with zeros yields just its
            // letters.
            names << QString::fromLatin1(d.left(11).constData());
            const char type = d[11];
            const int len = quint8(d[16]), dec = quint8(d[17]);
            const TFieldDef &def = archiveFieldDefs()[i];
            // Integers are N(9,0), small integers N(4,0), floats N(18,9) and strings C(size).
            switch (def.type) {
            case TFieldType::ftInteger:
                QVERIFY(type == 'N' && len == 9 && dec == 0);
                break;
            case TFieldType::ftSmallint:
                QVERIFY(type == 'N' && len == 4 && dec == 0);
                break;
            case TFieldType::ftFloat:
                QVERIFY(type == 'N' && len == 18 && dec == 9);
                break;
            case TFieldType::ftString:
                QVERIFY(type == 'C' && len == def.size && dec == 0);
                break;
            }
            QCOMPARE(d.mid(12, 4), QByteArray(4, '\0'));
            QCOMPARE(d.mid(18), QByteArray(14, '\0'));
        }
        QCOMPARE(names, expectedNames());
    }

    // dbfread sees the same names, types, values and Russian text.
    void readByDbfread()
    {
        const QString path = createWithRows();
        const QString script = QStringLiteral(R"(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1])
out = {'encoding': t.encoding, 'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
       'records': [dict(r) for r in t]}
print(json.dumps(out, ensure_ascii=True))
)");
        // The path arrives as sys.argv[1]; ensure_ascii escapes the Cyrillic so the JSON survives
        // the raw output bytes.
        const QByteArray json = runPython(script, {path});
        QVERIFY2(!json.isEmpty(), "dbfread failed");
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        QCOMPARE(o["encoding"].toString(), QStringLiteral("cp1251"));
        const QJsonArray fields = o["fields"].toArray();
        QCOMPARE(fields.size(), kArchiveFieldCount);
        QStringList names;
        for (const auto &f : fields)
            names << f.toArray()[0].toString();
        QCOMPARE(names, expectedNames());
        // Field 6 is P, numeric with 9 decimals; field 10 is COMMENT, 100 characters wide.
        QCOMPARE(fields[6].toArray()[1].toString(), QStringLiteral("N"));
        QCOMPARE(fields[6].toArray()[3].toInt(), 9);
        QCOMPARE(fields[10].toArray()[2].toInt(), 100);
        const QJsonArray records = o["records"].toArray();
        QCOMPARE(records.size(), 2);
        const QJsonObject pull = records[0].toObject();
        QCOMPARE(pull["N"].toInt(), 1);
        QCOMPARE(pull["DATE"].toString(), QStringLiteral("05.01.2009"));
        QCOMPARE(pull["TIME"].toString(), QStringLiteral("07:03:09"));
        QCOMPARE(pull["DEV_TYPE"].toInt(), 80);
        // Fields never set read back as null rather than zero or blank: SERIAL, P13 and D1.
        QVERIFY(pull["SERIAL"].isNull());
        QCOMPARE(pull["P"].toDouble(), 12.5);
        QCOMPARE(pull["R"].toDouble(), -0.125);
        QCOMPARE(pull["P12"].toDouble(), 18.0);
        QVERIFY(pull["P13"].isNull());
        QVERIFY(pull["D1"].isNull());
        QCOMPARE(pull["D100"].toDouble(), 0.001);
        // The value that fills the full field width survives intact.
        QCOMPARE(pull["P100"].toDouble(), -1234567.000000125);
        const QJsonObject adhesion = records[1].toObject();
        QCOMPARE(adhesion["NB_TYPE"].toInt(), 0);
        QCOMPARE(adhesion["TYPE"].toString(), QStringLiteral("Бетон 100х100"));
        QCOMPARE(adhesion["COMMENT"].toString(), QStringLiteral("Отрыв по клею, ёлка Ё"));
        QCOMPARE(adhesion["DATE"].toString(), QString());
    }

    void roundTrip()
    {
        createWithRows();
        TDbf t;
        openArchive(t, m_dir.path(), QStringLiteral("bridge.db"));
        t.SetFilter(QStringLiteral("NB_TYPE=1"));
        QCOMPARE(t.ExactRecordCount(), 1);
        t.First();
        QCOMPARE(t.FieldByName("DEV_TYPE")->AsInteger(), 80);
        QCOMPARE(t.FieldByName("P")->AsFloat(), 12.5);
        QCOMPARE(t.FieldByName("P12")->AsFloat(), 18.0);
        QVERIFY(t.FieldByName("P13")->IsNull());
        // An empty numeric field is null, yet reads as 0 when asked for a float.
        QCOMPARE(t.FieldByName("P13")->AsFloat(), 0.0);
        QCOMPARE(t.FieldByName("D100")->AsFloat(), 0.001);
        // DATE and TIME are text fields that together parse to the moment written.
        QCOMPARE(QDateTime::fromString(t.FieldByName("DATE")->AsString() + ' ' +
                                           t.FieldByName("TIME")->AsString(),
                                       "dd.MM.yyyy hh:mm:ss"),
                 QDateTime(QDate(2009, 1, 5), QTime(7, 3, 9)));
        t.SetFilter(QStringLiteral("NB_TYPE=0"));
        // No First is called, so the current record after the filter change must be the single
        // NB_TYPE 0 row.
        QCOMPARE(t.ExactRecordCount(), 1);
        QCOMPARE(t.FieldByName("COMMENT")->AsString(), QStringLiteral("Отрыв по клею, ёлка Ё"));
        // An empty filter shows both rows again.
        t.SetFilter(QString());
        QCOMPARE(t.ExactRecordCount(), 2);
    }

    // An archive written by python-dbf, in the archive's layout.
    void writtenByPythonDbf()
    {
        QStringList specs;
        // Turns each field definition into a python-dbf spec with the widths newArchiveHeader
        // checks; the specs are joined by "; " into one argument.
        for (const TFieldDef &d : archiveFieldDefs()) {
            switch (d.type) {
            case TFieldType::ftInteger:
                specs << d.name + " N(9,0)";
                break;
            case TFieldType::ftSmallint:
                specs << d.name + " N(4,0)";
                break;
            case TFieldType::ftFloat:
                specs << d.name + " N(18,9)";
                break;
            case TFieldType::ftString:
                specs << d.name + QStringLiteral(" C(%1)").arg(d.size);
                break;
            }
        }
        // python-dbf takes lower-case names in append; p26 and d26 exercise one of the pairs
        // stored D before P.
        const QString script = kPythonDbfOpen + QStringLiteral(R"(
t = table(sys.argv[1], sys.argv[2], 'cp1251')
t.append({'n': 5, 'nb_type': 1, 'dev_type': 80, 'p': 1234.5, 'p26': 2.25, 'd26': 3.5, 'comment': 'Проба'})
t.append({'n': 6, 'nb_type': 0, 'r': -7.125})
done(t, sys.argv[1])
)");
        const QString path = m_dir.filePath(QStringLiteral("foreign.db"));
        // A non-empty output means done printed "ok" after writing the table.
        QVERIFY(!runPython(script, {path, specs.join("; ")}).isEmpty());
        TDbf t;
        openArchive(t, m_dir.path(), QStringLiteral("foreign.db"));
        QCOMPARE(t.ExactRecordCount(), 2);
        t.First();
        QCOMPARE(t.FieldByName("N")->AsInteger(), 5);
        QCOMPARE(t.FieldByName("DEV_TYPE")->AsInteger(), 80);
        QCOMPARE(t.FieldByName("P")->AsFloat(), 1234.5);
        QCOMPARE(t.FieldByName("P26")->AsFloat(), 2.25);
        QCOMPARE(t.FieldByName("D26")->AsFloat(), 3.5);
        QCOMPARE(t.FieldByName("COMMENT")->AsString(), QStringLiteral("Проба"));
        t.Next();
        QCOMPARE(t.FieldByName("R")->AsFloat(), -7.125);
        QCOMPARE(t.FieldByName("NB_TYPE")->AsInteger(), 0);
        // The engine appends to the foreign file, and python-dbf reads the row back.
        t.Append();
        t.FieldByName("N")->SetAsInteger(7);
        t.FieldByName("COMMENT")->SetAsString(QStringLiteral("Ещё"));
        t.Post();
        t.Close();
        // The file is read from a .dbf copy; t[2] is the third row, the one the engine appended,
        // and the padded comment is stripped.
        const QByteArray back = runPython(QStringLiteral(R"(
import sys, shutil, dbf
shutil.copy(sys.argv[1], sys.argv[1] + '.dbf')
t = dbf.Table(sys.argv[1] + '.dbf'); t.open(dbf.READ_ONLY)
print(len(t), t[2].n, t[2].comment.strip())
)"),
                                          {path});
        QCOMPARE(QString::fromUtf8(back).trimmed(), QStringLiteral("3 7 Ещё"));
    }

    // Tables in other code pages are read in that code page; unknown ones in Windows-1251, and
    // the open says so.
    void codePages_data()
    {
        QTest::addColumn<QString>("codepage"); // python-dbf name, empty: raw LDID byte below
        QTest::addColumn<int>("ldid");
        QTest::addColumn<bool>("told"); // the open says which code page it assumed
        // The ldid byte is written to offset 29 only for rows with an empty code page; the other
        // rows keep the byte python-dbf writes.
        QTest::newRow("cp866") << "cp866" << 0x26 << false;
        QTest::newRow("cp1252") << "cp1252" << 0x03 << false;
        QTest::newRow("cp1250") << "cp1250" << 0xC8 << false;
        // A zero byte is read as Windows-1251 without a notice, while an unknown non-zero byte
        // produces one.
        QTest::newRow("no driver") << "" << 0x00 << false;
        QTest::newRow("unknown driver") << "" << 0x7B << true;
    }

    void codePages()
    {
        QFETCH(QString, codepage);
        QFETCH(int, ldid);
        QFETCH(bool, told);
        const QString path = m_dir.filePath(QStringLiteral("cp.db"));
        // The text uses letters outside ASCII that exist in the chosen code page; Cyrillic serves
        // cp866 and the rows falling back to Windows-1251.
        const QString text = codepage == "cp1252"   ? QStringLiteral("Café")
                             : codepage == "cp1250" ? QStringLiteral("Łódź")
                                                    : QStringLiteral("Привет");
        const QString script = kPythonDbfOpen + QStringLiteral(R"(
t = table(sys.argv[1], 'NAME C(20); NB_TYPE N(4,0)', sys.argv[2] or 'cp1251')
t.append({'name': sys.argv[3], 'nb_type': 1})
done(t, sys.argv[1])
if not sys.argv[2]:
    with open(sys.argv[1], 'r+b') as f:
        f.seek(29); f.write(bytes([int(sys.argv[4])]))
)");
        QVERIFY(!runPython(script, {path, codepage, text, QString::number(ldid)}).isEmpty());
        // Taken before opening, so the final comparison shows that opening and closing wrote
        // nothing, even when a notice was given.
        const QByteArray before = fileBytes(path);
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("cp.db"));
        // No field definitions are set here, so the fields come from the file's own header.
        t.Open();
        t.First();
        QCOMPARE(t.FieldByName("NAME")->AsString(), text);
        QCOMPARE(t.RepairNotice().contains(QStringLiteral("Windows-1251")), told);
        t.Close();
        QCOMPARE(fileBytes(path), before); // nothing written back
    }

    // Numbers some programs store with a decimal comma are read as numbers.
    void decimalCommaNumbers()
    {
        const QString path = m_dir.filePath(QStringLiteral("comma.db"));
        const QString script = kPythonDbfOpen + QStringLiteral(R"(
t = table(sys.argv[1], 'P N(10,2); R N(10,2)', 'cp1251')
t.append({'p': 12.5, 'r': 3.25})
done(t, sys.argv[1])
data = open(sys.argv[1], 'rb').read().replace(b'     12.50', b'     12,50').replace(b'      3.25', b'      3,25')
open(sys.argv[1], 'wb').write(data)
)");
        QVERIFY(!runPython(script, {path}).isEmpty());
        // Confirms the byte replacement really happened before the engine reads the file.
        QVERIFY(fileBytes(path).contains("12,50"));
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("comma.db"));
        t.Open();
        t.First();
        QCOMPARE(t.FieldByName("P")->AsFloat(), 12.5);
        // ValueAt reads R of record 1 by position, without moving the cursor.
        QCOMPARE(t.ValueAt(1, t.FieldByName("R")->Index()).toDouble(), 3.25);
    }

    // The test date of a DATE text, read exactly as Qt's date parser reads the form.
    void testDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << "05.01.2009" << QDate(2009, 1, 5);
        // Spaces around the text are trimmed before parsing.
        QTest::newRow("padded") << " 28.03.2012   " << QDate(2012, 3, 28);
        QTest::newRow("leap day") << "29.02.2012" << QDate(2012, 2, 29);
        // Impossible or malformed dates give a null QDate.
        QTest::newRow("no leap day") << "29.02.2013" << QDate();
        QTest::newRow("day 31 of a short month") << "31.04.2012" << QDate();
        QTest::newRow("day 0") << "00.01.2012" << QDate();
        QTest::newRow("month 13") << "01.13.2012" << QDate();
        QTest::newRow("year 0") << "01.01.0000" << QDate();
        // Where the outcome rests on Qt's parser, the expected value is QDate::fromString itself
        // rather than a fixed date.
        QTest::newRow("one-digit day")
            << "1.03.2012" << QDate::fromString("1.03.2012", "dd.MM.yyyy");
        QTest::newRow("two-digit year") << "05.01.09" << QDate();
        QTest::newRow("other digits")
            << "٠٥.٠١.٢٠٠٩" << QDate::fromString("٠٥.٠١.٢٠٠٩", "dd.MM.yyyy");
        QTest::newRow("signs") << "+5.-1.2009" << QDate();
        QTest::newRow("words") << "вчера" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void testDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(archiveDate(text), date);
        // In every row, archiveDate must agree with QDate::fromString on the trimmed text.
        QCOMPARE(archiveDate(text),
                 QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")));
    }
};

QTEST_GUILESS_MAIN(TestArchiveSchema)
#include "tst_archiveschema.moc"
