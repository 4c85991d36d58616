// The table report commands of the main window: "Предварительный просмотр", "Печать" and the
// grids' pop-up "Печать". Each chooses the template by the shown tab and the device type code,
// prepares it from the rows the grid shows (with the cancellable progress) and opens the preview
// or the print dialog; a command that has nothing to print does nothing and says nothing.

#include "app/main/tform1.h"

#include "app/state/programstate.h"
#include "platform/dbf/tdbf.h"
#include "platform/reportpreview/reportpreview.h"
#include "platform/reportpreview/reportprinting.h"
#include "reports/tablereports.h"

namespace {

// The command's report prepared from the rows shown; nothing when it has none to print or the
// user cancelled the preparation.
std::optional<report::PreparedReport> preparedReport(const TForm1 &form, ReportCommand command)
{
    if (!ArchiveOpen || !form.Dbf1->Active())
        return std::nullopt;
    const TabRows rows = form.shownRows();
    const std::optional<TableReport> which = chooseTableReport(command, rows.tab, rows.deviceType);
    if (!which)
        return std::nullopt;
    const std::unique_ptr<Progress> progress = DialogService::instance().progress(
        QStringLiteral("Подготовка отчёта"), QStringLiteral("Подготовка страниц…"), rows.count());
    return prepareTableReport(*form.Dbf1, rows, *which,
                              [&progress](int done) { return progress->step(done); });
}

void printPrepared(const TForm1 &form, ReportCommand command)
{
    if (const std::optional<report::PreparedReport> prepared = preparedReport(form, command))
        printReport(*prepared, 0);
}

} // namespace

void TForm1::N8Click()
{
    const std::optional<report::PreparedReport> prepared =
        preparedReport(*this, ReportCommand::Preview);
    if (!prepared)
        return;
    showReportPreview(*prepared, ReportPreview::Exports::PdfOnly, this);
}

void TForm1::N9Click()
{
    printPrepared(*this, ReportCommand::Print);
}

// Prepares the report as "Печать" chooses it, rather than printing pages left from an earlier
// preparation, which would be stale or none.
void TForm1::N22Click()
{
    printPrepared(*this, ReportCommand::PopupPrint);
}
