/*
 * Routes a save to the writer for the chosen format and commits the AtomicFile only after that
 * writer finishes. For .xls, the BIFF8 limits are checked before any file exists. The BIFF8 stream
 * is then written through a CompoundDocument into the file's stream, and the document is closed.
 * For .xlsx, the file goes to the zip writer. An exception at any step skips commit().
 */
#include "platform/xls/tvteexcelwriter.h"

#include "platform/files/atomicfile.h"
#include "platform/xls/biff8.h"
#include "platform/xls/compounddocument.h"
#include "platform/xls/tvtexlsworkbook.h"
#include "platform/xls/xlsxoutput.h"

// For example, 65536 rows for Xls and 1048576 for Xlsx.
int workbookMaxRows(WorkbookFormat format)
{
    return format == WorkbookFormat::Xls ? kXlsMaxRows : kXlsxMaxRows;
}

namespace {

// The workbook's file: a file that cannot be made is reported as the workbook export always
// has, "StgCreateDocFile error N" with the system's error number.
std::unique_ptr<AtomicFile> createWorkbookFile(const QString &fileName)
{
    try {
        return std::make_unique<AtomicFile>(fileName);
    } catch (const FileWriteError &error) {
        // Only the message text changes; the code, path and system error are kept.
        throw FileWriteError(error.code(), error.path(), error.systemError(),
                             QStringLiteral("StgCreateDocFile error %1").arg(error.systemError()));
    }
}

} // namespace

void TvteExcelWriter::Save(const TvteXLSWorkbook &book, const QString &fileName,
                           WorkbookFormat format)
{
    if (format == WorkbookFormat::Xls)
        checkBiff8Limits(book);
    const std::unique_ptr<AtomicFile> file = createWorkbookFile(fileName);
    if (format == WorkbookFormat::Xls) {
        CompoundDocument document(file->stream(), fileName, "Workbook");
        writeBiff8Workbook(book,
                           [&](const char *data, qsizetype size) { document.write(data, size); });
        // The directory and allocation tables exist only after close(), and the document's scope
        // ends before commit(), so libgsf's objects are released first.
        document.close();
    } else {
        writeXlsxWorkbook(book, *file);
    }
    file->commit();
}
