#include "platform/xls/tvteexcelwriter.h"

#include "platform/xls/biff8.h"
#include "platform/xls/compounddocument.h"
#include "platform/xls/replacingfile.h"
#include "platform/xls/xlsxoutput.h"

void TvteExcelWriter::Save(const TvteXLSWorkbook &book, const QString &fileName,
                           WorkbookFormat format)
{
    if (format == WorkbookFormat::Xls)
        checkBiff8Limits(book);
    ReplacingFile file(fileName);
    if (format == WorkbookFormat::Xls) {
        CompoundDocument document(file.handle(), fileName, "Workbook");
        writeBiff8Workbook(book,
                           [&](const char *data, qsizetype size) { document.write(data, size); });
        document.close();
    } else {
        file.closeHandle();
        writeXlsxWorkbook(book, file.temporaryPath(), fileName);
    }
    file.commit();
}
