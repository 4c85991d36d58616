// The archive's life cycle in the main window: create from the instrument, open, append a new
// download, save and close.

#include "app/main/tform1.h"

#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "archive/lifecycle/archivefile.h"
#include "device/import/recordimport.h"
#include "device/receive/receptionoutcome.h"
#include "device/receive/tform2.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/registry/registrykey.h"
#include "tables/gridcolumns.h"
#include "tables/gridlayout.h"
#include "tables/gridsort.h"

#include <QFileInfo>
#include <QTabWidget>

namespace {

const QString ArchiveSuffix = QStringLiteral("db");

// Before each use a file dialog gets its filter and default extension again and no file name.
void prepare(DialogService::FileRequest &dialog, const QString &filter)
{
    dialog.fileName.clear();
    dialog.filter = filter;
    dialog.defaultSuffix = ArchiveSuffix;
}

// The reception dialog, run modally; what it read becomes the program's device state.
bool received()
{
    const bool ok = DialogService::instance().execModal(Form2) == int(ReceptionResult::Ok);
    keepReception(Form2->outcome());
    return ok;
}

} // namespace

void TForm1::N2Click()
{
    // Closed before the dialog, so that cancelling it leaves no archive open.
    if (ArchiveOpen)
        Close_DB();
    prepare(SaveDialog1, QStringLiteral("Файлы данных (*.db)"));
    SaveDialog1.confirmOverwrite = true;
    const std::optional<QString> name = DialogService::instance().saveFile(SaveDialog1);
    if (!name || name->isEmpty())
        return;
    // Only the file the user agreed to replace may be replaced; one that appears during the
    // reception is refused.
    const bool replace = QFileInfo::exists(*name);
    if (!received())
        return;
    Create_DB(*name, replace);
}

void TForm1::N3Click()
{
    prepare(OpenDialog1, QStringLiteral("Базы данных (*.db)"));
    const std::optional<QString> name = DialogService::instance().openFile(OpenDialog1);
    if (!name || name->isEmpty())
        return;
    openChosenArchive(*name);
}

void TForm1::openChosenArchive(const QString &fileName)
{
    if (ArchiveOpen)
        Close_DB();
    DefaultDirectory = QFileInfo(fileName).absolutePath();
    Open_DB(fileName);
}

// "Дополнить": a new download of the instrument added to an archive, only the tests that the
// archive does not hold yet.
void TForm1::N4Click()
{
    if (!ArchiveOpen) {
        prepare(OpenDialog1, QStringLiteral("Базы данных (*.db)"));
        const std::optional<QString> name = DialogService::instance().openFile(OpenDialog1);
        if (!name || name->isEmpty())
            return;
        Open_DB(*name);
        if (!ArchiveOpen)
            return;
    }
    if (!received())
        return;
    ClearGridSort(*DBGridPro1, *Dbf1, AdhesionSortTag);
    ClearGridSort(*DBGridPro2, *Dbf1, PullOffSortTag);
    ImportOutcome outcome;
    try {
        outcome = flash2nira(true);
    } catch (...) {
        // An error of the table: the rows posted before it stay in the archive.
        tab_vis_en();
        throw;
    }
    m_tableStatistics = find_mma(*Dbf1);
    tab_vis_en();
    showTableStatistics();
    if (outcome.written == 0) {
        DialogService::instance().messageDlg(NothingNewerText, DialogService::DlgType::Information,
                                             DialogService::Buttons::Ok);
        return;
    }
    Save_DB();
    DialogService::instance().messageDlg(addedTestsText(outcome.written),
                                         DialogService::DlgType::Information,
                                         DialogService::Buttons::Ok);
}

void TForm1::Create_DB(const QString &fileName, bool replace)
{
    ArchiveOpen = false;
    TablesModified = false;
    Dbf1->Close();
    try {
        createArchiveFile(*Dbf1, fileName, replace);
        ArchiveOpen = true;
        setLook(Look::Open);
        flash2nira(false);
        m_tableStatistics = find_mma(*Dbf1);
        enable_button();
        tab_vis_en();
        restoreGrids();
        showArchiveCaption(fileName);
        showTableStatistics();
    } catch (...) {
        abandonArchive();
        throw;
    }
    TablesModified = false;
}

void TForm1::restoreGrids()
{
    LoadGridLayout(*m_registry, RegistryKey::Table1, *DBGridPro1);
    LoadGridLayout(*m_registry, RegistryKey::Table2, *DBGridPro2);
    if (const std::optional<QString> problem =
            ApplyRestoredSorting(*DBGridPro1, *DBGridPro2, *Dbf1))
        showErrorBox(*problem);
}

void TForm1::Open_DB(const QString &fileName)
{
    if (ArchiveOpen)
        Close_DB();
    quint8 deviceType = 0;
    try {
        deviceType = openArchiveFile(*Dbf1, fileName);
    } catch (const std::exception &) {
        showErrorBox(DamagedArchiveText);
        return;
    }
    ArchiveOpen = true;
    m_tableStatistics = find_mma(*Dbf1);
    Dbf1->First();
    DeviceTypeCode = deviceType;
    setLook(Look::Open);
    enable_button();
    tab_vis_en();
    restoreGrids();
    showArchiveCaption(fileName);
    TablesModified = false;
    ApplyForceCaptions(*DBGridPro2);
    AlignGridColumns(*DBGridPro2);
    DBGridPro2->show();
    showTableStatistics();
    if (!Dbf1->RepairNotice().isEmpty())
        DialogService::instance().messageDlg(Dbf1->RepairNotice(), DialogService::DlgType::Warning,
                                             DialogService::Buttons::Ok);
}

ImportOutcome TForm1::flash2nira(bool append)
{
    if (!Dbf1->Active())
        return {};
    ImportOutcome outcome;
    {
        // The grids hear of the new rows once, when the import ends, rather than row by row.
        const TDbfUpdate bulk(*Dbf1);
        // The captions are the same before every row: setting them once is enough.
        bool captioned = false;
        outcome = importDeviceRecords(*Dbf1, deviceMemory(), append, [&] {
            if (!std::exchange(captioned, true))
                ApplyForceCaptions(*DBGridPro2);
        });
    }
    if (outcome.truncated())
        DialogService::instance().messageDlg(truncatedImageMessage(outcome),
                                             DialogService::DlgType::Warning,
                                             DialogService::Buttons::Ok);
    // Making "Вырыв" active runs its show handler only when the page changes.
    const auto activatePullOffPage = [this] {
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), true);
        PageControl1->setCurrentWidget(TabSheet2);
    };
    activatePullOffPage();
    Dbf1->SetFilter(QString());
    AlignGridColumns(*DBGridPro2);
    activatePullOffPage();
    Dbf1->Refresh();
    return outcome;
}

void TForm1::showArchiveCaption(const QString &fileName)
{
    setWindowTitle(QFileInfo(fileName).completeBaseName() + QStringLiteral(" - ") +
                   ApplicationTitle);
}

void TForm1::updateTableStatistics()
{
    m_tableStatistics = find_mma(*Dbf1);
    showTableStatistics();
}

void TForm1::showTableStatistics()
{
    DBGridPro1SelectionChange();
    DBGridPro2SelectionChange();
}

void TForm1::Save_DB()
{
    if (!ArchiveOpen)
        return;
    if (Dbf1->Active()) {
        DBGridPro1->CommitEdit();
        Dbf1->Close();
        Dbf1->Open();
        // The grids lost their selection while the table was closed; the footers show the
        // table's figures again.
        showTableStatistics();
    }
    TablesModified = false;
}

void TForm1::Close_DB()
{
    if (TablesModified && DialogService::instance().messageBox(
                              QStringLiteral("Сохранить изменения в таблицах ?"), ApplicationTitle,
                              DialogService::Icon::Question,
                              DialogService::Buttons::YesNo) == DialogService::Button::Yes)
        Save_DB();
    SaveGridLayout(*m_registry, RegistryKey::Table1, *DBGridPro1);
    SaveGridLayout(*m_registry, RegistryKey::Table2, *DBGridPro2);
    ArchiveOpen = false;
    TablesModified = false;
    if (Dbf1->Active()) {
        // Closing drops an edit still in progress (the answer "No"); posted rows stay in the file.
        Dbf1->Close();
        Dbf1->DeleteIndexFile();
    }
    disable_button();
    tab_vis_dis();
    setWindowTitle(ApplicationTitle);
    setLook(Look::Closed);
}

void TForm1::abandonArchive()
{
    ArchiveOpen = false;
    TablesModified = false;
    try {
        // The rows posted so far stay in the file; the first error is the one the user sees.
        Dbf1->Close();
        Dbf1->DeleteIndexFile();
    } catch (const std::exception &) {
    }
    disable_button();
    tab_vis_dis();
    setLook(Look::Closed);
}
