/*
 * Checks the tab helpers: each ArchiveTab's NB_TYPE kind, filter and caption, and shownTabRows.
 * shownTabRows takes a snapshot of the record numbers an open table shows for a tab, in the
 * table's order. It throws AppError when the table is closed or not filtered to that tab. Every
 * test builds its own archive, named after the running test function.
 */
#include "archive/tab/tabrows.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/apperror.h"
#include "tests/support/testarchive.h"

#include <QTemporaryDir>
#include <QtTest>

// The rows an output takes: those of the tab the table shows, in the order it shows them, and
// never the rows of the other tab.
class TestTabRows : public QObject
{
    Q_OBJECT

private slots:
    void tabsNameTheirRows_data();
    void tabsNameTheirRows();
    void shownRowsFollowFilterAndOrder();
    void tableNotShowingTheTabIsRefused_data();
    void tableNotShowingTheTabIsRefused();

private:
    // Writes a five-row archive named after the running test function and returns its path.
    QString archive();
    // Shared by all tests; the per-function archive names keep their files apart.
    QTemporaryDir m_dir;
};

// Lets ArchiveTab values go into QTest data columns.
Q_DECLARE_METATYPE(ArchiveTab)

QString TestTabRows::archive()
{
    // Pull-off rows are records 1, 3 and 4; adhesion rows 2 and 5.
    return makeTestArchive(m_dir.path(), QStringLiteral("%1.db").arg(QTest::currentTestFunction()),
                           {{1, 30.0, 1.0, 1},
                            {0, 5.0, 2.0, 1},
                            {1, 10.0, 1.0, 2},
                            {1, 20.0, 1.0, 3},
                            {0, 7.0, 2.0, 2}});
}

void TestTabRows::tabsNameTheirRows_data()
{
    QTest::addColumn<ArchiveTab>("tab");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("caption");
    // kind is the NB_TYPE value: 1 for pull-off, 0 for adhesion.
    QTest::newRow("pull-off") << ArchiveTab::PullOff << 1 << "NB_TYPE=1"
                              << "Вырыв";
    QTest::newRow("adhesion") << ArchiveTab::Adhesion << 0 << "NB_TYPE=0"
                              << "Адгезия";
}

void TestTabRows::tabsNameTheirRows()
{
    QFETCH(ArchiveTab, tab);
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QString, caption);
    QCOMPARE(tabKind(tab), kind);
    QCOMPARE(tabFilter(tab), filter);
    QCOMPARE(tabCaption(tab), caption);
}

void TestTabRows::shownRowsFollowFilterAndOrder()
{
    TDbf table;
    openTestArchive(table, archive());
    table.SetFilter(tabFilter(ArchiveTab::PullOff));
    // The filter keeps records 1, 3 and 4 (P 30, 10, 20), so ordering by P gives 3, 4, 1.
    table.AddIndex(QStringLiteral("byp"), QStringLiteral("P"), false);
    table.SetIndexName(QStringLiteral("byp"));

    const TabRows rows = shownTabRows(table, ArchiveTab::PullOff, 80);
    QCOMPARE(rows.tab, ArchiveTab::PullOff);
    // The device type passed in is carried into the result unchanged.
    QCOMPARE(rows.deviceType, quint8(80));
    QCOMPARE(rows.records, QList<int>({3, 4, 1}));

    // A snapshot: a later filter does not change it.
    table.SetFilter(tabFilter(ArchiveTab::Adhesion));
    QCOMPARE(rows.count(), 3);
    // Rows 2 and 5 (P 5 and 7) come out in the same order by P.
    QCOMPARE(shownTabRows(table, ArchiveTab::Adhesion, 80).records, QList<int>({2, 5}));
}

void TestTabRows::tableNotShowingTheTabIsRefused_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("filter");
    QTest::newRow("closed") << false << "NB_TYPE=1";
    QTest::newRow("other tab's filter") << true << "NB_TYPE=0";
    QTest::newRow("no filter") << true << "";
}

void TestTabRows::tableNotShowingTheTabIsRefused()
{
    QFETCH(bool, open);
    QFETCH(QString, filter);
    TDbf table;
    openTestArchive(table, archive());
    table.SetFilter(filter);
    // Closing after the filter is set makes the closed case fail on the table's state alone.
    if (!open)
        table.Close();
    try {
        shownTabRows(table, ArchiveTab::PullOff, 80);
        QFAIL("rows of a tab the table does not show were taken");
    } catch (const AppError &error) {
        // All three cases give the same message, naming the pull-off tab's caption.
        QCOMPARE(error.text(), QStringLiteral("Таблица не показывает вкладку «Вырыв»: строки не "
                                              "выбраны."));
    }
}

QTEST_GUILESS_MAIN(TestTabRows)
#include "tst_tabrows.moc"
