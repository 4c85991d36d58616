/*
 * Holds the workbook's cells in memory for the writers. Each sheet keeps its rows as vectors of
 * cells that grow on demand, and m_columns records the widest row ever reached. A text cell holds
 * an index into one workbook-wide string list, which intern() fills without duplicates. Only
 * setting a value creates cells. Clear() empties an existing cell in place and never shrinks the
 * row count or removes the text from Strings().
 */
#include "platform/xls/tvtexlsworkbook.h"

#include "platform/shared/apperror.h"
#include "platform/shared/numbers.h"

bool isValidSheetName(const QString &name)
{
    // Only an apostrophe at either end is refused; one inside the name is allowed.
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty() || name.size() > kMaxSheetName || name.startsWith(QLatin1Char('\'')) ||
        name.endsWith(QLatin1Char('\'')))
        return false;
    // Controls and the noncharacters U+FFFE, U+FFFF have no place in a name an XML part holds.
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() >= 0xFFFE)
            return false;
    return true;
}

void TvteXLSWorksheet::SetName(const QString &name)
{
    // Trimming both before and after the cut: "  Data  " becomes "Data", and a 40-character name
    // keeps 31 characters, fewer if a blank lands at the cut.
    const QString kept = name.trimmed().left(kMaxSheetName).trimmed();
    if (!isValidSheetName(kept))
        throw AppError(QStringLiteral("Недопустимое имя листа «%1»").arg(name));
    // Names are compared without regard to case, and the sheet itself is skipped, so it can be
    // renamed to its own name in another case.
    for (int i = 0; i < m_book->SheetCount(); ++i) {
        const TvteXLSWorksheet *other = m_book->Sheets(i);
        if (other != this && other->Name().compare(kept, Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("Лист с именем «%1» уже есть в книге").arg(kept));
    }
    m_name = kept;
}

TvteXLSWorksheet::Range TvteXLSWorksheet::Cells(int column, int row)
{
    // These are the .xlsx bounds; the .xls limits are checked only when saving.
    if (column < 0 || column >= kXlsxMaxColumns || row < 0 || row >= kXlsxMaxRows)
        throw AppError(
            QStringLiteral("Ячейка (%1, %2) вне пределов листа книги").arg(column).arg(row));
    return Range(this, column, row);
}

void TvteXLSWorksheet::SetColumnWidth(int column, double characters)
{
    // The negated test also refuses NaN, which fails both comparisons.
    if (column < 0 || column >= kXlsxMaxColumns || !(characters >= 0 && characters <= 255))
        throw AppError(QStringLiteral("Ширина %1 столбца %2 вне пределов листа книги")
                           .arg(characters)
                           .arg(column));
    // Skipped columns get 0, which keeps the reader's default width.
    if (size_t(column) >= m_widths.size())
        m_widths.resize(size_t(column) + 1);
    m_widths[size_t(column)] = characters;
}

TvteXLSCell &TvteXLSWorksheet::Range::cell()
{
    auto &rows = m_sheet->m_rows;
    // Setting (2, 5) on an empty sheet makes 6 rows, gives row 5 three cells and sets ColumnCount
    // to 3.
    if (size_t(m_row) >= rows.size())
        rows.resize(size_t(m_row) + 1);
    std::vector<TvteXLSCell> &cells = rows[size_t(m_row)];
    // Rows are mostly as wide as the ones before them.
    if (cells.empty())
        cells.reserve(size_t(std::max(m_sheet->m_columns, m_column + 1)));
    if (size_t(m_column) >= cells.size())
        cells.resize(size_t(m_column) + 1);
    // m_columns only grows; clearing cells never lowers it.
    m_sheet->m_columns = std::max(m_sheet->m_columns, m_column + 1);
    return cells[size_t(m_column)];
}

void TvteXLSWorksheet::Range::SetValue(double number)
{
    TvteXLSCell &c = cell();
    c.kind = TvteXLSCell::Kind::Number;
    c.number = number;
}

void TvteXLSWorksheet::Range::SetValue(const QString &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    QString kept = text;
    kept.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CR LF is replaced before the length check, so the limit applies to the stored text. A
    // rejected text throws before any cell is created.
    if (kept.size() > kMaxCellText)
        throw AppError(QStringLiteral("Текст ячейки длиннее %1 знаков").arg(kMaxCellText));
    const quint32 index = m_sheet->m_book->intern(kept);
    TvteXLSCell &c = cell();
    c.kind = TvteXLSCell::Kind::Text;
    c.text = index;
}

void TvteXLSWorksheet::Range::SetValue(const QVariant &value)
{
    // An invalid QVariant also counts as null here and clears the cell.
    if (value.isNull()) {
        Clear();
        return;
    }
    if (isNumeric(value))
        SetValue(value.toDouble());
    else
        SetValue(value.toString());
}

void TvteXLSWorksheet::Range::Clear()
{
    auto &rows = m_sheet->m_rows;
    // A cell past the row's end is already empty, so nothing is grown.
    if (size_t(m_row) < rows.size() && size_t(m_column) < rows[size_t(m_row)].size())
        rows[size_t(m_row)][size_t(m_column)] = TvteXLSCell();
}

TvteXLSWorkbook::TvteXLSWorkbook() = default;
TvteXLSWorkbook::~TvteXLSWorkbook() = default;

TvteXLSWorksheet *TvteXLSWorkbook::AddSheet()
{
    // The name comes from the count, so the third sheet added is "Sheet3".
    const QString name = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1);
    m_sheets.push_back(std::unique_ptr<TvteXLSWorksheet>(new TvteXLSWorksheet(this, name)));
    return m_sheets.back().get();
}

// Setting "a", "b", "a" gives indexes 0, 1, 0 and stores only "a" and "b".
quint32 TvteXLSWorkbook::intern(const QString &text)
{
    const auto found = m_stringIndex.constFind(text);
    if (found != m_stringIndex.constEnd())
        return *found;
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

// Every text cell counts, including repeats of the same text; cleared cells are Empty and do not
// count.
qint64 TvteXLSWorkbook::TextCellCount() const
{
    qint64 count = 0;
    for (const auto &sheet : m_sheets)
        for (int r = 0; r < sheet->RowCount(); ++r)
            for (const TvteXLSCell &c : sheet->Row(r))
                count += c.kind == TvteXLSCell::Kind::Text;
    return count;
}
