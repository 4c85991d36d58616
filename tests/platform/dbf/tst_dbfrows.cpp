// The table engine's rows: filters, deleted rows, navigation, index order, reads that leave the
// cursor alone, and numbers kept in memory from the open's pass.

#include "platform/dbf/dbferror.h"
#include "tests/platform/dbf/forwardingio.h"
#include "tests/platform/dbf/smalltable.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

// The tests that read numbers run twice: read from the file, and kept in memory by the table.
void addKeptRows()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("read from the file") << false;
    QTest::newRow("kept in memory") << true;
}

void keepIfAsked(TDbf &t)
{
    QFETCH(bool, kept);
    if (kept)
        t.KeepNumbers({QStringLiteral("N"), QStringLiteral("KIND"), QStringLiteral("P")});
}

// Counts the bytes the table takes from its file, read or handed out in place.
class CountingIo : public ForwardingIo
{
public:
    CountingIo(std::unique_ptr<DbfIo> file, qint64 *taken)
        : ForwardingIo(std::move(file)), m_taken(taken)
    {}
    qint64 readAt(qint64 offset, char *data, qint64 n) const override
    {
        *m_taken += n;
        return ForwardingIo::readAt(offset, data, n);
    }
    const char *mapped(qint64 offset, qint64 n) const override
    {
        *m_taken += n;
        return ForwardingIo::mapped(offset, n);
    }

private:
    qint64 *m_taken;
};

QList<int> walk(TDbf &t, const char *field = "N")
{
    QList<int> values;
    for (t.First(); !t.Eof(); t.Next())
        values << t.FieldByName(QString::fromLatin1(field))->AsInteger();
    return values;
}

} // namespace

class TestDbfRows : public SmallTableTest
{
    Q_OBJECT

private:
    void fillKinds(TDbf &t)
    {
        // N, KIND, P: kinds alternate, P out of order so that an index changes the order
        const double ps[] = {5.5, 1.25, 9, 3, 7.75, 3};
        for (int i = 0; i < 6; ++i)
            appendRow(t, {i + 1, i % 2, ps[i], QStringLiteral("r%1").arg(i + 1)});
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void filterAndDeletedRows_data() { addKeptRows(); }
    void filterAndDeletedRows()
    {
        TDbf t;
        keepIfAsked(t);
        openNew(t);
        fillKinds(t);
        QSignalSpy reset(&t, &TDbf::rowsReset);
        t.SetFilter(QStringLiteral("KIND=0"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(walk(t), (QList<int>{1, 3, 5}));
        t.SetFilter(QStringLiteral(" kind = 1 "));
        QCOMPARE(walk(t), (QList<int>{2, 4, 6}));
        t.SetFilter(QString());
        QCOMPARE(t.ExactRecordCount(), 6);

        QVERIFY(t.GoToRecord(4));
        t.Delete();
        QCOMPARE(t.RecNo(), 5); // the next row becomes current
        t.SetFilter(QStringLiteral("KIND=1"));
        QCOMPARE(t.ExactRecordCount(), 2);
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(walk(t), (QList<int>{2, 6}));
        QVERIFY(!t.GoToRecord(4));
        QVERIFY(!t.GoToRecord(3)); // filtered out
        t.Close();
        t.Open();
        QCOMPARE(t.Filter(), QStringLiteral("KIND=1")); // the filter stays across close and open
        QCOMPARE(walk(t), (QList<int>{2, 6}));

        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4),
                 6u); // the row stays in the file
        QCOMPARE(bytes.at(161 + 3 * 44), '*');
    }

    void badFilters_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("text") << "NB_TYPE";
        QTest::newRow("other operator") << "KIND>0";
        QTest::newRow("two conditions") << "KIND=0 AND N=1";
        QTest::newRow("not a number") << "KIND=abc";
        QTest::newRow("unknown field") << "NOPE=1";
        QTest::newRow("text field") << "NAME=1";
    }

    void badFilters()
    {
        QFETCH(QString, expression);
        TDbf t;
        openNew(t);
        fillKinds(t);
        t.SetFilter(QStringLiteral("KIND=1"));
        QVERIFY_THROWS_EXCEPTION(AppError, t.SetFilter(expression));
        QCOMPARE(t.Filter(), QStringLiteral("KIND=1"));
        QCOMPARE(t.ExactRecordCount(), 3);
        t.Close(); // closed, the field objects still tell a bad filter
        QVERIFY_THROWS_EXCEPTION(AppError, t.SetFilter(expression));
        t.Open();
        QCOMPARE(t.ExactRecordCount(), 3);
    }

    void navigation()
    {
        TDbf t;
        openNew(t);
        QVERIFY(t.IsEmpty());
        QVERIFY(t.Eof() && t.Bof());
        QCOMPARE(t.RecNo(), 0);
        fillKinds(t);
        t.First();
        QVERIFY(t.Bof() && !t.Eof());
        QCOMPARE(t.RecNo(), 1);
        t.Prior();
        QVERIFY(t.Bof());
        QCOMPARE(t.RecNo(), 1);
        t.Last();
        QCOMPARE(t.RecNo(), 6);
        QVERIFY(t.Eof());
        t.Prior();
        QCOMPARE(t.RecNo(), 5);
        t.Next();
        t.Next();
        QVERIFY(t.Eof());
        QCOMPARE(t.RecNo(), 6);
        QCOMPARE(t.RecordAt(2), 3);
        QCOMPARE(t.VisibleRowOf(3), 2);
        QCOMPARE(t.RecordAt(6), 0);

        // Moving away from an edited row posts it.
        t.First();
        t.Edit();
        t.FieldByName("N")->SetAsInteger(100);
        t.Next();
        QCOMPARE(t.GetState(), TDbf::State::Browse);
        QCOMPARE(t.ValueAt(1, 0), QVariant(100));
    }

    void indexOrder_data() { addKeptRows(); }
    void indexOrder()
    {
        TDbf t;
        keepIfAsked(t);
        openNew(t);
        fillKinds(t);
        QSignalSpy reset(&t, &TDbf::rowsReset);
        t.AddIndex(QStringLiteral("tab2"), QStringLiteral("P"), true);
        t.SetIndexName(QStringLiteral("tab2"));
        QCOMPARE(t.IndexName(), QStringLiteral("tab2"));
        // P: 5.5 1.25 9 3 7.75 3 -> descending 9, 7.75, 5.5, 3 (row 4), 3 (row 6), 1.25
        QCOMPARE(walk(t), (QList<int>{3, 5, 1, 4, 6, 2}));
        t.AddIndex(QStringLiteral("tab2"), QStringLiteral("P"), false);
        QCOMPARE(walk(t), (QList<int>{2, 4, 6, 1, 5, 3}));
        t.SetFilter(QStringLiteral("KIND=1"));
        QCOMPARE(walk(t), (QList<int>{2, 4, 6}));

        // New and edited rows take their place in the order.
        appendRow(t, {7, 1, 2.0, QStringLiteral("new")});
        QCOMPARE(walk(t), (QList<int>{2, 7, 4, 6}));
        QVERIFY(t.GoToRecord(2));
        t.Edit();
        t.FieldByName("P")->SetAsFloat(100);
        t.Post();
        QCOMPARE(t.RecNo(), 2);
        QCOMPARE(walk(t), (QList<int>{7, 4, 6, 2}));

        t.AddIndex(QStringLiteral("tab1"), QStringLiteral("NAME"), true);
        t.SetIndexName(QStringLiteral("tab1"));
        QCOMPARE(walk(t), (QList<int>{6, 4, 2, 7})); // text keys compare as bytes
        QCOMPARE(t.IndexTags(), (QStringList{"tab2", "tab1"}));
        t.DeleteIndex(QStringLiteral("tab1"));
        QCOMPARE(t.IndexName(), QString());
        QCOMPARE(walk(t), (QList<int>{2, 4, 6, 7}));
        QVERIFY_THROWS_EXCEPTION(AppError, t.DeleteIndex(QStringLiteral("tab1")));
        QVERIFY_THROWS_EXCEPTION(AppError, t.SetIndexName(QStringLiteral("tab1")));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 t.AddIndex(QStringLiteral("tab3"), QStringLiteral("NOPE"), false));
        t.SetIndexName(QStringLiteral("tab2"));
        t.CloseIndexFile();
        QCOMPARE(t.IndexName(), QString());
        QCOMPARE(walk(t), (QList<int>{2, 4, 6, 7}));
        QVERIFY(reset.count() > 0);
    }

    // The cursor-free reads of a file read in place see every write of the table at once: an
    // edit posted over a row that was there at the open, and rows appended past its end.
    void cursorFreeReadsFollowWrites_data() { addKeptRows(); }
    void cursorFreeReadsFollowWrites()
    {
        TDbf t;
        keepIfAsked(t);
        openNew(t);
        fillKinds(t);
        t.Close();
        t.Open();
        const int p = t.FieldByName("P")->Index();
        QCOMPARE(t.ValueAt(3, p), QVariant(9.0));
        QVERIFY(t.GoToRecord(3));
        t.Edit();
        t.FieldByName("P")->SetAsFloat(42.5);
        QCOMPARE(t.ValueAt(3, p), QVariant(42.5)); // the row being edited
        QCOMPARE(t.NumberAt(3, p).value_or(0), 42.5);
        t.Post();
        QCOMPARE(t.ValueAt(3, p), QVariant(42.5));
        QCOMPARE(t.NumberAt(3, p).value_or(0), 42.5);
        appendRow(t, {7, 1, 6.5, QStringLiteral("late")});
        QCOMPARE(t.ValueAt(7, p), QVariant(6.5));
        QCOMPARE(t.ValueAt(7, 3), QVariant(QStringLiteral("late")));
        QCOMPARE(t.ValueAt(8, p), QVariant());
        QVERIFY(!t.NumberAt(8, p));
        QVERIFY(!t.NumberAt(7, 3)); // a text field holds no number
        t.Close();

        t.SetReadOnly(true);
        t.Open();
        QList<QVariant> ps;
        for (const int record : t.VisibleRecords())
            ps << t.ValueAt(record, p);
        QCOMPARE(ps, (QList<QVariant>{5.5, 1.25, 42.5, 3.0, 7.75, 3.0, 6.5}));
    }

    // A number as stored, whatever program wrote it, and the filter agree on what a row holds.
    void storedNumbers_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the four bytes of KIND
        QTest::addColumn<std::optional<double>>("number");
        QTest::addColumn<bool>("kept");
        const std::pair<const char *, std::pair<QByteArray, std::optional<double>>> cases[] = {
            {"integer", {"  80", 80}},      {"zero", {"   0", 0}},
            {"blank", {"    ", {}}},        {"zero bytes", {QByteArray(4, '\0'), {}}},
            {"fraction", {" 0.4", 0.4}},    {"decimal comma", {"1,5 ", 1.5}},
            {"not a number", {"abc ", {}}},
        };
        for (const bool kept : {false, true})
            for (const auto &[name, value] : cases)
                QTest::addRow("%s%s", name, kept ? ", kept" : "")
                    << value.first << value.second << kept;
    }

    void storedNumbers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<double>, number);
        {
            TDbf t;
            openNew(t);
            appendRow(t, {1, 5, 1.0, QStringLiteral("a")});
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(161 + 10));
        QCOMPARE(file.write(stored), 4);
        file.close();
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("t.db"));
        t.SetFieldDefs(smallDefs());
        t.SetReadOnly(true);
        keepIfAsked(t);
        t.Open();
        const int kind = t.FieldByName("KIND")->Index();
        QCOMPARE(t.NumberAt(1, kind), number);
        t.SetFilter(QStringLiteral("KIND=0"));
        QCOMPARE(t.ExactRecordCount(), number.value_or(0) == 0 ? 1 : 0);
    }

    // With its numbers kept, the table reads its rows once, at the open: filters, a sort on P and
    // the numbers of every row come from memory, also after rows were written.
    void keptNumbersAreReadOnce()
    {
        {
            TDbf t;
            openNew(t);
            fillKinds(t);
        }
        qint64 taken = 0;
        TDbf t;
        t.SetIoFactory([&taken](const QString &path, DbfOpenMode mode) {
            return std::unique_ptr<DbfIo>(new CountingIo(openDbfFile(path, mode), &taken));
        });
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("t.db"));
        t.SetFieldDefs(smallDefs());
        t.KeepNumbers({QStringLiteral("KIND"), QStringLiteral("P")});
        t.Open();
        QVERIFY(taken > 0);
        appendRow(t, {7, 1, 0.5, QStringLiteral("late")});
        QVERIFY(t.GoToRecord(1));
        t.Delete();
        t.AddIndex(QStringLiteral("byp"), QStringLiteral("P"), false);
        const qint64 afterWrites = taken;

        const int p = t.FieldByName("P")->Index();
        QList<double> ps;
        for (const char *filter : {"KIND=1", "KIND=0", ""}) {
            t.SetFilter(QString::fromLatin1(filter));
            t.SetIndexName(QStringLiteral("byp"));
            for (const int record : t.VisibleRecords())
                ps << t.NumberAt(record, p).value_or(-1);
            t.SetIndexName(QString());
        }
        QCOMPARE(ps, (QList<double>{0.5, 1.25, 3, 3, 7.75, 9, 0.5, 1.25, 3, 3, 7.75, 9}));
        QCOMPARE(taken, afterWrites);
        t.SetFilter(QStringLiteral("N=2")); // a field not kept: its pass reads the rows
        QCOMPARE(t.ExactRecordCount(), 1);
        QVERIFY(taken > afterWrites);
    }
};

QTEST_GUILESS_MAIN(TestDbfRows)
#include "tst_dbfrows.moc"
