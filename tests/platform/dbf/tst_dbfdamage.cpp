// Damaged and unusual files, and writes that fail: a clear error or the complete rows, never a
// crash, and a file that other readers can still open.

#include "platform/dbf/dbferror.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/systemerror.h"
#include "tests/platform/dbf/forwardingio.h"
#include "tests/support/dbfreadrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cerrno>
#include <limits>

namespace {

// A 32-byte file header, one 32-byte descriptor for each of the three fields, and a terminator
// byte: 32 + 96 + 1 = 129.
constexpr int kHeader = 32 + 3 * 32 + 1; // 129
// One leading flag byte, as every dBase record has, plus field widths 9, 18 and 10 for N, P and
// NAME.
constexpr int kRecord = 1 + 9 + 18 + 10; // 38

QList<TFieldDef> defs()
{
    return {
        {QStringLiteral("N"), TFieldType::ftInteger, 0, {}},
        {QStringLiteral("P"), TFieldType::ftFloat, 0, {}},
        {QStringLiteral("NAME"), TFieldType::ftString, 10, {}},
    };
}

// dBase header fields are little-endian. The cases below use offset 4 for the record count, 8 for
// the header length and 10 for the record length.
void putU16(QByteArray &b, int at, int v)
{
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}

void putU32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Passes reads through and lets writes through until a byte budget is spent; each write call
// also takes at most `chunk` bytes, as a short write would. A passing fault fails one call when
// the budget is spent and lets everything through after it.
class FaultyIo : public ForwardingIo
{
public:
    FaultyIo(std::unique_ptr<DbfIo> inner, qint64 budget, qint64 chunk, bool passing = false)
        : ForwardingIo(std::move(inner)), m_budget(budget), m_chunk(chunk), m_passing(passing)
    {}
    // Once the budget is spent the call fails with -1, and a passing fault then lifts the budget
    // so only that one call fails. Otherwise each call is cut to the smallest of request, budget
    // and chunk. For example, budget 20 with chunk 5 gives four 5-byte writes, then failures.
    qint64 writeAt(qint64 o, const char *d, qint64 n) override
    {
        if (m_budget <= 0) {
            if (m_passing)
                m_budget = std::numeric_limits<qint64>::max();
            return -1;
        }
        const qint64 w = ForwardingIo::writeAt(o, d, std::min({n, m_budget, m_chunk}));
        if (w > 0)
            m_budget -= w;
        return w;
    }
    // Reports writable whatever the inner access says, so the engine goes ahead with its writes.
    bool writable() const override { return true; }
    QString errorString() const override
    {
        // While the budget is spent the error is the system's no-space text, which failingWrites
        // looks for as нет места на диске.
        return m_budget <= 0 ? systemErrorText(ENOSPC) : ForwardingIo::errorString();
    }

private:
    qint64 m_budget;
    qint64 m_chunk;
    bool m_passing;
};

} // namespace

class TestDbfDamage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QByteArray m_good; // a valid table of three rows

    // Aborts the whole run if the fixture cannot be written; returns the full path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return f.fileName();
    }

    QByteArray read(const QString &name)
    {
        QFile f(m_dir.filePath(name));
        // Empty when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Sets no field definitions itself; callers that need them set them first.
    void openTable(TDbf &t, const QString &name)
    {
        t.SetFilePath(m_dir.path());
        t.SetTableName(name);
        t.Open();
    }

private slots:
    // Builds good.db through the engine and keeps its bytes: 129 + 3 * 38 + 1 = 244, the last
    // being the end-of-file byte.
    void initTestCase()
    {
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("good.db"));
        t.SetFieldDefs(defs());
        t.CreateTable();
        t.Open();
        for (int i = 1; i <= 3; ++i) {
            t.Append();
            t.FieldByName("N")->SetAsInteger(i);
            t.FieldByName("P")->SetAsFloat(i / 4.0);
            t.FieldByName("NAME")->SetAsString(QStringLiteral("row %1").arg(i));
            t.Post();
        }
        t.Close();
        m_good = read(QStringLiteral("good.db"));
        QCOMPARE(m_good.size(), kHeader + 3 * kRecord + 1);
    }

    // Each case is a byte image and the row count it must open with, or -1 for a refusal. Most
    // cases are m_good with one header or descriptor byte changed.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows"); // -1: refused with an error
        const QByteArray g = m_good;
        // Copies g and applies one change, so every case starts from the valid table.
        auto with = [&](auto change) {
            QByteArray b = g;
            change(b);
            return b;
        };
        QTest::newRow("empty file") << QByteArray() << -1;
        QTest::newRow("truncated header") << g.left(20) << -1;
        QTest::newRow("header without descriptors") << g.left(32) << -1;
        QTest::newRow("cut inside the descriptors") << g.left(90) << -1;
        QTest::newRow("header length too small")
            << with([](QByteArray &b) { putU16(b, 8, 40); }) << -1;
        QTest::newRow("header length beyond the file")
            << with([](QByteArray &b) { putU16(b, 8, 60000); }) << -1;
        QTest::newRow("header length cuts a descriptor")
            << with([](QByteArray &b) { putU16(b, 8, 100); }) << -1;
        QTest::newRow("record length mismatch")
            << with([](QByteArray &b) { putU16(b, 10, kRecord + 1); }) << -1;
        QTest::newRow("record length zero") << with([](QByteArray &b) { putU16(b, 10, 0); }) << -1;
        // Descriptor i starts at 32 + 32 * i, and its type byte sits at 11; this changes the type
        // of P.
        QTest::newRow("unknown field type")
            << with([](QByteArray &b) { b[32 + 32 + 11] = 'X'; }) << -1;
        // The type byte of the third descriptor, NAME.
        QTest::newRow("memo field") << with([](QByteArray &b) { b[32 + 64 + 11] = 'M'; }) << -1;
        // A terminator where the first descriptor starts, with header length 33 to match it.
        QTest::newRow("zero fields") << with([](QByteArray &b) {
            b[32] = '\r';
            putU16(b, 8, 33);
        }) << -1;
        // Byte 16 of a descriptor is the field's width, here N's.
        QTest::newRow("field of length 0") << with([](QByteArray &b) { b[32 + 16] = 0; }) << -1;
        // Byte 17 is the decimal count, here P's, against its width of 18.
        QTest::newRow("decimals wider than the field")
            << with([](QByteArray &b) { b[32 + 32 + 17] = 17; }) << -1;
        QTest::newRow("numeric wider than 20")
            << with([](QByteArray &b) { b[32 + 32 + 16] = 30; }) << -1;
        // All eleven name bytes of N are filled, leaving no terminating zero.
        QTest::newRow("name not terminated")
            << with([](QByteArray &b) { b.replace(32, 11, "ABCDEFGHIJK"); }) << -1;
        QTest::newRow("empty name") << with([](QByteArray &b) { b[32] = '\0'; }) << -1;
        // The second descriptor is renamed N, clashing with the first.
        QTest::newRow("duplicate names") << with([](QByteArray &b) {
            b.replace(64, 11, QByteArray("N").leftJustified(11, '\0'));
        }) << -1;
        // Overwrites the descriptor terminator, the last byte of the header.
        QTest::newRow("no terminator") << with([](QByteArray &b) { b[kHeader - 1] = ' '; }) << -1;
        QTest::newRow("foreign version byte") << with([](QByteArray &b) { b[0] = 0x30; }) << -1;
        QTest::newRow("text file")
            << QByteArray("Hello, this is not a table at all.\n").repeated(20) << -1;
        QTest::newRow("png") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452").repeated(30)
                             << -1;
        QTest::newRow("all 0xFF") << QByteArray(500, '\xFF') << -1;
        QTest::newRow("all zero") << QByteArray(500, '\0') << -1;

        // Header and size disagree: the complete rows open, nothing beyond them is read.
        QTest::newRow("huge record count")
            << with([](QByteArray &b) { putU32(b, 4, 0xFFFFFFFFu); }) << 3;
        QTest::newRow("count 10, three rows") << with([](QByteArray &b) { putU32(b, 4, 10); }) << 3;
        // Two whole rows and 20 bytes of the third.
        QTest::newRow("cut inside the third row") << g.left(kHeader + 2 * kRecord + 20) << 2;
        QTest::newRow("no end-of-file byte") << g.left(g.size() - 1) << 3;
        QTest::newRow("header only") << g.left(kHeader) << 0;
        QTest::newRow("count lower than the rows")
            << with([](QByteArray &b) { putU32(b, 4, 2); }) << 3;
        // Rows are read from the header length: zero padding after the terminator, as other
        // writers leave it, is taken when the rows after it are exactly the counted ones; a
        // length that points into the rows is not.
        QTest::newRow("zero padding after the terminator") << with([](QByteArray &b) {
            // 263 zero bytes between the terminator and the rows, with the header length moved
            // past them.
            b.insert(kHeader, QByteArray(263, '\0'));
            putU16(b, 8, kHeader + 263);
        }) << 3;
        QTest::newRow("zero padding, no end byte") << with([](QByteArray &b) {
            b.insert(kHeader, QByteArray(263, '\0'));
            putU16(b, 8, kHeader + 263);
            b.chop(1);
        }) << 3;
        // With a row gone, the rows after the padding no longer match the count of 3, so the
        // padding is not taken.
        QTest::newRow("zero padding, a row too few") << with([](QByteArray &b) {
            b.insert(kHeader, QByteArray(263, '\0'));
            putU16(b, 8, kHeader + 263);
            b.remove(kHeader + 263, kRecord);
        }) << -1;
        QTest::newRow("padding that is not zeros") << with([](QByteArray &b) {
            b.insert(kHeader, QByteArray(263, ' '));
            putU16(b, 8, kHeader + 263);
        }) << -1;
        // The header length points one byte into the first row.
        QTest::newRow("header length one more")
            << with([](QByteArray &b) { putU16(b, 8, kHeader + 1); }) << -1;
        QTest::newRow("header length a row further")
            << with([](QByteArray &b) { putU16(b, 8, kHeader + kRecord); }) << -1;
        // The maximum header length, with the file grown past it so that the length alone does not
        // exceed the file.
        QTest::newRow("header length 65535") << with([](QByteArray &b) {
            putU16(b, 8, 65535);
            b.append(QByteArray(70000, ' '));
        }) << -1;
        // A lower-case field name still opens.
        QTest::newRow("lower-case names")
            << with([](QByteArray &b) { b.replace(64, 1, "p"); }) << 3;
    }

    // A refusal must throw DbfError with code Damaged and the file name in its text, and leave the
    // table inactive. An accepted file must give exactly rows records numbered from 1, with
    // nothing readable past them.
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        write(QStringLiteral("bad.db"), bytes);
        TDbf t;
        if (rows < 0) {
            try {
                openTable(t, QStringLiteral("bad.db"));
                QFAIL("a damaged file opened");
            } catch (const DbfError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("bad.db")), qPrintable(e.text()));
                QCOMPARE(e.code(), DbfError::Code::Damaged);
            }
            QVERIFY(!t.Active());
            return;
        }
        openTable(t, QStringLiteral("bad.db"));
        QCOMPARE(t.ExactRecordCount(), rows);
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            ++n;
            QCOMPARE(t.FieldByName("N")->AsInteger(), n);
            QCOMPARE(t.FieldByName("NAME")->AsString(), QStringLiteral("row %1").arg(n));
        }
        QCOMPARE(n, rows);
        // Asking for a row past those read gives an invalid QVariant.
        QVERIFY(!t.ValueAt(rows + 1, 0).isValid());
    }

    // Rows the count does not cover are taken back, a partial row is cut off, the user is told,
    // and the file matches its header again after the open; the next append keeps every row.
    void rowsBeyondTheCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("told"); // part of the notice; empty: nothing to tell
        const QByteArray g = m_good;
        // lowered counts 1 of three rows; unsealed counts 2 and has no end byte; fourth is a torn
        // row of ten bytes: the flag byte and N right-justified to 9.
        QByteArray lowered = g;
        putU32(lowered, 4, 1);
        QByteArray unsealed = g.chopped(1);
        putU32(unsealed, 4, 2);
        const QByteArray fourth = ' ' + QByteArray("4").rightJustified(9, ' ');
        QTest::newRow("count 1 of 3 rows") << lowered << 3 << QStringLiteral("не учтенных");
        QTest::newRow("row after the count, no end byte")
            << unsealed << 3 << QStringLiteral("не учтенных в заголовке: 1");
        QTest::newRow("torn row at the end")
            << g.chopped(1) + fourth << 3 << QStringLiteral("неполный конец (10 байт)");
        // Two whole rows and 20 bytes of a third, with the header still counting 3.
        QTest::newRow("counted row torn") << g.left(kHeader + 2 * kRecord + 20) << 2
                                          << QStringLiteral("неполный конец (20 байт)");
        QTest::newRow("junk instead of the end byte")
            << g.chopped(1) + 'x' << 3 << QStringLiteral("неполный конец (1 байт)");
        // A missing end byte alone is mended with no notice.
        QTest::newRow("no end byte") << g.chopped(1) << 3 << QString();
    }

    void rowsBeyondTheCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(QString, told);
        write(QStringLiteral("mend.db"), bytes);
        // True when the file is exactly header plus n rows plus the 0x1A end byte, and the header
        // counts n.
        auto sealed = [&](int n) {
            const QByteArray b = read(QStringLiteral("mend.db"));
            return b.size() == kHeader + n * kRecord + 1 && b.back() == '\x1A' &&
                   qFromLittleEndian<quint32>(b.constData() + 4) == quint32(n);
        };
        {
            TDbf t;
            t.SetFieldDefs(defs());
            openTable(t, QStringLiteral("mend.db"));
            QCOMPARE(t.ExactRecordCount(), rows);
            QVERIFY2(told.isEmpty() ? t.RepairNotice().isEmpty() : t.RepairNotice().contains(told),
                     qPrintable(t.RepairNotice()));
            // Mended during the open itself, before any write of the test's own.
            QVERIFY(sealed(rows));
            t.Append();
            t.FieldByName("N")->SetAsInteger(rows + 1);
            t.FieldByName("NAME")->SetAsString(QStringLiteral("row %1").arg(rows + 1));
            t.Post();
        }
        // The append was posted and the table destroyed at the end of the block; the file now
        // holds every row plus the new one.
        QVERIFY(sealed(rows + 1));
        TDbf again;
        openTable(again, QStringLiteral("mend.db"));
        // Once mended, a second open has nothing to report.
        QCOMPARE(again.RepairNotice(), QString());
        int n = 0;
        for (again.First(); !again.Eof(); again.Next())
            QCOMPARE(again.FieldByName("NAME")->AsString(), QStringLiteral("row %1").arg(++n));
        QCOMPARE(n, rows + 1);
    }

    // What follows the counted rows and is no row is left for the user to look at: the file
    // is refused unchanged rather than cut or overwritten.
    void unreadableRowBeyondTheCount()
    {
        QByteArray b = m_good;
        putU32(b, 4, 2);
        // kHeader + 2 * kRecord is the third row's flag byte; +1 is N's first byte, and +5 lands
        // inside N.
        b[kHeader + 2 * kRecord + 1 + 5] = 'x'; // inside N of the third row
        write(QStringLiteral("foreign.db"), b);
        TDbf t;
        try {
            openTable(t, QStringLiteral("foreign.db"));
            QFAIL("a row that does not read was taken back");
        } catch (const DbfError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("запись 3")), qPrintable(e.text()));
            QCOMPARE(e.code(), DbfError::Code::Damaged);
        }
        // The bytes on disk are the same as those written.
        QCOMPARE(read(QStringLiteral("foreign.db")), b);
    }

    // Records longer than dBase IV allows (other writers make them): filters and tags on a
    // field far into the record.
    void longRecords()
    {
        // 20 character fields of 250 bytes plus one numeric of 10 give records of 1 + 5000 + 10 =
        // 5011 bytes.
        const int texts = 20;
        QByteArray b(32, '\0');
        b[0] = 0x03;
        // 32 bytes, 21 descriptors of 32 and a terminator: 32 + 672 + 1 = 705.
        const int header = 32 + 32 * (texts + 1) + 1;
        const int record = 1 + texts * 250 + 10;
        putU32(b, 4, 2);
        putU16(b, 8, header);
        putU16(b, 10, record);
        for (int i = 0; i <= texts; ++i) {
            QByteArray d(32, '\0');
            // Names F00 to F20 take the first three name bytes; the rest stay zero.
            d.replace(0, 3, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
            d[11] = i < texts ? 'C' : 'N';
            d[16] = char(i < texts ? 250 : 10);
            b += d;
        }
        b += '\r';
        // Row 1 fills every text with 'b' and F20 with 2; row 2 with 'c' and 1. Only row 2 matches
        // the filter, and it has the lower key.
        for (int row = 1; row <= 2; ++row)
            b += ' ' + QByteArray(texts * 250, 'a' + char(row)) +
                 QByteArray::number(3 - row).rightJustified(10, ' ');
        b += '\x1A';
        write(QStringLiteral("long.db"), b);
        TDbf t;
        openTable(t, QStringLiteral("long.db"));
        QCOMPARE(t.Fields(texts)->DataType(), TFieldType::ftFloat); // N 10.0 is wider than 32 bits
        t.SetFilter(QStringLiteral("F20=1"));
        QCOMPARE(t.ExactRecordCount(), 1);
        QCOMPARE(t.RecNo(), 2);
        t.SetFilter(QString());
        // With this index active, First lands on row 2, whose F20 of 1 is the lower key.
        t.AddIndex(QStringLiteral("tab1"), QStringLiteral("F20"), false);
        t.SetIndexName(QStringLiteral("tab1"));
        t.First();
        QCOMPARE(t.RecNo(), 2);
        QCOMPARE(t.FieldByName("F19")->AsString(), QString(250, 'c'));
    }

    // A row appended to a file cut short lands after its complete rows, and every reader then
    // sees a sound table.
    void appendToShortFile()
    {
        // Two whole rows and 20 bytes of a third, with the header still counting 3.
        write(QStringLiteral("short.db"), m_good.left(kHeader + 2 * kRecord + 20));
        {
            TDbf t;
            t.SetFieldDefs(defs());
            openTable(t, QStringLiteral("short.db"));
            t.Append();
            t.FieldByName("N")->SetAsInteger(3);
            t.Post();
        }
        const QByteArray b = read(QStringLiteral("short.db"));
        // The appended row took the place of the torn one: the count is 3, and the size is exact
        // with the end byte.
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 4), 3u);
        QCOMPARE(b.size(), kHeader + 3 * kRecord + 1);
        QCOMPARE(b.back(), '\x1A');
        // dbfreadRowCounts reads the file with a second reader, which must also find 3 rows.
        QCOMPARE(dbfreadRowCounts({m_dir.filePath("short.db")}), QList<int>{3});
    }

    // Writes cut short by the system are completed; a full disk fails the post with a clear
    // error, and the file keeps every row posted before, for this engine and for dbfread.
    void failingWrites()
    {
        QStringList files;
        QList<int> posted;
        // Budgets range from nothing to part of a fourth row. With chunks of 5 every write comes
        // out short and has to be continued.
        const qint64 budgets[] = {0,
                                  1,
                                  20,
                                  kRecord,
                                  kRecord + 1,
                                  kRecord + 5,
                                  2 * kRecord + 7,
                                  2 * kRecord + 8,
                                  3 * kRecord + 16};
        for (qint64 budget : budgets) {
            const QString name = QStringLiteral("full%1.db").arg(budget);
            files << m_dir.filePath(name);
            write(name, m_good);
            TDbf t;
            t.SetFieldDefs(defs());
            // Files the table opens through this factory are wrapped, so every write it makes
            // counts against the budget.
            t.SetIoFactory([budget](const QString &path, DbfOpenMode mode) {
                return std::unique_ptr<DbfIo>(new FaultyIo(openDbfFile(path, mode), budget, 5));
            });
            openTable(t, name);
            int count = 3;
            try {
                // Ten rows are 380 bytes, more than the largest budget of 130, so the loop ends
                // only by a throw.
                for (int i = 0; i < 10; ++i) {
                    t.Append();
                    t.FieldByName("N")->SetAsInteger(count + 1);
                    t.FieldByName("NAME")->SetAsString(QStringLiteral("row %1").arg(count + 1));
                    t.Post();
                    ++count;
                }
                QFAIL("the disk never filled");
            } catch (const AppError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("нет места на диске")),
                         qPrintable(e.text()));
            }
            QCOMPARE(t.GetState(),
                     TDbf::State::Insert); // the row is still there to retry or cancel
            // Rows posted before the failure stay counted; the failing one does not.
            QCOMPARE(t.ExactRecordCount(), count);
            t.Cancel();
            t.Close();
            // Collected so dbfread's counts for all files can be compared at once.
            posted << count;

            TDbf again;
            openTable(again, name);
            QCOMPARE(again.ExactRecordCount(), count);
            // The last row on disk is the last one posted.
            again.Last();
            QCOMPARE(again.FieldByName("NAME")->AsString(), QStringLiteral("row %1").arg(count));
        }
        QCOMPARE(dbfreadRowCounts(files), posted);
    }

    // The new table is made beside the target: a creation that fails leaves the old file as it
    // was (or no file), and no temporary file.
    void failedCreationLeavesNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<qint64>("budget");
        QTest::newRow("new name, header cut") << false << qint64(50);
        QTest::newRow("replacing, header cut") << true << qint64(50);
        QTest::newRow("replacing, nothing written") << true << qint64(0);
    }

    // Writes go in 1000-byte chunks, so only the budget matters. 50 bytes cuts inside the 129-byte
    // header, and 0 fails the first write.
    void failedCreationLeavesNothing()
    {
        QFETCH(bool, existing);
        QFETCH(qint64, budget);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("new.db"));
        if (existing) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_good) == m_good.size());
        }
        TDbf t;
        t.SetFieldDefs(defs());
        t.SetFilePath(dir.path());
        t.SetTableName(QStringLiteral("new.db"));
        t.SetIoFactory([budget](const QString &path, DbfOpenMode mode) {
            return std::unique_ptr<DbfIo>(new FaultyIo(openDbfFile(path, mode), budget, 1000));
        });
        QVERIFY_THROWS_EXCEPTION(AppError, t.CreateTable());
        // Hidden files are listed too, so a leftover temporary file next to the target would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 existing ? QStringList{"new.db"} : QStringList{});
        if (existing) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), m_good);
        }
    }

    // Without replace an existing file is refused, also one that appeared after any check.
    void creationWithoutReplace()
    {
        QTemporaryDir dir;
        TDbf t;
        t.SetFieldDefs(defs());
        t.SetFilePath(dir.path());
        t.SetTableName(QStringLiteral("only.db"));
        // The first creation without replace finds no file and succeeds.
        t.CreateTable(false);
        QVERIFY(QFile(dir.filePath("only.db")).size() > 0);
        // Overwrites the file outside the table, so the second creation meets a file it did not
        // make.
        QFile file(dir.filePath("only.db"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_good) == m_good.size());
        file.close();
        try {
            t.CreateTable(false);
            QFAIL("an existing file was replaced");
        } catch (const AppError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("уже существует")), qPrintable(e.text()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_good);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"only.db"});
    }

    // Budget and chunk 20 let the edit's write stop after 20 bytes: the flag, N's nine and ten of
    // P's eighteen. The next call fails once and lifts the limit for the restoring write.
    void failedEditKeepsTheRow()
    {
        write(QStringLiteral("edit.db"), m_good);
        TDbf t;
        t.SetFieldDefs(defs());
        t.SetIoFactory([](const QString &path, DbfOpenMode mode) {
            // the row is cut inside P; the restoring write then gets through
            return std::unique_ptr<DbfIo>(new FaultyIo(openDbfFile(path, mode), 20, 20, true));
        });
        openTable(t, QStringLiteral("edit.db"));
        t.First();
        t.Edit();
        t.FieldByName("NAME")->SetAsString(QStringLiteral("changed"));
        t.FieldByName("P")->SetAsFloat(99);
        // Post throws; after Cancel and Close the original values must be on disk.
        QVERIFY_THROWS_EXCEPTION(AppError, t.Post());
        t.Cancel();
        t.Close();
        TDbf again;
        openTable(again, QStringLiteral("edit.db"));
        QCOMPARE(again.FieldByName("NAME")->AsString(), QStringLiteral("row 1"));
        // 0.25 is the value initTestCase gave row 1, as 1 / 4.0.
        QCOMPARE(again.FieldByName("P")->AsFloat(), 0.25);
    }
};

QTEST_GUILESS_MAIN(TestDbfDamage)
#include "tst_dbfdamage.moc"
