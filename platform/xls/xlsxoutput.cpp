#include "platform/xls/xlsxoutput.h"

#include "platform/files/filewriteerror.h"
#include "platform/xls/tvtexlsworkbook.h"

#include <QFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// libxlsxwriter reports in English on stderr as well as by its result; the operator is told once,
// in Russian, by the error this writer throws, so its own lines are kept off stderr meanwhile.
class QuietStderr
{
public:
    QuietStderr()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (std::FILE *null = std::fopen("/dev/null", "w")) {
            ::dup2(fileno(null), STDERR_FILENO);
            std::fclose(null);
        }
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int m_saved = -1;
};

// The system's reason of a failed call when it left one, else the closest the library's code
// tells.
[[noreturn]] void fail(const QString &path, lxw_error error)
{
    const int reason = error == LXW_ERROR_MEMORY_MALLOC_FAILED ? ENOMEM : errno;
    throwFileWriteError(FileWriteError::Code::Write, path, reason ? reason : EIO);
}

void check(const QString &path, lxw_error error)
{
    if (error != LXW_NO_ERROR)
        fail(path, error);
}

void writeSheet(lxw_worksheet *target, const TvteXLSWorksheet &sheet,
                const std::vector<QByteArray> &texts, const QString &path)
{
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<TvteXLSCell> &cells = sheet.Row(r);
        for (size_t c = 0; c < cells.size(); ++c) {
            const TvteXLSCell &cell = cells[c];
            if (cell.kind == TvteXLSCell::Kind::Number)
                check(path, worksheet_write_number(target, lxw_row_t(r), lxw_col_t(c), cell.number,
                                                   nullptr));
            else if (cell.kind == TvteXLSCell::Kind::Text)
                check(path, worksheet_write_string(target, lxw_row_t(r), lxw_col_t(c),
                                                   texts[cell.text].constData(), nullptr));
        }
    }
}

} // namespace

void writeXlsxWorkbook(const TvteXLSWorkbook &book, const QString &path, const QString &shownPath)
{
    std::vector<QByteArray> texts;
    texts.reserve(size_t(book.Strings().size()));
    for (const QString &text : book.Strings())
        texts.push_back(text.toUtf8());

    const QuietStderr quiet;
    errno = 0;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        fail(shownPath, LXW_ERROR_MEMORY_MALLOC_FAILED);
    try {
        for (int i = 0; i < book.SheetCount(); ++i) {
            const TvteXLSWorksheet &sheet = *book.Sheets(i);
            lxw_worksheet *target =
                workbook_add_worksheet(workbook, sheet.Name().toUtf8().constData());
            if (!target)
                fail(shownPath, LXW_ERROR_PARAMETER_VALIDATION);
            writeSheet(target, sheet, texts, shownPath);
        }
    } catch (...) {
        // Closing is the only way to free the workbook; it writes a file that is then discarded.
        workbook_close(workbook);
        throw;
    }
    check(shownPath, workbook_close(workbook));
}
