/*
 * Builds and tears down the grid test bench. setUp sets a Russian default locale and creates the
 * dialog service, the temporary directory, the table object and a grid of four columns. openTable
 * then creates the table file in that directory, appends the given rows, moves to the first
 * record, binds the grid and shows it. tearDown destroys the grid before the table it shows and
 * restores the system locale. The click helpers aim at header and cell positions of the shown
 * grid.
 */
#include "tests/platform/dbgrid/gridfixture.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {
// Field order here fixes the field indexes used by ValueAt: N is 0 and P is 1. NB_TYPE is stored
// but gets no grid column.
const QList<TFieldDef> Fields = {
    {"N", TFieldType::ftInteger, 0, {}},       {"P", TFieldType::ftFloat, 0, {}},
    {"R", TFieldType::ftFloat, 0, {}},         {"NB_TYPE", TFieldType::ftSmallint, 0, {}},
    {"COMMENT", TFieldType::ftString, 10, {}},
};
} // namespace

void GridFixture::setUp()
{
    // A locale with a decimal comma, which the tests' expected cell texts such as "12,4" assume.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_dialogs = std::make_unique<ScriptedDialogService>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_table = std::make_unique<TDbf>();
    m_grid = std::make_unique<TDBGridPro>();
    // This order must match the Column enum, since ColN, ColP, ColR and ColComment index these
    // columns.
    for (const char *field : {"N", "P", "R", "COMMENT"}) {
        TgpColumn *column = m_grid->Columns().Add(QString::fromLatin1(field));
        column->SetCaption(QString::fromLatin1(field));
        column->SetWidth(80);
    }
    // Only P gets the numeric view; the other columns keep the default view.
    m_grid->Columns()[ColP]->SetView(TCellView::Numeric);
    m_grid->SetBookmarkFields("P;R");
    m_grid->SetMultiSelect(true);
    m_grid->SetTitleLines(2);
    m_grid->resize(500, 300);
}

void GridFixture::tearDown()
{
    // The grid goes first because it was bound to m_table by SetDataSet.
    m_grid.reset();
    m_table.reset();
    m_dialogs.reset();
    // Undoes the Russian default and any locale a test row set itself, so the next test starts
    // from the system locale.
    QLocale::setDefault(QLocale::system());
}

void GridFixture::openTable(const QList<Row> &rows)
{
    m_table->SetFilePath(m_dir->path());
    m_table->SetTableName("grid.db");
    m_table->SetFieldDefs(Fields);
    m_table->CreateTable();
    m_table->Open();
    for (const Row &row : rows) {
        m_table->Append();
        m_table->FieldByName("N")->SetAsInteger(row.n);
        m_table->FieldByName("P")->SetAsFloat(row.p);
        m_table->FieldByName("R")->SetAsFloat(row.r);
        m_table->FieldByName("NB_TYPE")->SetAsInteger(row.type);
        m_table->FieldByName("COMMENT")->SetAsString(row.comment);
        m_table->Post();
    }
    m_table->First();
    m_grid->SetDataSet(m_table.get());
    m_grid->show();
    // QVERIFY returns from this helper only, so a failure here is reported but the calling test
    // goes on.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void GridFixture::clickTitle(int column, Qt::KeyboardModifiers modifiers)
{
    QHeaderView *header = m_grid->View()->horizontalHeader();
    // The middle of the section, in header viewport coordinates, which stay correct when the
    // header is scrolled.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

void GridFixture::clickCell(int row, int column, Qt::KeyboardModifiers modifiers)
{
    QTableView *view = m_grid->View();
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

QList<int> GridFixture::shownN()
{
    QList<int> numbers;
    for (int row = 0; row < m_grid->View()->model()->rowCount(); ++row)
        numbers << m_grid->CellText(row, ColN).toInt();
    return numbers;
}

QString GridFixture::storedComment(int recNo)
{
    // recNo is a record number, not a grid row. The value is trimmed, so surrounding spaces in the
    // fixed-width field do not count.
    return m_table->ValueAt(recNo, m_table->FieldByName("COMMENT")->Index()).toString().trimmed();
}
