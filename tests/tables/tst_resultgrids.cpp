/*
 * Checks the adhesion and pull-off result grids that share one archive table. Each test starts
 * from init, which points the registry at a fresh temporary directory and builds a dialog
 * recorder, a table with the archive field definitions and both grids bound to that table. Each
 * grid's title clicks go to SortByTitle with that grid's own sort tag; cleanup takes everything
 * down in reverse order. Tests that need rows call openArchive, then filter on NB_TYPE so that
 * only one grid's rows show. Clicks go through the real header (clickTitle), the order is read
 * back with shownN, and saved layouts are read as JSON from the Table1 and Table2 values
 * (savedColumns).
 */
#include "archive/schema/archiveschema.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "tables/gridcolumns.h"
#include "tables/gridlayout.h"
#include "tables/gridsort.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The adhesion and pull-off grids over an archive: columns, sorting by title clicks, layouts.
class TestResultGrids : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. useDirectoryForTests is called before m_key is built, so every test
    // starts with an empty store; firstOpeningWritesAlignedDefault relies on this when it finds no
    // value.
    void init();
    void cleanup();
    void columnsOfTheGrids_data();
    void columnsOfTheGrids();
    void settingsOfTheGrids();
    void titleClicksSortThroughTag();
    void ctrlClickReturnsToFileOrder();
    void dateTitleSortsByCalendar();
    void failedSortKeepsOrderAndMarks();
    void draggedColumnKeepsItsWidth();
    void sortedGridOrdersTheOtherTab();
    void removeSortingAndClosedTable();
    void firstOpeningWritesAlignedDefault_data();
    void firstOpeningWritesAlignedDefault();
    void savedLayoutWithForeignAndMissingField();
    void unreadableLayoutIsReplacedByDefault_data();
    void unreadableLayoutIsReplacedByDefault();
    void savedMarksShowWithoutReordering();
    void forceCaptionsWhateverTheLayoutHolds();
    void layoutRoundTripAcrossGrids();
    void editingIsReportedOnce();
    void titlesAndCellsFitTheColumns_data();
    void titlesAndCellsFitTheColumns();

private:
    // Creates the table file in the temporary directory and appends Rows, so both NB_TYPE values
    // are present.
    void openArchive();
    // Clicks the middle of the field's header section with the given modifiers, which triggers the
    // grid's OnTitleStateChange.
    void clickTitle(TDBGridPro &grid, const QString &field, Qt::KeyboardModifiers modifiers = {});
    // N of each row the grid's model holds, in display order.
    QList<int> shownN(const TDBGridPro &grid);
    // The "columns" array of the layout stored under valueName.
    QJsonArray savedColumns(const QString &valueName);
    // false selects the adhesion grid and true the pull-off grid, matching the pullOff column of
    // the data tables.
    TDBGridPro &grid(bool pullOff) { return pullOff ? *m_pullOff : *m_adhesion; }

    // Replaced in each init; the previous QTemporaryDir is destroyed then, which removes its files
    // by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Tests read its shown() list to tell whether a dialog, such as an error, came up during a
    // sort or a layout load.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<RegistryKey> m_key;
    // The single table both grids display; which grid's rows show depends only on the NB_TYPE
    // filter set on it.
    std::unique_ptr<TDbf> m_table;
    std::unique_ptr<TDBGridPro> m_adhesion;
    std::unique_ptr<TDBGridPro> m_pullOff;
};

namespace {
// One archive record: n goes to field N, type to NB_TYPE (0 for adhesion rows, 1 for pull-off
// rows) and p to the force field P.
struct ArchiveRow
{
    int n;
    int type;
    double p;
};
// File order: adhesion rows N 1, 2, 3; pull-off rows N 1, 2, 3 between them.
const QList<ArchiveRow> Rows = {{1, 0, 5}, {1, 1, 5}, {2, 0, 9}, {2, 1, 9}, {3, 1, 1}, {3, 0, 1}};
} // namespace

// Fresh objects for each test, so no sort tag, layout or dialog carries over from the previous
// test.
void TestResultGrids::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    RegistryKey::useDirectoryForTests(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogService>();
    m_key = std::make_unique<RegistryKey>();
    m_table = std::make_unique<TDbf>();
    m_table->SetFieldDefs(archiveFieldDefs());
    m_adhesion = std::make_unique<TDBGridPro>();
    m_pullOff = std::make_unique<TDBGridPro>();
    SetupAdhesionGrid(*m_adhesion);
    SetupPullOffGrid(*m_pullOff);
    // Both grids get the same bookmark fields and the same table; a fixed size keeps header
    // geometry the same between runs.
    for (TDBGridPro *g : {m_adhesion.get(), m_pullOff.get()}) {
        g->SetBookmarkFields("P;R");
        g->SetDataSet(m_table.get());
        g->resize(900, 300);
    }
    // The adhesion grid sorts under AdhesionSortTag (the "tab1" tag the tests expect) and the
    // pull-off grid under PullOffSortTag ("tab2"). Because both tags live in one table,
    // removeSortingAndClosedTable can count two tags.
    m_adhesion->OnTitleStateChange = [this](TDBGridPro *g, TgpColumn *column) {
        SortByTitle(*g, *m_table, AdhesionSortTag, column);
    };
    m_pullOff->OnTitleStateChange = [this](TDBGridPro *g, TgpColumn *column) {
        SortByTitle(*g, *m_table, PullOffSortTag, column);
    };
}

// The grids are reset before the table they point to, so no grid is left holding a destroyed
// table. The registry redirect is cleared last.
void TestResultGrids::cleanup()
{
    m_adhesion.reset();
    m_pullOff.reset();
    m_table.reset();
    m_key.reset();
    m_dialogs.reset();
    RegistryKey::useDirectoryForTests({});
}

// Leaves the cursor on the first record. Under either filter, N runs 1, 2, 3 with P 5, 9, 1. For
// example, NB_TYPE=0 shows the rows {1,0,5}, {2,0,9} and {3,0,1}.
void TestResultGrids::openArchive()
{
    m_table->SetFilePath(m_dir->path());
    m_table->SetTableName("archive.db");
    m_table->CreateTable();
    m_table->Open();
    // Every row gets DEV_TYPE 80, the device type code the rest of the archive code expects by
    // default.
    for (const ArchiveRow &row : Rows) {
        m_table->Append();
        m_table->FieldByName("N")->SetAsInteger(row.n);
        m_table->FieldByName("NB_TYPE")->SetAsInteger(row.type);
        m_table->FieldByName("P")->SetAsFloat(row.p);
        m_table->FieldByName("DEV_TYPE")->SetAsInteger(80);
        m_table->Post();
    }
    m_table->First();
}

// The grid must be shown and exposed before the header has real section positions. scrollTo brings
// the column into view first: 68 pull-off columns of about 70 pixels are far wider than the
// 900-pixel grid. sectionViewportPosition is relative to the header viewport, so the click is sent
// there.
void TestResultGrids::clickTitle(TDBGridPro &g, const QString &field,
                                 Qt::KeyboardModifiers modifiers)
{
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const int column = g.Columns().FindByFieldName(field)->Index();
    QHeaderView *header = g.View()->horizontalHeader();
    g.View()->scrollTo(g.View()->model()->index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// Reads the text of column 0, which is N in both default layouts. Rows hidden by the filter are
// not in the model, so only the shown rows count. Text that is not a number reads as 0.
QList<int> TestResultGrids::shownN(const TDBGridPro &g)
{
    QList<int> numbers;
    for (int row = 0; row < g.View()->model()->rowCount(); ++row)
        numbers << g.CellText(row, 0).toInt();
    return numbers;
}

// A missing or unreadable value gives an empty array, because a failed QJsonDocument parse yields
// an empty object.
QJsonArray TestResultGrids::savedColumns(const QString &valueName)
{
    return QJsonDocument::fromJson(m_key->readString(valueName).toUtf8())
        .object()["columns"]
        .toArray();
}

// The row names start with 1 for the adhesion grid and 2 for the pull-off grid. position is the
// column's index in the set-up order; P60 at 67 is the last of the 68 pull-off columns.
void TestResultGrids::columnsOfTheGrids_data()
{
    QTest::addColumn<bool>("pullOff");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment"); // horizontal
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("visible");
    const int centre = Qt::AlignHCenter;
    const int plain = int(TCellView::Plain);
    const int numeric = int(TCellView::Numeric);
    QTest::newRow("1 N") << false << 0 << "N"
                         << "N" << 112 << centre << plain << true;
    QTest::newRow("1 DATE") << false << 1 << "DATE"
                            << "Дата" << 100 << centre << plain << true;
    QTest::newRow("1 TIME") << false << 2 << "TIME"
                            << "Время" << 93 << centre << plain << true;
    QTest::newRow("1 P") << false << 3 << "P"
                         << "F, кН" << 91 << int(Qt::AlignRight) << numeric << true;
    QTest::newRow("1 R") << false << 4 << "R"
                         << "R, МПа" << 89 << int(Qt::AlignRight) << numeric << true;
    QTest::newRow("1 TYPE") << false << 5 << "TYPE"
                            << "Тип и размер образца" << 101 << centre << plain << true;
    QTest::newRow("1 COMMENT") << false << 6 << "COMMENT"
                               << "Примечание" << 130 << int(Qt::AlignLeft) << int(TCellView::Text)
                               << true;
    QTest::newRow("2 N") << true << 0 << "N"
                         << "N" << 70 << centre << plain << true;
    QTest::newRow("2 P") << true << 3 << "P"
                         << "Fср, Усилие, Н" << 70 << centre << numeric << true;
    QTest::newRow("2 R") << true << 4 << "R"
                         << "Bср, ширина полосы, мм" << 70 << centre << numeric << true;
    QTest::newRow("2 P100") << true << 5 << "P100"
                            << "G, Адгезия, Н/см" << 70 << centre << numeric << true;
    QTest::newRow("2 D100") << true << 6 << "D100"
                            << "t, Интервал, сек" << 79 << centre << plain << true;
    QTest::newRow("2 T") << true << 7 << "T"
                         << "Интервал, tсек." << 79 << centre << plain << false;
    QTest::newRow("2 P1") << true << 8 << "P1"
                          << "P1" << 70 << centre << numeric << true;
    QTest::newRow("2 P60") << true << 67 << "P60"
                           << "P60" << 70 << centre << numeric << true;
}

// Besides the per-column values, checks that only pull-off columns have a fixed width, that every
// title is centred and that numeric columns use the "0.0" format.
void TestResultGrids::columnsOfTheGrids()
{
    QFETCH(bool, pullOff);
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(int, alignment);
    QFETCH(int, view);
    QFETCH(bool, visible);
    const TgpColumns &columns = grid(pullOff).Columns();
    QCOMPARE(columns.Count(), pullOff ? 68 : 7);
    const TgpColumn *column = columns[position];
    QCOMPARE(column->FieldName(), field);
    QCOMPARE(column->Caption(), caption);
    QCOMPARE(column->Width(), width);
    // Only the horizontal part is compared, so a vertical flag in the alignment does not break the
    // check.
    QCOMPARE(int(column->Alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(column->TitleAlignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(int(column->View()), view);
    QCOMPARE(column->Visible(), visible);
    QCOMPARE(column->FixedWidth(), pullOff);
    if (column->View() == TCellView::Numeric)
        QCOMPARE(column->NumericFormat(), QString("0.0"));
    // "Fср" and "Bср" begin with a Latin letter.
    if (caption.contains("ср"))
        QVERIFY(caption.at(0).unicode() < 128);
}

// The two grids differ deliberately. The adhesion grid is editable, shows footers, fits its
// columns and keeps them in place. The pull-off grid is read only, lets columns move and marks
// several sorted titles.
void TestResultGrids::settingsOfTheGrids()
{
    const TDBGridPro &adhesion = *m_adhesion;
    QCOMPARE(adhesion.TitleLines(), 2);
    QVERIFY(adhesion.ShowFooters());
    QVERIFY(adhesion.MultiSelect());
    QVERIFY(adhesion.AutoColumnFit());
    QVERIFY(!adhesion.ColumnsMovable());
    QVERIFY(!adhesion.MultiSortMarks());
    QVERIFY(!adhesion.ReadOnly());
    const TDBGridPro &pullOff = *m_pullOff;
    QCOMPARE(pullOff.TitleLines(), 2);
    QVERIFY(!pullOff.ShowFooters());
    QVERIFY(pullOff.MultiSelect());
    QVERIFY(pullOff.ColumnsMovable());
    QVERIFY(pullOff.MultiSortMarks());
    QVERIFY(pullOff.ReadOnly());
    for (const TDBGridPro *g : {&adhesion, &pullOff}) {
        QCOMPARE(g->Designer().gridLineColor, QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(g->BookmarkFields(), QString("P;R"));
    }
}

// Under NB_TYPE=1 the P values are 5, 9 and 1, so descending gives N 2, 1, 3 and ascending gives
// 3, 1, 2.
void TestResultGrids::titleClicksSortThroughTag()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=1");
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3}));
    // P: N1 5, N2 9, N3 1. The first click descending, then ascending, then descending again.
    const QList<QList<int>> expected = {{2, 1, 3}, {3, 1, 2}, {2, 1, 3}};
    // The tsUp mark goes with the descending order and tsDown with the ascending one.
    const QList<TTitleState> marks = {TTitleState::tsUp, TTitleState::tsDown, TTitleState::tsUp};
    for (qsizetype click = 0; click < expected.size(); ++click) {
        clickTitle(*m_pullOff, "P");
        QCOMPARE(m_pullOff->Columns().FindByFieldName("P")->TitleState(), marks[click]);
        // Each click rewrites the same "tab2" tag; the index never holds a second tag.
        QCOMPARE(m_table->IndexName(), QString("tab2"));
        QCOMPARE(m_table->IndexTags(), QStringList({"tab2"}));
        QCOMPARE(shownN(*m_pullOff), expected[click]);
    }
    // Shift keeps the mark of P on the pull-off grid, but the tag holds the clicked field alone.
    clickTitle(*m_pullOff, "N", Qt::ShiftModifier);
    QCOMPARE(m_pullOff->Columns().FindByFieldName("P")->TitleState(), TTitleState::tsUp);
    // N 3, 2, 1 is N descending, because the first click on any title sorts descending.
    QCOMPARE(shownN(*m_pullOff), QList<int>({3, 2, 1}));
    QVERIFY(m_dialogs->shown().isEmpty());
}

// Six dated pull-off rows are added to the three undated ones. 15.03.2012 (N 14) comes before
// 03.12.2020 (N 13) when ascending, which a text sort of the same strings would reverse.
void TestResultGrids::dateTitleSortsByCalendar()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=1");
    const QStringList dates = {"29.08.2025", "27.06.2020", "26.01.2022",
                               "03.12.2020", "15.03.2012", "27.06.2020"};
    for (int i = 0; i < dates.size(); ++i) {
        m_table->Append();
        m_table->FieldByName("N")->SetAsInteger(10 + i);
        m_table->FieldByName("NB_TYPE")->SetAsInteger(1);
        m_table->FieldByName("DATE")->SetAsString(dates[i]);
        m_table->Post();
    }
    // The rows without a date (N 1…3) come first when ascending; equal dates keep file order.
    clickTitle(*m_pullOff, "DATE");
    // Descending: 2025, 2022, Dec 2020, then the two equal June 2020 dates in file order (N 11
    // before N 15), then 2012, then the empty dates.
    QCOMPARE(shownN(*m_pullOff), QList<int>({10, 12, 13, 11, 15, 14, 1, 2, 3}));
    clickTitle(*m_pullOff, "DATE");
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3, 14, 11, 15, 13, 12, 10}));

    // The production index holds the calendar key: a fresh opening orders the same way.
    m_table->Close();
    m_table->Open();
    m_table->SetIndexName("tab2");
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3, 14, 11, 15, 13, 12, 10}));
}

// A directory named like the index file makes writing the tag fail. The test expects one error
// dialog, no mark, no index and the file order unchanged.
void TestResultGrids::failedSortKeepsOrderAndMarks()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=1");
    // A folder in the index file's place: the tag cannot be written.
    QVERIFY(QDir(m_dir->path()).mkdir("archive.mdx"));
    clickTitle(*m_pullOff, "P");
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().at(0).icon, DialogService::Icon::Error);
    QCOMPARE(m_pullOff->Columns().FindByFieldName("P")->TitleState(), TTitleState::tsNone);
    QCOMPARE(m_table->IndexName(), QString());
    QVERIFY(m_table->IndexTags().isEmpty());
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3}));
}

// With fitting on, the column the user drags keeps the width the drag gave it and the other
// columns share the rest; the widths kept in the columns (and so in the saved layout) are those.
void TestResultGrids::draggedColumnKeepsItsWidth()
{
    // Only the three adhesion rows are shown; the grid is widened to 1000 pixels and aligned
    // before any drag.
    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    m_adhesion->resize(1000, 300);
    m_adhesion->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_adhesion.get()));
    AlignGridColumns(*m_adhesion);
    QHeaderView *header = m_adhesion->View()->horizontalHeader();
    const int n = m_adhesion->Columns().FindByFieldName("N")->Index();
    // The width that the shown sections must fill together while fitting is on.
    const int room = m_adhesion->View()->viewport()->width();
    // Presses on the last pixel of N's section, where the resize handle is. It then moves one
    // pixel at a time so the header sees a continuous drag, and releases at the target x.
    const auto drag = [&](int to) {
        const int edge = header->sectionViewportPosition(n) + header->sectionSize(n) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        for (int x = edge; x != to; x += (to > x ? 1 : -1))
            QTest::mouseMove(header->viewport(), QPoint(x, y));
        QTest::mouseMove(header->viewport(), QPoint(to, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(to, y));
    };
    // Sum of the shown sections; hidden ones add nothing.
    const auto shownTotal = [&] {
        int total = 0;
        for (int c = 0; c < header->count(); ++c)
            total += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        return total;
    };
    const int before = header->sectionSize(n);
    const int left = header->sectionViewportPosition(n);
    // Moves the edge 60 pixels left. If N was 140 wide, the new width should be about 80, with 2
    // pixels allowed for the grab offset, while the other columns grow to keep the total within 1
    // pixel of room.
    drag(left + before - 60);
    const int narrower = header->sectionSize(n);
    QVERIFY2(narrower < before, qPrintable(QString("%1 -> %2").arg(before).arg(narrower)));
    QVERIFY(qAbs(narrower - (before - 60)) <= 2);
    QVERIFY(qAbs(shownTotal() - room) <= 1);
    QCOMPARE(m_adhesion->Columns()[n]->Width(), narrower);

    // Widens N by 117 pixels from its new width. Afterwards every shown column's stored width must
    // match its header section.
    drag(left + narrower + 117);
    const int wider = header->sectionSize(n);
    QVERIFY(qAbs(wider - (narrower + 117)) <= 2);
    QVERIFY(qAbs(shownTotal() - room) <= 1);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            QCOMPARE(m_adhesion->Columns()[c]->Width(), header->sectionSize(c));
}

// After a sort on P gives 2, 1, 3, a Ctrl-click removes the mark, the index name and the "tab1"
// tag, which brings back file order 1, 2, 3 without a dialog.
void TestResultGrids::ctrlClickReturnsToFileOrder()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    clickTitle(*m_adhesion, "P");
    QCOMPARE(shownN(*m_adhesion), QList<int>({2, 1, 3}));
    clickTitle(*m_adhesion, "P", Qt::ControlModifier);
    QCOMPARE(m_adhesion->Columns().FindByFieldName("P")->TitleState(), TTitleState::tsNone);
    QCOMPARE(m_table->IndexName(), QString());
    QVERIFY(!m_table->IndexTags().contains("tab1"));
    QCOMPARE(shownN(*m_adhesion), QList<int>({1, 2, 3}));
    QVERIFY(m_dialogs->shown().isEmpty());
}

// Sorting the adhesion grid sets "tab1" as the table's index. After the filter switches to
// pull-off rows, those rows follow the same P key (5, 9, 1 gives 2, 1, 3), while the pull-off
// titles stay unmarked.
void TestResultGrids::sortedGridOrdersTheOtherTab()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    clickTitle(*m_adhesion, "P");
    m_adhesion->hide();
    // Showing the tab "Вырыв": its rows follow the adhesion grid's tag, with no mark of its own.
    m_table->SetFilter("NB_TYPE=1");
    m_table->Refresh();
    QCOMPARE(m_table->IndexName(), QString("tab1"));
    QCOMPARE(shownN(*m_pullOff), QList<int>({2, 1, 3}));
    for (int c = 0; c < m_pullOff->Columns().Count(); ++c)
        QCOMPARE(m_pullOff->Columns()[c]->TitleState(), TTitleState::tsNone);
    QCOMPARE(m_adhesion->Columns().FindByFieldName("P")->TitleState(), TTitleState::tsUp);
}

void TestResultGrids::removeSortingAndClosedTable()
{
    // With the table closed only the marks go.
    m_adhesion->Columns()[3]->SetTitleState(TTitleState::tsDown);
    ClearGridSort(*m_adhesion, *m_table, AdhesionSortTag);
    QCOMPARE(m_adhesion->Columns()[3]->TitleState(), TTitleState::tsNone);

    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    // Each grid's click adds its own tag, so two tags are present before RemoveSorting.
    clickTitle(*m_adhesion, "P");
    m_table->SetFilter("NB_TYPE=1");
    clickTitle(*m_pullOff, "N");
    QCOMPARE(m_table->IndexTags().size(), 2);
    // Drops both tags and the index name and clears every mark on both grids; the pull-off rows
    // return to file order.
    RemoveSorting(*m_adhesion, *m_pullOff, *m_table);
    QVERIFY(m_table->IndexTags().isEmpty());
    QCOMPARE(m_table->IndexName(), QString());
    QCOMPARE(shownN(*m_pullOff), QList<int>({1, 2, 3}));
    for (const TDBGridPro *g : {m_adhesion.get(), m_pullOff.get()})
        for (int c = 0; c < g->Columns().Count(); ++c)
            QCOMPARE(g->Columns()[c]->TitleState(), TTitleState::tsNone);
    // Clearing a tag that is gone is no error.
    ClearGridSort(*m_adhesion, *m_table, AdhesionSortTag);
    QVERIFY(m_dialogs->shown().isEmpty());
}

// Each grid with the registry value that holds its layout.
void TestResultGrids::firstOpeningWritesAlignedDefault_data()
{
    QTest::addColumn<bool>("pullOff");
    QTest::addColumn<QString>("valueName");
    QTest::newRow("adhesion") << false << RegistryKey::Table1;
    QTest::newRow("pull-off") << true << RegistryKey::Table2;
}

// With no stored value, LoadGridLayout sets every column, including the hidden T, to
// AlignedColumnWidth and writes that layout back. The regular expression fails on any line feed
// not preceded by a carriage return, so every line must end in CRLF. A second RegistryKey reads
// the same text, which shows the value was stored, not only held in memory.
void TestResultGrids::firstOpeningWritesAlignedDefault()
{
    QFETCH(bool, pullOff);
    QFETCH(QString, valueName);
    openArchive();
    TDBGridPro &g = grid(pullOff);
    QVERIFY(!m_key->valueExists(valueName));
    LoadGridLayout(*m_key, valueName, g);
    QVERIFY(g.AutoColumnFit());
    for (int c = 0; c < g.Columns().Count(); ++c)
        QCOMPARE(g.Columns()[c]->Width(), AlignedColumnWidth);
    QVERIFY(m_key->valueExists(valueName));
    const QString text = m_key->readString(valueName);
    QVERIFY(text.contains("\r\n"));
    QVERIFY(!text.contains(QRegularExpression("[^\r]\n")));
    const QJsonArray saved = savedColumns(valueName);
    QCOMPARE(saved.size(), g.Columns().Count());
    for (int c = 0; c < saved.size(); ++c) {
        QCOMPARE(saved[c]["field"].toString(), g.Columns()[c]->FieldName());
        QCOMPARE(saved[c]["width"].toInt(), AlignedColumnWidth);
    }
    // The hidden column is aligned as well, and stays hidden.
    if (pullOff)
        QVERIFY(!g.Columns().FindByFieldName("T")->Visible());
    // The value is in the store the next run reads.
    RegistryKey again;
    QCOMPARE(again.readString(valueName), text);
}

// The saved layout names P in lower case, adds a field the grid lacks and omits COMMENT. The test
// expects P and N to take the saved width and colour, FOREIGN to be ignored and COMMENT to keep
// its set-up width, with the count staying 7.
void TestResultGrids::savedLayoutWithForeignAndMissingField()
{
    openArchive();
    TgpColumns saved;
    saved.Add("p")->SetWidth(140);
    saved[0]->SetColor(Qt::yellow);
    saved.Add("FOREIGN")->SetWidth(300);
    saved.Add("N")->SetWidth(60);
    m_key->writeString(RegistryKey::Table1, saved.ToText());
    const int commentWidth = m_adhesion->Columns().FindByFieldName("COMMENT")->Width();

    LoadGridLayout(*m_key, RegistryKey::Table1, *m_adhesion);
    const TgpColumns &columns = m_adhesion->Columns();
    QCOMPARE(columns.Count(), 7);
    QCOMPARE(columns.FindByFieldName("P")->Width(), 140);
    QCOMPARE(columns.FindByFieldName("P")->Color(), QColor(Qt::yellow));
    QCOMPARE(columns.FindByFieldName("N")->Width(), 60);
    QCOMPARE(columns.FindByFieldName("COMMENT")->Width(), commentWidth);
    QVERIFY(!columns.FindByFieldName("FOREIGN"));
    // Loading a saved layout does not rewrite it.
    QVERIFY(m_key->readString(RegistryKey::Table1).contains("FOREIGN"));
}

// Three kinds of text that cannot be read as a layout: control characters, nothing at all, and
// JSON cut off mid-value.
void TestResultGrids::unreadableLayoutIsReplacedByDefault_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("garbage") << QString("\x01\x02 not a layout");
    QTest::newRow("empty") << QString();
    QTest::newRow("cut off") << QString(R"({"columns":[{"field":"N","width":)");
}

// Each kind is replaced, without a dialog, by the default layout of 68 aligned columns, which is
// also written back to Table2.
void TestResultGrids::unreadableLayoutIsReplacedByDefault()
{
    QFETCH(QString, text);
    openArchive();
    m_key->writeString(RegistryKey::Table2, text);
    LoadGridLayout(*m_key, RegistryKey::Table2, *m_pullOff);
    for (int c = 0; c < m_pullOff->Columns().Count(); ++c)
        QCOMPARE(m_pullOff->Columns()[c]->Width(), AlignedColumnWidth);
    const QJsonArray saved = savedColumns(RegistryKey::Table2);
    QCOMPARE(saved.size(), 68);
    QVERIFY(m_dialogs->shown().isEmpty());
}

// The mark on P is saved with the layout and comes back with SortSeq 1. The tags went with the
// deleted index file, so no index is applied and the rows stay in file order 1, 2, 3.
void TestResultGrids::savedMarksShowWithoutReordering()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    clickTitle(*m_adhesion, "P");
    SaveGridLayout(*m_key, RegistryKey::Table1, *m_adhesion);
    // The archive is closed (its tags go with the index file) and opened again in a new run.
    m_table->Close();
    m_table->DeleteIndexFile();
    // The fresh grid has no OnTitleStateChange, so restoring its marks cannot start a sort.
    TDBGridPro fresh;
    SetupAdhesionGrid(fresh);
    fresh.SetDataSet(m_table.get());
    m_table->Open();
    m_table->SetFilter("NB_TYPE=0");
    LoadGridLayout(*m_key, RegistryKey::Table1, fresh);
    QCOMPARE(fresh.Columns().FindByFieldName("P")->TitleState(), TTitleState::tsUp);
    QCOMPARE(fresh.Columns().FindByFieldName("P")->SortSeq(), 1);
    QCOMPARE(m_table->IndexName(), QString());
    QCOMPARE(shownN(fresh), QList<int>({1, 2, 3}));
}

// Builds a stored layout with P1 moved to the front and P60 left out. Layout indices are
// renumbered so they run without a gap.
void TestResultGrids::forceCaptionsWhateverTheLayoutHolds()
{
    openArchive();
    // A layout from a run in which P1 was dragged to the front, without an entry for P60.
    TgpColumns saved;
    saved.CopyLayoutAsNew(m_pullOff->Columns());
    saved.Move(FirstForceColumn, 0);
    TgpColumns trimmed;
    for (int c = 0; c < saved.Count(); ++c) {
        if (saved[c]->FieldName() == "P60")
            continue;
        ColumnLayout layout = saved[c]->Layout();
        layout.index = trimmed.Count();
        trimmed.Add(saved[c]->FieldName())->SetLayout(layout);
    }
    m_key->writeString(RegistryKey::Table2, trimmed.ToText());
    // Every caption is overwritten first, so the test shows that ApplyForceCaptions sets the force
    // captions whatever text they held.
    for (int c = 0; c < m_pullOff->Columns().Count(); ++c)
        m_pullOff->Columns()[c]->SetCaption("old");

    LoadGridLayout(*m_key, RegistryKey::Table2, *m_pullOff);
    ApplyForceCaptions(*m_pullOff);
    // The moved column is still at the front after loading, and each force caption is found by
    // field, not by position.
    QCOMPARE(m_pullOff->Columns()[0]->FieldName(), QString("P1"));
    for (int n = 1; n <= ForceColumnCount; ++n)
        QCOMPARE(m_pullOff->Columns().FindByFieldName(QString("P%1").arg(n))->Caption(),
                 QString("F%1, Н").arg(n));

    // In the default order the captions stand at positions 8 to 67.
    TDBGridPro plain;
    SetupPullOffGrid(plain);
    ApplyForceCaptions(plain);
    QCOMPARE(plain.Columns()[8]->Caption(), QString("F1, Н"));
    QCOMPARE(plain.Columns()[67]->Caption(), QString("F60, Н"));
    QCOMPARE(plain.Columns()[7]->Caption(), QString("Интервал, tсек."));
}

// Changes a colour, a width, the column order and the colour of the hidden T, then checks that a
// fresh grid loaded from the saved value matches column for column, hidden state included.
void TestResultGrids::layoutRoundTripAcrossGrids()
{
    openArchive();
    TgpColumns &columns = m_pullOff->Columns();
    columns.FindByFieldName("P5")->SetColor(Qt::cyan);
    columns.FindByFieldName("R")->SetWidth(120);
    columns.FindByFieldName("T")->SetColor(Qt::red);
    columns.Move(columns.FindByFieldName("D100")->Index(), 0);
    SaveGridLayout(*m_key, RegistryKey::Table2, *m_pullOff);

    TDBGridPro fresh;
    SetupPullOffGrid(fresh);
    LoadGridLayout(*m_key, RegistryKey::Table2, fresh);
    for (int c = 0; c < columns.Count(); ++c) {
        QCOMPARE(fresh.Columns()[c]->FieldName(), columns[c]->FieldName());
        QCOMPARE(fresh.Columns()[c]->Layout(), columns[c]->Layout());
    }
    QVERIFY(!fresh.Columns().FindByFieldName("T")->Visible());
    QCOMPARE(fresh.Columns().FindByFieldName("T")->Color(), QColor(Qt::red));
}

// OnInitEdit must not fire when the grid is shown and must fire exactly once when column 6
// (COMMENT) of the first row is edited.
void TestResultGrids::editingIsReportedOnce()
{
    openArchive();
    m_table->SetFilter("NB_TYPE=0");
    int editsStarted = 0;
    m_adhesion->OnInitEdit = [&editsStarted](TDBGridPro *) { ++editsStarted; };
    m_adhesion->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_adhesion.get()));
    QCOMPARE(editsStarted, 0);
    QTableView *view = m_adhesion->View();
    const QModelIndex cell = view->model()->index(0, 6);
    view->setCurrentIndex(cell);
    view->edit(cell);
    QCOMPARE(editsStarted, 1);
    // The pull-off grid is read only.
    QVERIFY(!(m_pullOff->View()->model()->flags(m_pullOff->View()->model()->index(0, 0)) &
              Qt::ItemIsEditable));
    // "Выровнять столбцы" aligns only while the table is open.
    m_table->Close();
    // While the table is closed, AlignShownGrid leaves the 112 width alone; once the table is open
    // it sets AlignedColumnWidth.
    m_adhesion->Columns()[0]->SetWidth(112);
    AlignShownGrid(*m_adhesion, *m_table);
    QCOMPARE(m_adhesion->Columns()[0]->Width(), 112);
    m_table->Open();
    AlignShownGrid(*m_adhesion, *m_table);
    QCOMPARE(m_adhesion->Columns()[0]->Width(), AlignedColumnWidth);
}

// Pull-off grid with set-up and with aligned widths, and the adhesion grid with fitted widths.
void TestResultGrids::titlesAndCellsFitTheColumns_data()
{
    QTest::addColumn<bool>("pullOff");
    QTest::addColumn<bool>("aligned");
    QTest::newRow("pull-off, set-up widths") << true << false;
    QTest::newRow("pull-off, aligned") << true << true;
    QTest::newRow("adhesion, fitted") << false << false;
}

// A fixed font family keeps the text metrics the same wherever the test runs.
void TestResultGrids::titlesAndCellsFitTheColumns()
{
    QFETCH(bool, pullOff);
    QFETCH(bool, aligned);
    openArchive();
    TDBGridPro &g = grid(pullOff);
    if (pullOff)
        ApplyForceCaptions(g);
    if (aligned)
        AlignGridColumns(g);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    QCOMPARE(QFontInfo(g.View()->font()).family(), QString("Liberation Sans"));

    // Every caption, wrapped at its column's width, lies inside the title (margins of 3 pixels).
    const QHeaderView *header = g.View()->horizontalHeader();
    const QFontMetrics titleMetrics(header->font());
    // Title height less 8 pixels. Each column's area is its section width less 6, so a 70-pixel
    // section gives 64 pixels for the wrapped caption.
    const QRect title(0, 0, 0, header->height() - 8);
    for (int c = 0; c < g.Columns().Count(); ++c) {
        const TgpColumn *column = g.Columns()[c];
        if (!column->Visible())
            continue;
        const QRect area = title.adjusted(0, 0, header->sectionSize(c) - 6, 0);
        const QRect needed =
            titleMetrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, column->Caption());
        QVERIFY2(area.contains(needed), qPrintable(column->Caption()));
    }
    // The widest date, time and force texts fit their cells whole.
    const QFontMetrics cellMetrics(g.View()->font());
    // The longest forms of each field: a ten-character date, an eight-character time and four
    // digits with one decimal, as the "0.0" format gives.
    const QList<std::pair<QString, QString>> texts = {
        {"DATE", "28.08.2028"}, {"TIME", "20:08:08"}, {"P", "8888.8"}};
    for (const auto &[field, text] : texts) {
        const int column = g.Columns().FindByFieldName(field)->Index();
        QVERIFY2(cellMetrics.horizontalAdvance(text) <= header->sectionSize(column) - 6,
                 qPrintable(field));
    }
}

QTEST_MAIN(TestResultGrids)
#include "tst_resultgrids.moc"
