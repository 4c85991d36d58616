#include "platform/xls/xlsxoutput.h"

#include "platform/files/atomicfile.h"
#include "platform/files/filewriteerror.h"
#include "platform/xls/tvtexlsworkbook.h"
#include "platform/xls/xlsxparts.h"
#include "platform/xls/xlsxsheetxml.h"
#include "platform/xls/xlsxtheme.h"
#include "platform/xls/zipwriter.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

namespace {

// Level 3 deflates a sheet of measurements several times faster than zlib's default level 6
// and into fewer bytes (13.1 against 14.4 MB for 50,000 rows of 67 columns); levels 1 and 2 are
// faster still but a third larger.
constexpr int kDeflateLevel = 3;
constexpr uint64_t k4GiB = uint64_t(1) << 32;

void writeXlsxPackage(const TvteXLSWorkbook &book, AtomicFile &file)
{
    const QDateTime created = QDateTime::currentDateTimeUtc();
    // A workbook has at least one sheet: one without any is saved with an empty "Sheet1".
    TvteXLSWorkbook placeholder;
    std::vector<const TvteXLSWorksheet *> sheets;
    for (int i = 0; i < book.SheetCount(); ++i)
        sheets.push_back(book.Sheets(i));
    if (sheets.empty())
        sheets.push_back(placeholder.AddSheet());
    QStringList names;
    for (const TvteXLSWorksheet *sheet : sheets)
        names << sheet->Name();
    const int count = int(sheets.size());

    ZipWriter zip(file, kDeflateLevel);
    zip.addEntry("[Content_Types].xml", xlsxContentTypes(count));
    zip.addEntry("_rels/.rels", xlsxPackageRelationships());
    zip.addEntry("xl/_rels/workbook.xml.rels", xlsxWorkbookRelationships(count));
    const std::vector<QByteArray> textCells = xlsxTextCells(book.Strings());
    const auto toZip = [&](const char *data, size_t size) { zip.write(data, size); };
    for (int i = 0; i < count; ++i) {
        const XlsxSheetXml sheet(*sheets[size_t(i)], textCells);
        zip.beginEntry("xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml",
                       sheet.sizeBound() >= k4GiB);
        sheet.write(i == 0, toZip);
        zip.endEntry();
    }
    zip.addEntry("xl/workbook.xml", xlsxWorkbook(names));
    zip.addEntry("xl/theme/theme1.xml", QByteArray(kXlsxTheme));
    zip.addEntry("xl/styles.xml", xlsxStyles());
    zip.addEntry("docProps/core.xml", xlsxCoreProperties(created));
    zip.addEntry("docProps/app.xml", xlsxAppProperties(names));
    zip.finish();
}

} // namespace

void writeXlsxWorkbook(const TvteXLSWorkbook &book, AtomicFile &file)
{
    // Memory or threads running out is a failed write like any other.
    try {
        writeXlsxPackage(book, file);
    } catch (const std::bad_alloc &) {
        throwFileWriteError(FileWriteError::Code::Write, file.target(), ENOMEM);
    } catch (const std::system_error &error) {
        throwFileWriteError(FileWriteError::Code::Write, file.target(), error.code().value());
    }
}
