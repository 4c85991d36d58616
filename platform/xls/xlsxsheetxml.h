#pragma once

// A worksheet's XML part (xl/worksheets/sheetN.xml) of an .xlsx workbook: the cells row by row,
// numbers with 16 significant digits, texts inline in the cell (no shared string table), so the
// part is written in one pass without holding it in memory.

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TvteXLSWorksheet;

// Appends UTF-8 text as XML character data: & < > as entities, and what XML cannot hold (controls
// other than tab and line feed, the noncharacters U+FFFE and U+FFFF) as the _xHHHH_ escapes
// spreadsheet readers decode.
void appendXlsxEscaped(QByteArray &out, const QByteArray &utf8);

// The workbook's texts as the tail of a text cell (after the cell's reference), each escaped
// once for all its cells; indexed as TvteXLSWorkbook::Strings().
std::vector<QByteArray> xlsxTextCells(const QStringList &texts);

class XlsxSheetXml
{
public:
    // textCells as xlsxTextCells gives them for the sheet's workbook.
    XlsxSheetXml(const TvteXLSWorksheet &sheet, const std::vector<QByteArray> &textCells);

    // No part is longer than this.
    uint64_t sizeBound() const { return m_sizeBound; }
    // Passes the part to write in pieces of about a megabyte. selected: the sheet shown when the
    // workbook opens.
    void write(bool selected, const std::function<void(const char *, size_t)> &write) const;

private:
    QByteArray dimension() const;

    const TvteXLSWorksheet &m_sheet;
    const std::vector<QByteArray> &m_textCells;
    // The cells that hold something lie in these rows and columns; first > last when none does.
    int m_firstRow = 0, m_lastRow = -1, m_firstColumn = 0, m_lastColumn = -1;
    uint64_t m_sizeBound = 0;
};
