/*
 * Drives the data-aware grid over a table opened by the fixture and checks what it shows and does.
 * The checks cover rows in filter and index order, formatted cells, title sort marks and their
 * events, record selection, deletion of selected rows, footer placement, column fitting, colouring
 * and moving, and the posting or refusing of edited values. The init and cleanup slots call setUp
 * and tearDown, so each case opens its own table through openTable and works with the fixture's
 * m_grid, m_table and m_dialogs. Most cases act through the view's model, header or mouse and then
 * read the result back through the grid, the table or the recorded dialogs.
 */
#include "tests/platform/dbgrid/gridfixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

// The data-aware grid over a real table file: rows, titles, selection, deletion, footer, editing.
class TestTDBGridPro : public QObject, protected GridFixture
{
    Q_OBJECT

private slots:
    // Qt runs init before each test function and cleanup after it, so no table, selection or
    // handler carries from one case into the next.
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void showsRowsOfFilterInIndexOrder();
    void titleClicks_data();
    void titleClicks();
    void markSetInCodeRaisesNoEvent();
    void selectionKeepsRecordAndBookmarkValues();
    void currentRowIsSelectionOfOne();
    void deletesSelectedRowsLastToFirst_data();
    void deletesSelectedRowsLastToFirst();
    void footerFollowsColumns();
    void fittingFillsWidthAndKeepsFixed();
    void firstRowsShowWhenAllRowsFit_data();
    void firstRowsShowWhenAllRowsFit();
    void columnColourFillsItsCells();
    void movedTitleMovesColumn();
    void editPostedWhenCursorLeavesRow();
    void commitPostsOpenEditor();
    void refusedValueIsReportedAndRestKept();
};

void TestTDBGridPro::showsRowsOfFilterInIndexOrder()
{
    // Each row gives N, P, R, a fourth value the filter below tests, and the comment; an empty
    // comment still makes a shown row.
    openTable({{1, 10, 1, 0, "a"}, {2, 12.35, 2, 1, "b"}, {3, 11, 3, 0, "c"}, {4, 9.96, 4, 0, ""}});
    QCOMPARE(shownN(), QList<int>({1, 2, 3, 4}));
    // The numeric view rounds to one decimal with the locale's separator.
    QCOMPARE(m_grid->CellText(1, ColP), QString("12,4"));
    // 9.96 rounds to 10.0 and keeps its one decimal, so a value just under a whole number does not
    // show as "10".
    QCOMPARE(m_grid->CellText(3, ColP), QString("10,0"));
    // R shows the whole number 2 without the decimal part that P gets.
    QCOMPARE(m_grid->CellText(1, ColR), QString("2"));

    // The filter keeps the rows whose fourth value is 0, which drops record 2.
    m_table->SetFilter("NB_TYPE=0");
    QCOMPARE(shownN(), QList<int>({1, 3, 4}));
    // The third argument sorts descending: the filtered P values 10, 11 and 9.96 give the order 3,
    // 1, 4.
    m_table->AddIndex("tab1", "P", true);
    m_table->SetIndexName("tab1");
    QCOMPARE(shownN(), QList<int>({3, 1, 4}));
    // Both the index and the filter are reset, and the next compare shows the grid is back in file
    // order.
    m_table->SetIndexName("");
    m_table->SetFilter("");
    QCOMPARE(shownN(), QList<int>({1, 2, 3, 4}));
    m_table->Close();
    // Closing the table leaves the model with no rows rather than stale ones.
    QCOMPARE(m_grid->View()->model()->rowCount(), 0);
}

void TestTDBGridPro::titleClicks_data()
{
    // clicks: column and modifier per click ("N", "P+ctrl", "R+shift"); marks: expected mark
    // and sequence per column after the last click (". " none, "u1" up with seq 1, "d2" ...).
    QTest::addColumn<bool>("multiMarks");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("events");
    // Marks list the columns N, P, R, COMMENT in that order, two characters each, joined by
    // spaces, as titleClicks builds them.
    QTest::newRow("first click up") << false << QStringList{"P"} << ".. u1 .. .." << 1;
    // A third click on the same title returns to up instead of clearing the mark.
    QTest::newRow("up down up") << false << QStringList{"P", "P", "P"} << ".. u1 .. .." << 3;
    QTest::newRow("second click down") << false << QStringList{"P", "P"} << ".. d1 .. .." << 2;
    QTest::newRow("plain click clears others")
        << false << QStringList{"P", "R"} << ".. .. u1 .." << 2;
    // Without multiMarks, a shift click acts as a plain click and clears P.
    QTest::newRow("shift without several marks clears")
        << false << QStringList{"P", "R+shift"} << ".. .. u1 .." << 2;
    // Sequence numbers follow the order of clicking: P gets 1, R gets 2 and N gets 3.
    QTest::newRow("shift keeps others")
        << true << QStringList{"P", "R+shift", "N+shift"} << "u3 u1 u2 .." << 3;
    // A shift click on the already marked P flips it to down and keeps its sequence 1, and R keeps
    // 2.
    QTest::newRow("shift again keeps sequence")
        << true << QStringList{"P", "R+shift", "P+shift"} << ".. d1 u2 .." << 3;
    QTest::newRow("plain click after several")
        << true << QStringList{"P", "R+shift", "N"} << "u1 .. .. .." << 3;
    // Ctrl removes only P's mark, and R keeps its sequence 2 without being renumbered.
    QTest::newRow("ctrl clears only that one")
        << true << QStringList{"P", "R+shift", "P+ctrl"} << ".. .. u2 .." << 3;
    // Ctrl on a title with no mark raises no event, hence 1 event for 2 clicks.
    QTest::newRow("ctrl on unmarked changes nothing")
        << false << QStringList{"P", "R+ctrl"} << ".. u1 .. .." << 1;
}

void TestTDBGridPro::titleClicks()
{
    QFETCH(bool, multiMarks);
    QFETCH(QStringList, clicks);
    QFETCH(QString, marks);
    QFETCH(int, events);
    openTable({{1, 1, 1, 0, ""}});
    m_grid->SetMultiSortMarks(multiMarks);
    QList<TgpColumn *> raised;
    // The handler records the column named by each event, in the order of the clicks that changed
    // a mark.
    m_grid->OnTitleStateChange = [&](TDBGridPro *sender, TgpColumn *column) {
        QCOMPARE(sender, m_grid.get());
        raised << column;
    };
    const QStringList names{"N", "P", "R", "COMMENT"};
    for (const QString &click : clicks) {
        const QStringList parts = click.split('+');
        Qt::KeyboardModifiers modifiers;
        if (parts.contains("shift"))
            modifiers |= Qt::ShiftModifier;
        if (parts.contains("ctrl"))
            modifiers |= Qt::ControlModifier;
        // The position of the field name in names is passed as the column index to clickTitle.
        clickTitle(int(names.indexOf(parts.first())), modifiers);
    }
    QStringList actual;
    for (int c = 0; c < m_grid->Columns().Count(); ++c) {
        const TgpColumn *column = m_grid->Columns()[c];
        const char mark = column->TitleState() == TTitleState::tsUp     ? 'u'
                          : column->TitleState() == TTitleState::tsDown ? 'd'
                                                                        : '.';
        // An unmarked column gives "..", and a marked one its letter and SortSeq; for example,
        // tsDown with sequence 1 gives "d1".
        actual << (mark == '.' ? QString("..") : QString("%1%2").arg(mark).arg(column->SortSeq()));
    }
    QCOMPARE(actual.join(' '), marks);
    QCOMPARE(raised.size(), events);
    // Only when every click raised an event is the last event sure to come from the last click; in
    // the ctrl-on-unmarked row, 1 event for 2 clicks skips this check.
    if (events == clicks.size())
        QCOMPARE(raised.last()->FieldName(), clicks.last().split('+').first());
}

void TestTDBGridPro::markSetInCodeRaisesNoEvent()
{
    openTable({{1, 1, 1, 0, ""}});
    int events = 0;
    m_grid->OnTitleStateChange = [&](TDBGridPro *, TgpColumn *) { ++events; };
    // States set from code do not reach OnTitleStateChange, unlike a title click.
    m_grid->Columns()[ColP]->SetTitleState(TTitleState::tsDown);
    m_grid->Columns()[ColP]->SetTitleState(TTitleState::tsNone);
    QCOMPARE(events, 0);
    // A title click next starts from no mark.
    clickTitle(ColP);
    QCOMPARE(m_grid->Columns()[ColP]->TitleState(), TTitleState::tsUp);
    // Only the click counts; the two states set in code added none.
    QCOMPARE(events, 1);
}

void TestTDBGridPro::selectionKeepsRecordAndBookmarkValues()
{
    // The P values 10, 12.35, 7 and 8, sorted descending, show as records 2, 1, 4, 3; the distinct
    // R values make each kept entry recognisable.
    openTable(
        {{1, 10, 0.5, 0, ""}, {2, 12.35, 1.5, 0, ""}, {3, 7, 2.5, 0, ""}, {4, 8, 3.5, 0, ""}});
    int changes = 0;
    m_grid->OnSelectionChange = [&](TDBGridPro *) { ++changes; };
    // Rows shown in descending order of P: N 2, 1, 4, 3.
    m_table->AddIndex("tab1", "P", true);
    m_table->SetIndexName("tab1");
    QCOMPARE(shownN(), QList<int>({2, 1, 4, 3}));
    clickCell(3, ColN);                      // record 3
    clickCell(0, ColN, Qt::ControlModifier); // record 2
    clickCell(2, ColN, Qt::ControlModifier); // record 4
    // Each click raises at least one change, and the exact count is left open.
    QVERIFY(changes >= 3);
    QCOMPARE(m_grid->SelectedCount(), 3);
    // Entries come in the order of the rows in the file, not of selecting nor of showing.
    QList<int> recNos;
    for (int i = 0; i < m_grid->SelectedCount(); ++i)
        recNos << m_grid->SelectedRow(i).recNo;
    QCOMPARE(recNos, QList<int>({2, 3, 4}));
    // An entry keeps P and R only: 12.35 and 1.5 for record 2.
    QCOMPARE(m_grid->SelectedRow(0).values, QVariantList({12.35, 1.5}));

    // The kept values are those of the moment of selecting.
    QVERIFY(m_table->GoToRecord(3));
    m_table->Edit();
    m_table->FieldByName("P")->SetAsFloat(99);
    m_table->Post();
    QCOMPARE(m_grid->SelectedRow(1).values, QVariantList({7.0, 2.5}));

    // Ctrl+click on a selected row takes it out; the selection survives a change of order.
    clickCell(m_table->VisibleRowOf(2), ColN, Qt::ControlModifier);
    m_table->SetIndexName("");
    QCOMPARE(m_grid->SelectedCount(), 2);
    QVERIFY(m_grid->IsSelected(3) && m_grid->IsSelected(4) && !m_grid->IsSelected(2));
    // Back in file order, record 3 is view row 2, and the view's own selection model marks that
    // row too.
    QVERIFY(m_grid->View()->selectionModel()->isRowSelected(2, {}));

    // A row the filter hides leaves the selection.
    changes = 0;
    // The filter N=4 hides record 3, and dropping it raises exactly one change.
    m_table->SetFilter("N=4");
    QCOMPARE(m_grid->SelectedCount(), 1);
    QCOMPARE(m_grid->SelectedRow(0).recNo, 4);
    QCOMPARE(changes, 1);
}

void TestTDBGridPro::currentRowIsSelectionOfOne()
{
    openTable({{1, 10, 0.5, 0, ""}, {2, 12, 1.5, 0, ""}});
    // With nothing selected explicitly, the current record stands in as a one-entry selection.
    QVERIFY(!m_grid->HasExplicitSelection());
    QCOMPARE(m_grid->SelectedCount(), 1);
    QCOMPARE(m_grid->SelectedRow(0).recNo, 1);
    m_table->Next();
    QCOMPARE(m_grid->SelectedRow(0).recNo, 2);
    // The entry follows the table's current record: P 12 comes back as 12.0, and R as 1.5.
    QCOMPARE(m_grid->SelectedRow(0).values, QVariantList({12.0, 1.5}));
    // The view follows the table's cursor once the event loop runs.
    QTRY_COMPARE(m_grid->View()->currentIndex().row(), 1);
    // And the table follows the cell cursor the user moves.
    clickCell(0, ColR);
    // Clicking view row 0 moves the table to record 1 and makes R the current column.
    QCOMPARE(m_table->RecNo(), 1);
    QCOMPARE(m_grid->CurrentColumnIndex(), int(ColR));
    QCOMPARE(m_grid->CurrentColumn()->FieldName(), QString("R"));
    // A filter that matches no row leaves no current record, so the implicit selection is empty.
    m_table->SetFilter("N=7");
    QCOMPARE(m_grid->SelectedCount(), 0);
}

void TestTDBGridPro::deletesSelectedRowsLastToFirst_data()
{
    QTest::addColumn<QList<int>>("select"); // record numbers; empty: only the current row
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("left"); // N of the rows left
    // Record 2 is current but not selected, and it stays: with a selection, only the selected rows
    // go.
    QTest::newRow("three selected") << QList<int>{1, 3, 5} << 2 << QList<int>{2, 4};
    // With no selection, the current record 4 alone is deleted.
    QTest::newRow("current row only") << QList<int>{} << 4 << QList<int>{1, 2, 3, 5};
    // Deleting everything leaves an empty table, which the test then uses to try a second delete.
    QTest::newRow("all") << QList<int>{1, 2, 3, 4, 5} << 1 << QList<int>{};
}

void TestTDBGridPro::deletesSelectedRowsLastToFirst()
{
    QFETCH(QList<int>, select);
    QFETCH(int, current);
    QFETCH(QList<int>, left);
    openTable(
        {{1, 1, 1, 0, ""}, {2, 2, 2, 0, ""}, {3, 3, 3, 0, ""}, {4, 4, 4, 0, ""}, {5, 5, 5, 0, ""}});
    // SelectRecord builds the explicit selection by record number, without clicks.
    for (int recNo : select)
        m_grid->SelectRecord(recNo);
    QVERIFY(m_table->GoToRecord(current));
    QList<int> deletedAtEvent;
    int afterDelete = 0;
    // AfterDelete fires once for the whole batch, after the selection is cleared and the rows are
    // gone, so the count it sees equals the number of rows left.
    m_grid->AfterDelete = [&](TDBGridPro *grid) {
        ++afterDelete;
        QVERIFY(!grid->HasExplicitSelection());
        deletedAtEvent << m_table->ExactRecordCount();
    };
    m_grid->DeleteSelectedRows();
    QCOMPARE(afterDelete, 1);
    QCOMPARE(deletedAtEvent, QList<int>({int(left.size())}));
    QCOMPARE(shownN(), left);
    QVERIFY(!m_grid->HasExplicitSelection());
    // The view must end with updates enabled, whatever the delete did with them during the batch.
    QVERIFY(m_grid->View()->updatesEnabled());

    // The rows are marked deleted in the file: a fresh opening does not show them either.
    m_table->Close();
    m_table->Open();
    QCOMPARE(m_table->ExactRecordCount(), int(left.size()));

    // With nothing to delete nothing happens.
    if (left.isEmpty()) {
        // With an empty table and no current row, the call raises no second AfterDelete.
        m_grid->DeleteSelectedRows();
        QCOMPARE(afterDelete, 1);
    }
}

void TestTDBGridPro::footerFollowsColumns()
{
    QList<Row> rows;
    for (int i = 1; i <= 30; ++i)
        rows.append({i, double(i), double(i), 0, ""});
    openTable(rows);
    m_grid->SetShowFooters(true);
    for (int c = 0; c < m_grid->Columns().Count(); ++c)
        m_grid->Columns()[c]->SetWidth(200);
    m_grid->Columns()[ColP]->SetFooterText("1/2/3");
    // The short wait lets pending layout events place the footer before the first check.
    QTest::qWait(1);
    QHeaderView *header = m_grid->View()->horizontalHeader();
    const auto check = [&] {
        for (int c = 0; c < m_grid->Columns().Count(); ++c) {
            const QRect footer = m_grid->FooterCellRect(c);
            // A hidden column gets an empty footer rect rather than a zero-width one at some
            // position.
            if (header->isSectionHidden(c)) {
                QVERIFY(footer.isEmpty());
                continue;
            }
            const int x = header->sectionViewportPosition(c);
            if (x + header->sectionSize(c) <= 0 || x >= m_grid->View()->viewport()->width())
                continue; // scrolled out of sight
            // The header position is mapped into grid coordinates, the space FooterCellRect uses,
            // so the left edges compare directly.
            const int left = header->viewport()->mapTo(m_grid.get(), QPoint(x, 0)).x();
            QCOMPARE(footer.left(), left);
            QCOMPARE(footer.width(), header->sectionSize(c));
            // Footers lie below the view's bottom edge, not over the rows.
            QVERIFY(footer.top() >= m_grid->View()->geometry().bottom());
        }
    };
    check();
    m_grid->Columns()[ColN]->SetWidth(120);
    check();
    m_grid->Columns()[ColR]->SetVisible(false);
    check();
    m_grid->View()->horizontalScrollBar()->setValue(150);
    check();
    // After a scroll of 150, column N (120 wide) starts left of the view or is not shown at all.
    QVERIFY(m_grid->FooterCellRect(ColN).isEmpty() ||
            m_grid->FooterCellRect(ColN).left() < m_grid->View()->x());
    QCOMPARE(m_grid->Columns()[ColP]->FooterText(), QString("1/2/3"));
    m_grid->SetShowFooters(false);
    // With footers off, the rect is empty even for a visible column.
    QVERIFY(m_grid->FooterCellRect(ColP).isEmpty());
}

void TestTDBGridPro::firstRowsShowWhenAllRowsFit_data()
{
    QTest::addColumn<QString>("then");
    // The view follows the current (last) row while it is small, then gets its real size.
    QTest::newRow("scrolled while small, enlarged") << "enlarge";
    // An offset beyond the last row left in the view (the state that showed rows 7 to 14 of
    // 14 above blank space) goes when the rows are read again or the table is reopened, as
    // after a deletion, a renumbering or a save.
    QTest::newRow("offset left, rows re-read") << "refresh";
    QTest::newRow("offset left, table reopened") << "reopen";
}

void TestTDBGridPro::firstRowsShowWhenAllRowsFit()
{
    QFETCH(QString, then);
    QList<Row> rows;
    for (int n = 1; n <= 14; ++n)
        rows.append({n, double(n), 1, 0, {}});
    // At a height of 130 only a few of the 14 rows fit, so going to the last row scrolls the view.
    m_grid->resize(500, 130);
    openTable(rows);
    QTableView *view = m_grid->View();
    QHeaderView *rowHeader = view->verticalHeader();
    m_table->Last();
    // QTRY waits until the view has followed the current row, leaving row 0 out of sight.
    QTRY_VERIFY(view->rowAt(0) > 0);
    m_grid->resize(500, 600);
    // A height of 600 fits all 14 rows, so the view must scroll back to row 0.
    QTRY_COMPARE(view->rowAt(0), 0);
    if (then != "enlarge") {
        m_table->First();
        QTRY_COMPARE(view->currentIndex().row(), 0);
        // An offset of six rows is set by hand, which is the stale state the data rows describe.
        rowHeader->setOffset(6 * rowHeader->defaultSectionSize());
        if (then == "refresh") {
            m_table->Refresh();
        } else {
            m_table->Close();
            m_table->Open();
        }
        // This lets the updates queued by Refresh or by reopening reach the view before the
        // checks.
        QCoreApplication::processEvents();
    }
    QCOMPARE(view->rowAt(0), 0);
    QCOMPARE(rowHeader->offset(), 0);
    // Just below the last row no row is hit, so the blank space lies under the rows and not above
    // them.
    QCOMPARE(view->rowAt(rowHeader->length() + 1), -1); // blank space only below the rows
}

void TestTDBGridPro::fittingFillsWidthAndKeepsFixed()
{
    openTable({{1, 1, 1, 0, ""}});
    // N keeps its width while the other columns are stretched to fill the viewport.
    m_grid->Columns()[ColN]->SetFixedWidth(true);
    m_grid->SetAutoColumnFit(true);
    QHeaderView *header = m_grid->View()->horizontalHeader();
    const auto total = [&] {
        int sum = 0;
        for (int c = 0; c < m_grid->Columns().Count(); ++c)
            sum += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        return sum;
    };
    QCOMPARE(total(), m_grid->View()->viewport()->width());
    // N stays at its width of 80 under fitting.
    QCOMPARE(header->sectionSize(ColN), 80);
    m_grid->resize(700, 300);
    // The refit after a resize arrives through events, hence QTRY.
    QTRY_COMPARE(total(), m_grid->View()->viewport()->width());
    // The design widths stay what they were; only the shown widths are fitted.
    QCOMPARE(m_grid->Columns()[ColP]->Width(), 80);
    m_grid->SetAutoColumnFit(false);
    // Turning fitting off restores P's shown width to its design width of 80.
    QCOMPARE(header->sectionSize(ColP), 80);
}

void TestTDBGridPro::columnColourFillsItsCells()
{
    openTable({{1, 1, 1, 0, ""}, {2, 2, 2, 0, ""}, {3, 3, 3, 0, ""}});
    m_grid->Columns()[ColR]->SetColor(QColor(200, 0, 0));
    // Record 1 is selected, so view row 0 shows the highlight while row 2 shows plain cells.
    m_grid->SelectRecord(1);
    QTableView *view = m_grid->View();
    const auto pixel = [&](int row, int column) {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        // The pixel is read 2 inside the cell's top-left corner, away from the grid lines.
        return view->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
    };
    QCOMPARE(pixel(2, ColR), QColor(200, 0, 0));
    QVERIFY(pixel(2, ColP) != QColor(200, 0, 0));
    // A selected row shows the selection colour, also over a coloured column.
    QCOMPARE(pixel(0, ColR), view->palette().color(QPalette::Active, QPalette::Highlight));
    m_grid->Columns()[ColR]->SetDefaultColor();
    // After SetDefaultColor, R paints the same as the uncoloured column P.
    QCOMPARE(pixel(2, ColR), pixel(2, ColP));
}

void TestTDBGridPro::movedTitleMovesColumn()
{
    openTable({{1, 2, 3, 0, "x"}});
    m_grid->SetColumnsMovable(true);
    QHeaderView *header = m_grid->View()->horizontalHeader();
    // Moving COMMENT to the front reorders the grid's own columns, not only the header's visual
    // order.
    header->moveSection(ColComment, 0);
    QCOMPARE(m_grid->Columns()[0]->FieldName(), QString("COMMENT"));
    QCOMPARE(m_grid->Columns()[1]->FieldName(), QString("N"));
    // Visual index 0 maps back to logical 0, so the header's logical and visual orders agree after
    // the move.
    QCOMPARE(header->visualIndex(0), 0);
    QCOMPARE(m_grid->CellText(0, 0), QString("x"));
    // Cell text follows the moved columns: column 1 now shows N.
    QCOMPARE(m_grid->CellText(0, 1), QString("1"));
}

void TestTDBGridPro::editPostedWhenCursorLeavesRow()
{
    openTable({{1, 1, 1, 0, "old"}, {2, 2, 2, 0, "two"}});
    int initEdits = 0;
    m_grid->OnInitEdit = [&](TDBGridPro *) { ++initEdits; };
    QTableView *view = m_grid->View();
    const QModelIndex cell = view->model()->index(0, ColComment);
    view->setCurrentIndex(cell);
    view->edit(cell);
    QCOMPARE(initEdits, 1);
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The editor limits the text to 10 characters before anything is posted.
    QCOMPARE(editor->maxLength(), 10);
    editor->setText("new");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_grid->CellText(0, ColComment), QString("new"));
    // Return closes the editor, but the edit waits in the row, so the stored comment is still
    // "old".
    QVERIFY(m_grid->EditPending());
    QCOMPARE(storedComment(1), QString("old"));
    // The number in the same row goes with the row.
    view->model()->setData(view->model()->index(0, ColP), "3,25");
    QCOMPARE(storedComment(1), QString("old"));

    // Moving to row 1 posts both pending values together and makes record 2 current.
    clickCell(1, ColN);
    QVERIFY(!m_grid->EditPending());
    QCOMPARE(storedComment(1), QString("new"));
    QCOMPARE(m_table->ValueAt(1, m_table->FieldByName("P")->Index()).toDouble(), 3.25);
    QCOMPARE(m_table->RecNo(), 2);
    // No dialog means both values were accepted.
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestTDBGridPro::commitPostsOpenEditor()
{
    openTable({{1, 1, 1, 0, "old"}});
    QTableView *view = m_grid->View();
    const QModelIndex cell = view->model()->index(0, ColComment);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("typed");
    // CommitEdit takes the text from the still-open editor and posts it.
    m_grid->CommitEdit();
    QVERIFY(!m_grid->EditPending());
    QCOMPARE(storedComment(1), QString("typed"));
    // Nothing pending: nothing happens.
    m_grid->CommitEdit();
    QCOMPARE(storedComment(1), QString("typed"));
    // Hiding the grid (another tab shown) posts what was typed.
    view->model()->setData(cell, "hidden");
    QVERIFY(m_grid->EditPending());
    // Hiding the grid posts the pending edit.
    m_grid->hide();
    QVERIFY(!m_grid->EditPending());
    QCOMPARE(storedComment(1), QString("hidden"));
    // A read-only grid opens no editor; a double click is the grid's event.
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->SetReadOnly(true);
    // Read-only mode drops the editable flag from the cells, so a double click cannot start an
    // editor.
    QVERIFY(!(view->model()->flags(cell) & Qt::ItemIsEditable));
    int doubleClicks = 0;
    m_grid->OnDblClick = [&](TDBGridPro *) { ++doubleClicks; };
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The double-click event is sent after a single click, matching the press and release that
    // come before a real double click.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &twice);
    // The grid raises OnDblClick once and opens nothing.
    QCOMPARE(doubleClicks, 1);
    QVERIFY(!m_grid->EditPending());
}

void TestTDBGridPro::refusedValueIsReportedAndRestKept()
{
    openTable({{1, 1, 1, 0, "old"}, {2, 2, 2, 0, ""}});
    QAbstractItemModel *model = m_grid->View()->model();
    m_grid->View()->setCurrentIndex(model->index(0, ColN));
    // A valid comment is kept even when later values in the same row are refused.
    QVERIFY(model->setData(model->index(0, ColComment), "kept"));
    // P holds at most 8 characters before the point.
    QVERIFY(!model->setData(model->index(0, ColP), "123456789"));
    // N takes whole numbers, so "1,5" is refused.
    QVERIFY(!model->setData(model->index(0, ColN), "1,5"));
    // Text in a number field is refused.
    QVERIFY(!model->setData(model->index(0, ColR), "abc"));
    // Each refused value shows its own error dialog, three in all, and the first one names the
    // value.
    QCOMPARE(m_dialogs->shown().size(), 3);
    QVERIFY(m_dialogs->shown().at(0).text.contains("123456789"));
    QCOMPARE(m_dialogs->shown().at(0).icon, DialogService::Icon::Error);
    m_grid->CommitEdit();
    QCOMPARE(storedComment(1), QString("kept"));
    // The refused values leave the shown P and N unchanged.
    QCOMPARE(m_grid->CellText(0, ColP), QString("1,0"));
    QCOMPARE(m_grid->CellText(0, ColN), QString("1"));
    // The largest value that fits is taken.
    QVERIFY(model->setData(model->index(0, ColP), "-1234567,5"));
    m_grid->CommitEdit();
    QCOMPARE(m_table->ValueAt(1, m_table->FieldByName("P")->Index()).toDouble(), -1234567.5);
}

// QTEST_MAIN creates the application object that the grid's widgets need.
QTEST_MAIN(TestTDBGridPro)
#include "tst_tdbgridpro.moc"
