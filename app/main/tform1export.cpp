// "Экспорт в Excel" in the main window: the save dialog, the grids' sort cleared so that the rows
// go out in the table's natural order, and the completion message.

#include "app/main/tform1.h"

#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "export/workbookexport.h"
#include "platform/dbf/tdbf.h"
#include "platform/xls/tvtexlsworkbook.h"
#include "tables/gridcolumns.h"
#include "tables/gridlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// The old format first, chosen when the dialog opens; the second filter is the current format.
const QString WorkbookFilters = QStringLiteral("Книга Excel (*.xls);;Книга Excel 2007 (*.xlsx)");

bool replaceConfirmed(const QString &path)
{
    return DialogService::instance().messageBox(
               QStringLiteral("Файл %1 уже существует.\nЗаменить его?")
                   .arg(QDir::toNativeSeparators(path)),
               ApplicationTitle, DialogService::Icon::Question,
               DialogService::Buttons::YesNo) == DialogService::Button::Yes;
}

} // namespace

void TForm1::exp2excel()
{
    exportTab(ArchiveTab::PullOff);
}

void TForm1::exp2excel1()
{
    exportTab(ArchiveTab::Adhesion);
}

std::optional<WorkbookTarget> TForm1::askWorkbookTarget()
{
    SaveDialog1.fileName.clear();
    SaveDialog1.filter = WorkbookFilters;
    SaveDialog1.defaultSuffix = workbookSuffix(WorkbookFormat::Xls);
    SaveDialog1.confirmOverwrite = true;
    const std::optional<DialogService::FileChoice> choice =
        DialogService::instance().saveFileChoice(SaveDialog1);
    if (!choice || choice->path.isEmpty())
        return std::nullopt;
    const WorkbookTarget target = workbookTarget(
        choice->path, choice->filterIndex == 1 ? WorkbookFormat::Xlsx : WorkbookFormat::Xls);
    // The dialog asked about the name as chosen; a name given its extension only here is asked
    // about now.
    if (target.path != choice->path && QFileInfo::exists(target.path) &&
        !replaceConfirmed(target.path))
        return std::nullopt;
    return target;
}

void TForm1::exportTab(ArchiveTab tab)
{
    if (!Dbf1->Active())
        return;
    const std::optional<WorkbookTarget> target = askWorkbookTarget();
    if (!target)
        return;
    const bool writesRows = exportWritesRows(tab, DeviceTypeCode);
    if (writesRows) {
        // Refused before the order changes: a refused export changes nothing.
        checkWorkbookRows(Dbf1->RecordCount(), target->format);
        ClearGridSort(*DBGridPro1, *Dbf1, AdhesionSortTag);
        ClearGridSort(*DBGridPro2, *Dbf1, PullOffSortTag);
    }
    // The rows in the order the cleared sort left.
    const TabRows rows = shownTabRows(*Dbf1, tab, DeviceTypeCode);
    TvteXLSWorkbook book;
    buildExportWorkbook(*Dbf1, rows, book);
    // The table is left where a walk over the exported rows ends: on the last one, at its end.
    if (writesRows && !Dbf1->IsEmpty())
        Dbf1->Last();
    TvteExcelWriter().Save(book, target->path, target->format);
    DialogService::instance().messageBox(exportCompletionText(target->path), ExportCaption,
                                         DialogService::Icon::Information,
                                         DialogService::Buttons::Ok);
}
