/*
 * Tests a shown grid built by GridFixture, which init and cleanup set up afresh around each test
 * function. Each test opens a table of rows and then acts through keys, the item delegate, the
 * model's setData, or direct table changes. It then checks both the view and the table. One test
 * counts which model notices each kind of table change gives. The last test checks that bulk reads
 * through VisibleRecords and ValueAt emit no table signal and move neither the record nor the
 * grid's current row and selection.
 */
#include "platform/dbgrid/griddelegate.h"
#include "tests/platform/dbgrid/gridfixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

// The grid following its table (change notices, reading without the cursor) and the user's keys,
// typed numbers and cut texts.
class TestGridRows : public QObject, protected GridFixture
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each test function and each data row, so every row gets
    // its own table file and grid.
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void arrowKeysMoveTheHighlightedRow();
    void cutTextShowsWholeInTooltip();
    void typedNumbersReadAlikeInEveryLocale_data();
    void typedNumbersReadAlikeInEveryLocale();
    void tableChangesReachModelAsTheyAre_data();
    void tableChangesReachModelAsTheyAre();
    void readerLeavesCursorAndSelectionAlone();
};

void TestGridRows::arrowKeysMoveTheHighlightedRow()
{
    QList<Row> rows;
    // 500 rows are far more than a 300-pixel-high grid shows, so Ctrl+End must scroll.
    for (int n = 1; n <= 500; ++n)
        rows.append({n, double(n), 1, 0, ""});
    openTable(rows);
    int selectionChanges = 0;
    m_grid->OnSelectionChange = [&](TDBGridPro *) { ++selectionChanges; };
    QTableView *view = m_grid->View();
    // The click gives the view focus and makes row 0 current and selected.
    clickCell(0, ColN);
    const auto highlighted = [&] {
        QList<int> shown;
        for (const QModelIndex &index : view->selectionModel()->selectedRows())
            shown << index.row();
        return shown;
    };
    QCOMPARE(highlighted(), QList<int>({0}));
    // The count starts over here, so only the two key presses count below.
    selectionChanges = 0;
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(highlighted(), QList<int>({2}));
    // With no sort or filter, grid row 2 is record 3, since record numbers start at 1.
    QCOMPARE(m_table->RecNo(), 3);
    QCOMPARE(m_grid->SelectedCount(), 1);
    QCOMPARE(m_grid->SelectedRow(0).recNo, 3);
    // At least one change notice per key press; extra ones are allowed.
    QVERIFY(selectionChanges >= 2);

    // Ctrl+End: the last row highlighted and shown whole at the bottom.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Lets the scroll caused by Ctrl+End finish before positions are read.
    QCoreApplication::processEvents();
    QCOMPARE(highlighted(), QList<int>({499}));
    QCOMPARE(m_table->RecNo(), 500);
    const QRect last = view->visualRect(view->model()->index(499, ColN));
    QVERIFY(view->viewport()->rect().contains(last));
    const int top = view->rowAt(0);
    // The top visible row starts exactly at y 0, so no row is shown in part at the top.
    QCOMPARE(view->visualRect(view->model()->index(top, ColN)).top(), 0);
}

void TestGridRows::cutTextShowsWholeInTooltip()
{
    openTable({{1, 1, 1, 0, "абвгдежзик"}, {2, 2, 2, 0, "a"}});
    // 30 pixels cannot hold the ten letters of row 0, while row 1's "a" fits.
    m_grid->Columns()[ColComment]->SetWidth(30);
    QTableView *view = m_grid->View();
    auto *delegate = qobject_cast<GridDelegate *>(view->itemDelegate());
    QVERIFY(delegate);
    const auto cut = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(view->model()->index(row, ColComment));
        // cutText gives the whole text when the cell cuts it, and an empty string when the text
        // fits.
        return delegate->cutText(option, view->model()->index(row, ColComment));
    };
    QCOMPARE(cut(0), QString("абвгдежзик"));
    QCOMPARE(cut(1), QString());

    // Hovering the cut cell shows the whole text.
    const QRect cell = view->visualRect(view->model()->index(0, ColComment));
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    // The tooltip appears through the event loop, so QTRY_VERIFY waits for it.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("абвгдежзик"));

    m_grid->Columns()[ColComment]->SetWidth(300);
    // Once the column is wide enough, the same cell is no longer cut.
    QCOMPARE(cut(0), QString());
}

void TestGridRows::typedNumbersReadAlikeInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored"); // NaN: refused
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QLocale &locale : {english, russian, german}) {
        const QString name = locale.name();
        // In every locale both "1,500" and "1.500" store 1.5. Either sign is read as the decimal
        // separator, never as grouping.
        QTest::newRow(qPrintable(name + " 1,500")) << locale << "1,500" << 1.5;
        QTest::newRow(qPrintable(name + " 1.500")) << locale << "1.500" << 1.5;
        // A text with both separators, or with an inner space, is refused whatever the locale.
        QTest::newRow(qPrintable(name + " 1,500.5")) << locale << "1,500.5" << qQNaN();
        QTest::newRow(qPrintable(name + " 1 500")) << locale << "1 500" << qQNaN();
    }
}

void TestGridRows::typedNumbersReadAlikeInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    // This is set before openTable; tearDown puts the system locale back.
    QLocale::setDefault(locale);
    openTable({{1, 7, 1, 0, ""}});
    QAbstractItemModel *model = m_grid->View()->model();
    const bool taken = model->setData(model->index(0, ColP), typed);
    // The edit is committed to the record before record 1 is read back from the table.
    m_grid->CommitEdit();
    const double p = m_table->ValueAt(1, m_table->FieldByName("P")->Index()).toDouble();
    if (qIsNaN(stored)) {
        QVERIFY(!taken);
        // A refused text leaves P at 7 and brings up exactly one message through the scripted
        // dialog service.
        QCOMPARE(p, 7.0);
        QCOMPARE(m_dialogs->shown().size(), 1);
    } else {
        QVERIFY(taken);
        QCOMPARE(p, stored);
    }
}

void TestGridRows::tableChangesReachModelAsTheyAre_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("inserted"); // first row, count of each insertion
    QTest::addColumn<int>("removed");         // rows removed
    QTest::addColumn<int>("changed");         // dataChanged notices
    QTest::addColumn<int>("resets");
    // {4, 3} means one insertion of three rows starting at row 4. The plain "append" row replaces
    // it below.
    QTest::newRow("three appended") << "append" << QList<int>{4, 3} << 0 << 0 << 0;
    QTest::newRow("three appended in one update") << "bulk" << QList<int>{4, 3} << 0 << 0 << 0;
    QTest::newRow("one row edited") << "edit" << QList<int>{} << 0 << 1 << 0;
    QTest::newRow("two rows deleted in one update") << "delete" << QList<int>{} << 2 << 0 << 0;
    QTest::newRow("filter") << "filter" << QList<int>{} << 0 << 0 << 1;
    QTest::newRow("mixed update") << "mixed" << QList<int>{} << 0 << 0 << 1;
}

void TestGridRows::tableChangesReachModelAsTheyAre()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, inserted);
    QFETCH(int, removed);
    QFETCH(int, changed);
    QFETCH(int, resets);
    openTable({{1, 1, 1, 0, ""}, {2, 2, 2, 0, ""}, {3, 3, 3, 0, ""}, {4, 4, 4, 0, ""}});
    QAbstractItemModel *model = m_grid->View()->model();
    QSignalSpy insertSpy(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removeSpy(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changeSpy(model, &QAbstractItemModel::dataChanged);
    QSignalSpy resetSpy(model, &QAbstractItemModel::modelReset);
    QSignalSpy tableInserts(m_table.get(), &TDbf::rowsInserted);
    const auto append = [&](int n) {
        m_table->Append();
        m_table->FieldByName("N")->SetAsInteger(n);
        m_table->Post();
    };
    if (change == "append" || change == "bulk") {
        if (change == "bulk")
            m_table->BeginUpdate();
        for (int n : {5, 6, 7})
            append(n);
        if (change == "bulk") {
            // While the update is open, the table emits no rowsInserted at all; the rows reach the
            // model only after EndUpdate.
            QCOMPARE(tableInserts.count(), 0);
            m_table->EndUpdate();
        }
    } else if (change == "edit") {
        QVERIFY(m_table->GoToRecord(2));
        m_table->Edit();
        m_table->FieldByName("COMMENT")->SetAsString("x");
        m_table->Post();
    } else if (change == "delete") {
        // bulk is held until the end of this branch; the data row counts both deletions as one
        // update.
        const TDbfUpdate bulk(*m_table);
        for (int recNo : {3, 1}) {
            QVERIFY(m_table->GoToRecord(recNo));
            m_table->Delete();
        }
    } else if (change == "filter") {
        // All four rows have NB_TYPE 0, so the filter removes nothing, yet the model expects one
        // reset rather than row notices.
        m_table->SetFilter("NB_TYPE=0");
    } else if (change == "mixed") {
        const TDbfUpdate bulk(*m_table);
        // An insertion and a deletion in one update are expected to give one reset, and no
        // insertion or removal notice.
        append(5);
        m_table->First();
        m_table->Delete();
    }
    QList<int> insertions;
    for (const QList<QVariant> &args : insertSpy)
        insertions << args.at(1).toInt() << args.at(2).toInt() - args.at(1).toInt() + 1;
    // Three rows appended one by one are three insertions of one row each, unless gathered.
    if (change == "append")
        inserted = {4, 1, 5, 1, 6, 1};
    QCOMPARE(insertions, inserted);
    int removedRows = 0;
    for (const QList<QVariant> &args : removeSpy)
        removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
    QCOMPARE(removedRows, removed);
    QCOMPARE(changeSpy.count(), changed);
    QCOMPARE(resetSpy.count(), resets);
    // Whatever the notices were, the grid shows what the table holds.
    QCOMPARE(model->rowCount(), m_table->ExactRecordCount());
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(m_grid->CellText(row, ColN).toInt(),
                 m_table->ValueAt(m_table->RecordAt(row), 0).toInt());
}

void TestGridRows::readerLeavesCursorAndSelectionAlone()
{
    QList<Row> rows;
    // NB_TYPE is n % 2, so the filter below keeps the 150 odd records. P repeats its values every
    // 101 records.
    for (int n = 1; n <= 300; ++n)
        rows.append({n, double((n * 37) % 101), n / 10.0, n % 2, QString::number(n)});
    openTable(rows);
    m_table->SetFilter("NB_TYPE=1");
    m_table->AddIndex("tab1", "P", true);
    m_table->SetIndexName("tab1");
    // Record 151 is odd, so it passes the filter and can become the current record.
    QVERIFY(m_table->GoToRecord(151));
    m_grid->SelectRecord(7);
    m_grid->SelectRecord(9);
    QCoreApplication::processEvents();
    const int currentRow = m_grid->View()->currentIndex().row();
    const QModelIndexList selected = m_grid->View()->selectionModel()->selectedRows();

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Spies go only on signals TDbf itself declares, not on inherited ones; the test expects five
    // of them.
    for (int i = 0; i < m_table->metaObject()->methodCount(); ++i) {
        const QMetaMethod method = m_table->metaObject()->method(i);
        if (method.methodType() == QMetaMethod::Signal &&
            method.enclosingMetaObject() == &TDbf::staticMetaObject)
            spies.push_back(std::make_unique<QSignalSpy>(m_table.get(), method));
    }
    const QList<int> records = m_table->VisibleRecords();
    QCOMPARE(records.size(), 150);
    // A start above any P, which (n * 37) % 101 keeps at 100 or less.
    double previous = 1e9;
    for (int recNo : records) {
        const double p = m_table->ValueAt(recNo, 1).toDouble();
        // In the order VisibleRecords gives under the "tab1" index, P must never rise.
        QVERIFY(p <= previous);
        previous = p;
        for (int field = 0; field < m_table->FieldCount(); ++field)
            m_table->ValueAt(recNo, field);
    }
    // Delivers any queued signals before the spies are counted.
    QCoreApplication::processEvents();
    QCOMPARE(int(spies.size()), 5);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(m_table->RecNo(), 151);
    QCOMPARE(m_grid->View()->currentIndex().row(), currentRow);
    QCOMPARE(m_grid->View()->selectionModel()->selectedRows(), selected);
    QCOMPARE(m_grid->SelectedCount(), 2);
}

QTEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
