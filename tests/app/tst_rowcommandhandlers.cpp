/*
 * Drives TForm1's row command handlers on a freshly opened five-row test archive. It then checks
 * the grids, footers, statistics and dialogs they leave behind. Each test builds its own TForm1
 * under StrictDialogs, which records every dialog shown and hands out scripted answers.
 * openInWindow must run before any command that should act on an open table. init gives each test
 * a fresh TestWorkspace and cleanup drops it, so archives never carry over from one test to the
 * next.
 */
#include "app/main/tform1.h"
#include "app/state/programstate.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "tables/statistics.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"

#include <QTabWidget>
#include <QtTest>

// The main window's row command handlers on the grid of the shown tab.
class TestRowCommandHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void colourDialogColoursCurrentColumn();
    void deleteAndRenumberOnShownTab();

private:
    void openInWindow(TForm1 &form);

    // Created anew by init and released by cleanup; openInWindow writes its archive under this
    // path.
    std::unique_ptr<TestWorkspace> m_dir;
};

namespace {

// Every row built here gets R = 2, whatever its kind or force value.
TestRow row(int nbType, int n, double p)
{
    TestRow row;
    row.nbType = nbType;
    row.n = n;
    row.p = p;
    row.r = 2;
    return row;
}

// Reads grid column 0 of each of the table's ExactRecordCount rows as an integer; the expectations
// below treat it as the N shown in grid order, e.g. {5, 6, 7} for the rows of NB_TYPE 0.
QList<int> shownN(const TForm1 &form, const TDBGridPro &grid)
{
    QList<int> numbers;
    for (int r = 0; r < form.Dbf1->ExactRecordCount(); ++r)
        numbers << grid.CellText(r, 0).toInt();
    return numbers;
}

} // namespace

void TestRowCommandHandlers::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestRowCommandHandlers::cleanup()
{
    m_dir.reset();
}

// What opening leaves behind as far as these commands go: the table open, the commands enabled
// and the tabs set up ("Адгезия" shown when it has rows).
void TestRowCommandHandlers::openInWindow(TForm1 &form)
{
    // Rows of NB_TYPE 0 (N 5, 6, 7) are interleaved in record order with rows of NB_TYPE 1 (N 1,
    // 2), so each tab has to filter rather than take a contiguous range.
    const QString path = makeTestArchive(
        m_dir->path(), "archive.db",
        {row(0, 5, 10), row(1, 1, 100), row(0, 6, 20), row(0, 7, 60), row(1, 2, 200)});
    openTestArchive(*form.Dbf1, path);
    ArchiveOpen = true;
    form.enable_button();
    form.tab_vis_en();
}

void TestRowCommandHandlers::colourDialogColoursCurrentColumn()
{
    StrictDialogs dialogs;
    TForm1 form;
    // With no archive open the dialog does not even open.
    form.N17Click();
    QVERIFY(dialogs.shown().isEmpty());

    openInWindow(form);
    // TabSheet2 shows the NB_TYPE 1 rows in DBGridPro2.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    TDBGridPro &grid = *form.DBGridPro2;
    const int p5 = grid.Columns().FindByFieldName("P5")->Index();
    // p6 is just the grid column index after P5, whatever field that column holds.
    const int p6 = p5 + 1;
    grid.SetCurrentColumnIndex(p5);
    // The answer is queued before N17Click, so the colour dialog returns yellow.
    dialogs.answer(QColor(Qt::yellow));
    form.N17Click();
    QCOMPARE(grid.Columns()[p5]->Color(), QColor(Qt::yellow));
    // Only the current column of the shown grid is coloured; the other tab's grid keeps its
    // default colour.
    QVERIFY(form.DBGridPro1->Columns()[0]->IsDefaultColor());

    // Cancelled: nothing changes; the dialog offered the colour chosen last time.
    grid.SetCurrentColumnIndex(p6);
    // An empty QVariant answers the dialog as cancelled.
    dialogs.answer(QVariant());
    form.N17Click();
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().last().kind, ScriptedDialogService::Kind::Color);
    // The recorded dialog text is the colour it opened with, the yellow picked on the previous
    // call.
    QCOMPARE(dialogs.shown().last().text, QColor(Qt::yellow).name());
    QVERIFY(grid.Columns()[p6]->IsDefaultColor());
    QCOMPARE(grid.Columns()[p5]->Color(), QColor(Qt::yellow));

    grid.SetCurrentColumnIndex(p5);
    // N18Click puts the current column back to its default colour.
    form.N18Click();
    QVERIFY(grid.Columns()[p5]->IsDefaultColor());
}

void TestRowCommandHandlers::deleteAndRenumberOnShownTab()
{
    StrictDialogs dialogs;
    TForm1 form;
    openInWindow(form);
    // TabSheet1 is shown first because the NB_TYPE 0 rows exist.
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    TDBGridPro &grid = *form.DBGridPro1;
    QCOMPARE(shownN(form, grid), QList<int>({5, 6, 7}));
    form.Dbf1->First();
    // Selects the first two shown records, N 5 and 6.
    grid.SelectRecord(form.Dbf1->RecordAt(0));
    grid.SelectRecord(form.Dbf1->RecordAt(1));

    // Deleting the two selected rows leaves only N 7 with P 60, so statistics and footers collapse
    // to that one row.
    form.N21Click();
    QCOMPARE(shownN(form, grid), QList<int>({7}));
    QCOMPARE(form.tableStatistics(), (TableStatistics{60, 60, 60, 2, 2, 2}));
    QCOMPARE(grid.Columns().FindByFieldName("N")->FooterText(), QString("1"));
    QCOMPARE(grid.Columns().FindByFieldName("P")->FooterText(), QString("60/60/60"));

    // Renumbering the shown tab turns the lone N 7 into 1; the other tab's rows already read 1 and
    // 2.
    form.N37Click();
    QCOMPARE(shownN(form, grid), QList<int>({1}));
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    QCOMPARE(shownN(form, *form.DBGridPro2), QList<int>({1, 2}));
    QVERIFY(dialogs.shown().isEmpty());

    // With no archive open neither command touches anything; the statistics start again at 0.
    form.Close_DB();
    form.N37Click();
    // The table is still closed after the renumber command.
    QVERIFY(!form.Dbf1->Active());
    form.N21Click();
    // TableStatistics{} is the default-constructed value.
    QCOMPARE(form.tableStatistics(), TableStatistics{});
}

QTEST_MAIN(TestRowCommandHandlers)
#include "tst_rowcommandhandlers.moc"
