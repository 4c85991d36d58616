/*
 * Tests the row commands of the two archive grids (column colours saved to and reloaded from the
 * registry, deleting selected rows, and renumbering) against a real archive file. Each test builds
 * the file with makeTestArchive and opens it in one TDbf, which the adhesion grid and the pull-off
 * grid both show. The tests switch between the grids by filtering on NB_TYPE. After a command they
 * check the table and the grids, and readFile closes the table and reads the file with Python's
 * dbfread to see which rows are live and which are marked deleted.
 */
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "tables/gridcolumns.h"
#include "tables/gridlayout.h"
#include "tables/gridsort.h"
#include "tables/rowcommands.h"
#include "tables/statistics.h"
#include "tests/support/testarchive.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Registering these types lets them serve as data columns of QFETCH and as values for QCOMPARE.
Q_DECLARE_METATYPE(TableStatistics)
Q_DECLARE_METATYPE(TTitleState)

char *toString(const TableStatistics &s)
{
    // A failed QCOMPARE of TableStatistics prints this text, e.g. "P 10/30/50, R 1/3/5".
    return QTest::toString(QStringLiteral("P %1/%2/%3, R %4/%5/%6")
                               .arg(s.pMin)
                               .arg(s.pMean)
                               .arg(s.pMax)
                               .arg(s.rMin)
                               .arg(s.rMean)
                               .arg(s.rMax));
}

// Column colours, deletion of the selected rows and renumbering over a real archive file.
class TestRowCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void colourSurvivesCloseAndReopen_data();
    void colourSurvivesCloseAndReopen();
    void clearingAllColoursResetsHiddenColumn();
    void deleteSelectedRows_data();
    void deleteSelectedRows();
    void deletionKeepsOtherGridsMarkButDropsItsTag();
    void openEditorIsPostedBeforeRowsGo();
    void renumberInShownOrder_data();
    void renumberInShownOrder();

private:
    void open(const QList<TestRow> &rows);
    void showTab(bool pullOff);
    void sortBy(TDBGridPro &grid, const QString &field, TTitleState mark);
    int recordOfN(int n) const;
    QList<int> shownN(const TDBGridPro &grid) const;
    // The archive as an independent dBase reader sees it: (NB_TYPE, N) of the live rows and of
    // the rows marked deleted, in file order.
    struct FileRows
    {
        QList<std::pair<int, int>> live, deleted;
    };
    FileRows readFile();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<TDbf> m_table;
    std::unique_ptr<TDBGridPro> m_adhesion;
    std::unique_ptr<TDBGridPro> m_pullOff;
    // Path of the archive made by open; readFile hands it to Python.
    QString m_path;
};

namespace {

TestRow row(int nbType, int n, double p, double r)
{
    // A row with NB_TYPE, N, P and R set; every other field keeps the TestRow default.
    TestRow row;
    row.nbType = nbType;
    row.n = n;
    row.p = p;
    row.r = r;
    return row;
}

// Adhesion rows N 1 … 5 (P 10 … 50, R 1 … 5) with the pull-off rows N 1 … 3 between them.
const QList<TestRow> Mixed = {row(0, 1, 10, 1),  row(0, 2, 20, 2), row(1, 1, 100, 7),
                              row(0, 3, 30, 3),  row(0, 4, 40, 4), row(1, 2, 200, 7),
                              row(1, 3, 300, 7), row(0, 5, 50, 5)};

// Indexed by the pullOff flag: false shows the adhesion rows (NB_TYPE 0), true the pull-off rows
// (NB_TYPE 1).
const QString Filter[] = {QStringLiteral("NB_TYPE=0"), QStringLiteral("NB_TYPE=1")};

} // namespace

void TestRowCommands::init()
{
    // Each test gets a new temporary directory, which also holds the registry, so a layout saved
    // by one test does not reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    RegistryKey::useDirectoryForTests(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogService>();
    m_table = std::make_unique<TDbf>();
    m_adhesion = std::make_unique<TDBGridPro>();
    m_pullOff = std::make_unique<TDBGridPro>();
    SetupAdhesionGrid(*m_adhesion);
    SetupPullOffGrid(*m_pullOff);
    // Both grids show the same table and keep P and R of their selected rows, as the program's
    // grids do.
    for (TDBGridPro *grid : {m_adhesion.get(), m_pullOff.get()}) {
        grid->SetBookmarkFields("P;R");
        grid->SetDataSet(m_table.get());
        grid->resize(900, 300);
    }
}

void TestRowCommands::cleanup()
{
    // The grids hold the table as their data set, so they are reset before it, and the registry is
    // pointed back last.
    m_adhesion.reset();
    m_pullOff.reset();
    m_table.reset();
    m_dialogs.reset();
    RegistryKey::useDirectoryForTests({});
}

void TestRowCommands::open(const QList<TestRow> &rows)
{
    m_path = makeTestArchive(m_dir->path(), "archive.db", rows);
    openTestArchive(*m_table, m_path);
}

void TestRowCommands::showTab(bool pullOff)
{
    // The filter picks the tab's kind of row, and Refresh makes the table show it.
    m_table->SetFilter(Filter[pullOff]);
    m_table->Refresh();
}

void TestRowCommands::sortBy(TDBGridPro &grid, const QString &field, TTitleState mark)
{
    TgpColumn *column = grid.Columns().FindByFieldName(field);
    // The title mark is set first. SortByTitle then gets the grid's own tag: AdhesionSortTag for
    // the adhesion grid, PullOffSortTag otherwise.
    column->SetTitleState(mark);
    SortByTitle(grid, *m_table, &grid == m_adhesion.get() ? AdhesionSortTag : PullOffSortTag,
                column);
}

int TestRowCommands::recordOfN(int n) const
{
    // Goes through rows 0 … ExactRecordCount() − 1 and returns the record of the first whose N is
    // n, or 0 when none has it. In Mixed both kinds have N 1 … 3, so which record is found depends
    // on the tab set by showTab.
    const int field = m_table->FieldByName("N")->Index();
    for (int row = 0; row < m_table->ExactRecordCount(); ++row)
        if (m_table->ValueAt(m_table->RecordAt(row), field).toInt() == n)
            return m_table->RecordAt(row);
    return 0;
}

QList<int> TestRowCommands::shownN(const TDBGridPro &grid) const
{
    QList<int> numbers;
    // Column 0 is read as N, the column the tests' expected lists hold.
    for (int row = 0; row < m_table->ExactRecordCount(); ++row)
        numbers << grid.CellText(row, 0).toInt();
    return numbers;
}

TestRowCommands::FileRows TestRowCommands::readFile()
{
    // The table is closed so that dbfread reads the file as written. deleteSelectedRows relies on
    // the table being closed for its last check.
    m_table->Close();
    QProcess python;
    // With load=True, dbfread puts the live records in `records` and the records marked deleted in
    // `deleted`, both in file order.
    python.start("/usr/bin/python3",
                 {"-c",
                  "import dbfread, json, sys\n"
                  "t = dbfread.DBF(sys.argv[1], encoding='cp1251', load=True)\n"
                  "pick = lambda rows: [[r['NB_TYPE'], r['N']] for r in rows]\n"
                  "print(json.dumps({'live': pick(t.records), 'deleted': pick(t.deleted)}))\n",
                  m_path});
    const bool finished = python.waitForFinished(60000);
    const QByteArray output = python.readAllStandardOutput();
    // A failed run only warns. The output then gives an empty or partial result, and the
    // comparisons that follow fail.
    if (!finished || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    const QJsonObject json = QJsonDocument::fromJson(output).object();
    FileRows rows;
    for (const char *key : {"live", "deleted"})
        for (const QJsonValue &value : json[key].toArray())
            (QByteArray(key) == "live" ? rows.live : rows.deleted)
                .append({value[0].toInt(), value[1].toInt()});
    return rows;
}

void TestRowCommands::colourSurvivesCloseAndReopen_data()
{
    QTest::addColumn<bool>("clearedAfterwards");
    QTest::newRow("set") << false;
    QTest::newRow("set, then cleared") << true;
}

void TestRowCommands::colourSurvivesCloseAndReopen()
{
    QFETCH(bool, clearedAfterwards);
    open(Mixed);
    showTab(true);
    ApplyForceCaptions(*m_pullOff);
    const int p5 = m_pullOff->Columns().FindByFieldName("P5")->Index();
    m_pullOff->SetCurrentColumnIndex(p5);
    // The current column, P5, is coloured red.
    SetCurrentColumnColor(*m_pullOff, QColor(Qt::red));
    QCOMPARE(m_pullOff->Columns()[p5]->Color(), QColor(Qt::red));
    // An invalid QColor clears the colour again.
    if (clearedAfterwards)
        SetCurrentColumnColor(*m_pullOff, QColor());
    {
        // The key lives only in this block, so it has ended before the reload opens another one.
        RegistryKey key;
        SaveGridLayout(key, RegistryKey::Table2, *m_pullOff);
    }
    m_table->Close();

    // The next run: a fresh grid and the key opened again.
    TDBGridPro fresh;
    SetupPullOffGrid(fresh);
    RegistryKey key;
    LoadGridLayout(key, RegistryKey::Table2, fresh);
    // Only P5 may come back red, and only when it was not cleared. Every other column, and P5
    // after clearing, must have the default invalid colour.
    for (int c = 0; c < fresh.Columns().Count(); ++c) {
        const TgpColumn *column = fresh.Columns()[c];
        const bool coloured = column->FieldName() == "P5" && !clearedAfterwards;
        QCOMPARE(column->Color(), coloured ? QColor(Qt::red) : QColor());
    }
}

void TestRowCommands::clearingAllColoursResetsHiddenColumn()
{
    // No archive is needed here: setting up the pull-off grid alone gives column T, which starts
    // hidden.
    TgpColumns &columns = m_pullOff->Columns();
    TgpColumn *hidden = columns.FindByFieldName("T");
    QVERIFY(!hidden->Visible());
    hidden->SetColor(Qt::green);
    columns.FindByFieldName("P1")->SetColor(Qt::blue);
    ClearColumnColors(*m_pullOff);
    for (int c = 0; c < columns.Count(); ++c)
        QVERIFY2(columns[c]->IsDefaultColor(), qPrintable(columns[c]->FieldName()));
}

void TestRowCommands::deleteSelectedRows_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("remaining");
    QTest::addColumn<TableStatistics>("statistics");
    // With rows selected, only they go and the current row stays: N 2, 4 and 5 go and N 1 remains.
    // The rest, P 10 and 30 with R 1 and 3, give P 10/20/30 and R 1/2/3.
    QTest::newRow("three selected")
        << QList<int>{2, 4, 5} << 1 << QList<int>{1, 3} << TableStatistics{10, 20, 30, 1, 2, 3};
    // With nothing selected, the current row N 3 goes. The rest, P 10, 20, 40, 50 and R 1, 2, 4,
    // 5, give P 10/30/50 and R 1/3/5.
    QTest::newRow("current row alone")
        << QList<int>{} << 3 << QList<int>{1, 2, 4, 5} << TableStatistics{10, 30, 50, 1, 3, 5};
}

void TestRowCommands::deleteSelectedRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QList<int>, remaining);
    QFETCH(TableStatistics, statistics);
    open(Mixed);
    showTab(false);
    // The tsUp mark on P shows the rows by falling P, N 5 down to 1. The checks after the command
    // expect the index, its tag and every title mark to be gone.
    sortBy(*m_adhesion, "P", TTitleState::tsUp);
    QCOMPARE(shownN(*m_adhesion), QList<int>({5, 4, 3, 2, 1}));
    QVERIFY(m_table->GoToRecord(recordOfN(current)));
    for (int n : selected)
        m_adhesion->SelectRecord(recordOfN(n));
    QVERIFY(DeleteSelectedRows(*m_adhesion, *m_table));

    QVERIFY(m_table->Active());
    // With the sort gone, the remaining rows show in file order.
    QCOMPARE(shownN(*m_adhesion), remaining);
    QCOMPARE(m_table->IndexName(), QString());
    QVERIFY(!m_table->IndexTags().contains(AdhesionSortTag));
    for (int c = 0; c < m_adhesion->Columns().Count(); ++c)
        QCOMPARE(m_adhesion->Columns()[c]->TitleState(), TTitleState::tsNone);
    QVERIFY(!m_adhesion->HasExplicitSelection());
    QCOMPARE(find_mma(*m_table), statistics);

    // The rows stay in the file marked deleted; every other row is there as before.
    const FileRows file = readFile();
    QList<std::pair<int, int>> gone, kept;
    for (const TestRow &row : Mixed) {
        // Only adhesion rows missing from `remaining` are expected among the deleted, in file
        // order. All pull-off rows stay live.
        const bool deleted = row.nbType == 0 && !remaining.contains(row.n);
        (deleted ? gone : kept).append({row.nbType, row.n});
    }
    QCOMPARE(file.deleted, gone);
    QCOMPARE(file.live, kept);
    // With the table closed the command changes nothing and says so.
    QVERIFY(!DeleteSelectedRows(*m_adhesion, *m_table));
}

void TestRowCommands::openEditorIsPostedBeforeRowsGo()
{
    open(Mixed);
    showTab(false);
    // The grid is shown and exposed so that the view can open a real line editor.
    m_adhesion->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_adhesion.get()));
    QTableView *view = m_adhesion->View();
    const int comment = m_adhesion->Columns().FindByFieldName("COMMENT")->Index();
    const QModelIndex cell = view->model()->index(0, comment);
    // The editor opens on COMMENT of the first shown row, N 1, since no sort is set.
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Characters the archive's code page lacks are refused as they are typed.
    for (const QChar typed : QStringLiteral("x✓y")) {
        // Each character reaches the editor as a key press carrying only its text, as typed input
        // does.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(editor, &press);
    }
    QCOMPARE(editor->text(), QStringLiteral("xy"));

    // The row being edited is not among those deleted.
    m_adhesion->ClearSelection();
    m_adhesion->SelectRecord(recordOfN(3));
    QVERIFY(view->viewport()->findChild<QLineEdit *>());
    DeleteSelectedRows(*m_adhesion, *m_table);
    QCOMPARE(shownN(*m_adhesion), QList<int>({1, 2, 4, 5}));
    const int field = m_table->FieldByName("COMMENT")->Index();
    // N 1 keeps the text typed into it, so the open edit was posted rather than lost when rows
    // went.
    QCOMPARE(m_table->ValueAt(recordOfN(1), field).toString(), QStringLiteral("xy"));
    // The command asked for no dialog.
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestRowCommands::deletionKeepsOtherGridsMarkButDropsItsTag()
{
    open(Mixed);
    showTab(true);
    // The pull-off grid is sorted first. The tab then switches to adhesion rows, where N 1, as the
    // current row, is deleted.
    sortBy(*m_pullOff, "P", TTitleState::tsUp);
    QCOMPARE(shownN(*m_pullOff), QList<int>({3, 2, 1}));
    showTab(false);
    QVERIFY(m_table->GoToRecord(recordOfN(1)));

    DeleteSelectedRows(*m_adhesion, *m_table);

    // The pull-off grid keeps its title mark but loses its index tag. So on returning to that tab,
    // the rows show in file order 1, 2, 3 despite the mark.
    QCOMPARE(m_pullOff->Columns().FindByFieldName("P")->TitleState(), TTitleState::tsUp);
    QVERIFY(!m_table->IndexTags().contains(PullOffSortTag));
    QCOMPARE(shownN(*m_adhesion), QList<int>({2, 3, 4, 5}));
    showTab(true);
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3}));
}

void TestRowCommands::renumberInShownOrder_data()
{
    QTest::addColumn<QList<int>>("numbers"); // N of the pull-off rows in file order
    QTest::addColumn<TTitleState>("markOnN");
    QTest::addColumn<QList<int>>("renumbered"); // in file order
    QTest::addColumn<QList<int>>("shown");
    // Unsorted, the rows get 1, 2, 3 in file order, duplicate 9s included.
    QTest::newRow("4, 9, 9") << QList<int>{4, 9, 9} << TTitleState::tsNone << QList<int>{1, 2, 3}
                             << QList<int>{1, 2, 3};
    // Descending by N the rows show as 9, 4, 1 and get 1, 2, 3 in that order.
    QTest::newRow("sorted by N descending")
        << QList<int>{4, 9, 1} << TTitleState::tsUp << QList<int>{2, 1, 3} << QList<int>{3, 2, 1};
    // Ascending, the rows show as 1, 4, 9 and get 1, 2, 3, which in file order (4, 9, 1) is 2, 3,
    // 1.
    QTest::newRow("sorted by N ascending")
        << QList<int>{4, 9, 1} << TTitleState::tsDown << QList<int>{2, 3, 1} << QList<int>{1, 2, 3};
}

void TestRowCommands::renumberInShownOrder()
{
    QFETCH(QList<int>, numbers);
    QFETCH(TTitleState, markOnN);
    QFETCH(QList<int>, renumbered);
    QFETCH(QList<int>, shown);
    // Adhesion rows N 7 and N 8 sit among the pull-off rows and must keep their numbers while the
    // pull-off rows are renumbered.
    open({row(0, 7, 1, 1), row(1, numbers[0], 1, 1), row(1, numbers[1], 1, 1), row(0, 8, 1, 1),
          row(1, numbers[2], 1, 1)});
    showTab(true);
    if (markOnN != TTitleState::tsNone)
        sortBy(*m_pullOff, "N", markOnN);

    RenumberRows(*m_table);

    QVERIFY(m_table->Active());
    QCOMPARE(shownN(*m_pullOff), shown);
    QCOMPARE(m_pullOff->Columns().FindByFieldName("N")->TitleState(), markOnN);
    // When a mark was set, the pull-off sort index is still in use afterwards, so the renumbered
    // rows show in the marked order.
    QCOMPARE(m_table->IndexName(), markOnN == TTitleState::tsNone ? QString() : PullOffSortTag);
    const FileRows file = readFile();
    QCOMPARE(file.live,
             (QList<std::pair<int, int>>{
                 {0, 7}, {1, renumbered[0]}, {1, renumbered[1]}, {0, 8}, {1, renumbered[2]}}));
    QVERIFY(file.deleted.isEmpty());
}

QTEST_MAIN(TestRowCommands)
#include "tst_rowcommands.moc"
