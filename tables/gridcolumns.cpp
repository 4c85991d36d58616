/*
 * Defines the columns and display settings of the adhesion and pull-off result grids. Each setup
 * function lists its columns as ColumnDef entries, and addColumns replaces the grid's columns with
 * them inside one BeginUpdate/EndUpdate pair. The function then sets the font, title lines,
 * footers, selection, sort marks, editing and the light designer. The adhesion grid gets 7
 * editable columns. The pull-off grid gets 8 fixed-width columns plus 60 force columns, read-only
 * and movable.
 */
#include "tables/gridcolumns.h"

#include "archive/schema/archivefields.h"
#include "platform/dbgrid/tdbgridpro.h"

namespace {

// One column to add: its field, title text, width, horizontal alignment and cell view.
struct ColumnDef
{
    QString field;
    QString caption;
    int width;
    Qt::Alignment alignment;
    TCellView view;
};

void addColumns(TDBGridPro &grid, const QList<ColumnDef> &defs, bool fixedWidths)
{
    TgpColumns &columns = grid.Columns();
    columns.BeginUpdate();
    // Clearing first makes a second setup call replace the columns instead of appending to them.
    columns.Clear();
    for (const ColumnDef &def : defs) {
        TgpColumn *column = columns.Add(def.field);
        column->SetCaption(def.caption);
        column->SetTitleAlignment(Qt::AlignCenter);
        column->SetWidth(def.width);
        column->SetFixedWidth(fixedWidths);
        // The definition gives only the horizontal alignment; every cell is vertically centred.
        column->SetAlignment(def.alignment | Qt::AlignVCenter);
        column->SetView(def.view);
        column->SetNumericFormat(QStringLiteral("0.0"));
    }
    columns.EndUpdate();
}

TLiteDesigner liteDesigner1()
{
    return TLiteDesigner{QColor(), QColor(0xC0, 0xC0, 0xC0)};
}

} // namespace

// Liberation Sans is tried before Arial, and the SansSerif hint picks a fallback when neither is
// installed.
QFont ResultGridFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void SetupAdhesionGrid(TDBGridPro &grid)
{
    const auto centre = Qt::AlignHCenter;
    const auto plain = TCellView::Plain;
    const auto numeric = TCellView::Numeric;
    addColumns(
        grid,
        {
            {ArchiveField::Number, QStringLiteral("N"), 112, centre, plain},
            {ArchiveField::Date, QStringLiteral("Дата"), 100, centre, plain},
            {ArchiveField::Time, QStringLiteral("Время"), 93, centre, plain},
            {ArchiveField::Force, QStringLiteral("F, кН"), 91, Qt::AlignRight, numeric},
            {ArchiveField::Width, QStringLiteral("R, МПа"), 89, Qt::AlignRight, numeric},
            {ArchiveField::SampleType, QStringLiteral("Тип и размер образца"), 101, centre, plain},
            {ArchiveField::Comment, QStringLiteral("Примечание"), 130, Qt::AlignLeft,
             TCellView::Text},
        },
        false);
    grid.setFont(ResultGridFont());
    grid.SetTitleLines(2);
    grid.SetShowFooters(true);
    grid.SetMultiSelect(true);
    grid.SetColumnsMovable(false);
    grid.SetMultiSortMarks(false);
    grid.SetReadOnly(false);
    grid.SetDesigner(liteDesigner1());
    grid.SetAutoColumnFit(true);
}

void SetupPullOffGrid(TDBGridPro &grid)
{
    const auto centre = Qt::AlignHCenter;
    const auto plain = TCellView::Plain;
    const auto numeric = TCellView::Numeric;
    QList<ColumnDef> defs = {
        {ArchiveField::Number, QStringLiteral("N"), 70, centre, plain},
        {ArchiveField::Date, QStringLiteral("Дата"), 70, centre, plain},
        {ArchiveField::Time, QStringLiteral("Время"), 70, centre, plain},
        {ArchiveField::Force, QStringLiteral("Fср, Усилие, Н"), 70, centre, numeric},
        {ArchiveField::Width, QStringLiteral("Bср, ширина полосы, мм"), 70, centre, numeric},
        {ArchiveField::Adhesion, QStringLiteral("G, Адгезия, Н/см"), 70, centre, numeric},
        {ArchiveField::Interval, QStringLiteral("t, Интервал, сек"), 79, centre, plain},
        {ArchiveField::T, QStringLiteral("Интервал, tсек."), 79, centre, plain},
    };
    // Force columns 1 … 60 follow the eight listed ones, so the first sits at index 8
    // (FirstForceColumn). Each takes its field name as caption until ApplyForceCaptions sets the
    // "Fn, Н" captions.
    for (int n = 1; n <= ForceColumnCount; ++n)
        defs.append({ArchiveField::force(n), ArchiveField::force(n), 70, centre, numeric});
    addColumns(grid, defs, true);
    // The column was just added, so the lookup cannot fail; T stays in the layout but hidden.
    grid.Columns().FindByFieldName(ArchiveField::T)->SetVisible(false);
    grid.setFont(ResultGridFont());
    grid.SetTitleLines(2);
    grid.SetShowFooters(false);
    grid.SetMultiSelect(true);
    grid.SetColumnsMovable(true);
    grid.SetMultiSortMarks(true);
    grid.SetReadOnly(true);
    grid.SetDesigner(liteDesigner1());
}
