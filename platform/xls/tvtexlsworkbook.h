#pragma once

// Workbook and worksheets as cells in memory, for the writer to save. Texts are kept once per
// workbook (the shared string table of the saved file); a cell holds a number, a text or nothing.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TvteXLSWorkbook;

// One cell: nothing, a number, or the index of a text in the workbook's strings.
struct TvteXLSCell
{
    enum class Kind : quint8
    {
        Empty,
        Number,
        Text
    };
    Kind kind = Kind::Empty;
    quint32 text = 0;
    double number = 0;
};

// The largest sheet any format the writer saves can take (.xlsx), and the longest text of a cell.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;
inline constexpr int kMaxCellText = 32767;
inline constexpr int kMaxSheetName = 31;

// A sheet name the workbook formats accept: 1 to 31 characters, none of : \ / ? * [ ], not
// starting or ending with an apostrophe.
bool isValidSheetName(const QString &name);

class TvteXLSWorksheet
{
public:
    // The cell at (column, row), both from 0, as a target for a value.
    class Range
    {
    public:
        void SetValue(double number);
        void SetValue(int number) { SetValue(double(number)); }
        // An empty text leaves the cell empty; CR LF becomes LF.
        void SetValue(const QString &text);
        // A number, a text, or (invalid or null) nothing.
        void SetValue(const QVariant &value);
        void Clear();

    private:
        friend class TvteXLSWorksheet;
        Range(TvteXLSWorksheet *sheet, int column, int row)
            : m_sheet(sheet), m_column(column), m_row(row)
        {}
        TvteXLSCell &cell();

        TvteXLSWorksheet *m_sheet;
        int m_column;
        int m_row;
    };

    const QString &Name() const { return m_name; }
    // Keeps the first 31 characters, blanks around them removed. Throws AppError for a name
    // that is empty then or has a character no sheet name may have; the name stays as it was.
    void SetName(const QString &name);

    // Throws AppError for a cell outside the largest sheet.
    Range Cells(int column, int row);

    // What the sheet holds: rows 0 … RowCount() - 1; a row may be shorter than ColumnCount().
    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columns; }
    const std::vector<TvteXLSCell> &Row(int row) const { return m_rows[size_t(row)]; }
    const TvteXLSWorkbook &Workbook() const { return *m_book; }

    // The width of the column in characters of the default font's digits; 0 keeps the reader's
    // default. Throws AppError for a column outside the largest sheet or a width over 255.
    void SetColumnWidth(int column, double characters);
    // The widths set, by column; columns past the end keep the default.
    const std::vector<double> &ColumnWidths() const { return m_widths; }

private:
    friend class TvteXLSWorkbook;
    TvteXLSWorksheet(TvteXLSWorkbook *book, QString name) : m_book(book), m_name(std::move(name)) {}

    TvteXLSWorkbook *m_book;
    QString m_name;
    std::vector<std::vector<TvteXLSCell>> m_rows;
    int m_columns = 0;
    std::vector<double> m_widths;
};

class TvteXLSWorkbook
{
public:
    TvteXLSWorkbook();
    ~TvteXLSWorkbook();
    TvteXLSWorkbook(const TvteXLSWorkbook &) = delete;
    TvteXLSWorkbook &operator=(const TvteXLSWorkbook &) = delete;

    // A new sheet at the end, named "Sheet" followed by its number (Sheet1 first).
    TvteXLSWorksheet *AddSheet();
    int SheetCount() const { return int(m_sheets.size()); }
    TvteXLSWorksheet *Sheets(int index) const { return m_sheets[size_t(index)].get(); }

    // The texts of the cells, each once, in the order first set.
    const QStringList &Strings() const { return m_strings; }
    // How many cells hold a text.
    qint64 TextCellCount() const;

private:
    friend class TvteXLSWorksheet;
    quint32 intern(const QString &text);

    std::vector<std::unique_ptr<TvteXLSWorksheet>> m_sheets;
    QStringList m_strings;
    QHash<QString, quint32> m_stringIndex;
};
