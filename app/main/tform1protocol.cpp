// "Протокол испытаний…" of the menu "Сервис": the dialog, then the protocol of the shown tab's
// rows (or of the selected rows, when more than one is selected) in the preview, with print and
// the exports. The archive is only read.

#include "app/main/tform1.h"

#include "app/protocol/protocoldialog.h"
#include "app/state/programstate.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/registry/registrykey.h"
#include "platform/reportpreview/reportpreview.h"
#include "protocol/protocolcolumns.h"

#include <QFileInfo>

TabRows TForm1::protocolRows() const
{
    TabRows rows = shownRows();
    const TDBGridPro &grid = shownGrid();
    if (grid.SelectedCount() > 1) {
        // The selected rows in the order the grid shows them, not in the selection's file order.
        QList<int> selected;
        for (int recNo : std::as_const(rows.records))
            if (grid.IsSelected(recNo))
                selected.append(recNo);
        rows.records = selected;
    }
    return rows;
}

void TForm1::ProtocolClick()
{
    if (!ArchiveOpen || !Dbf1->Active())
        return;
    const TabRows rows = protocolRows();
    const QString object = QFileInfo(Dbf1->TableName()).completeBaseName();
    ProtocolDialog dialog(loadProtocolForm(registry(), object),
                          protocolColumns(rows.tab).strengthUnit, rows.tab == ArchiveTab::PullOff,
                          this);
    if (DialogService::instance().execModal(&dialog) != QDialog::Accepted)
        return;
    saveProtocolForm(registry(), dialog.form());
    const ProtocolOptions options = dialog.options();
    std::unique_ptr<Progress> progress = DialogService::instance().progress(
        QStringLiteral("Протокол испытаний"), QStringLiteral("Подготовка страниц…"),
        protocolSteps(rows, options));
    const std::optional<report::PreparedReport> prepared =
        prepareProtocol(*Dbf1, rows, options, QDate::currentDate(),
                        [&progress](int done) { return progress->step(done); });
    progress.reset();
    if (!prepared)
        return;
    showReportPreview(*prepared, ReportPreview::Exports::All, this);
}
