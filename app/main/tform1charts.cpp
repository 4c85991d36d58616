// The chart commands of the main window: "График" (menu, pop-up and a double-click in the pull-off
// grid) opens the chart window; "Экспорт графиков" turns every row of the shown tab into a chart
// page and opens them in the preview.

#include "app/main/tform1.h"

#include "charts/chartexport.h"
#include "charts/chartfill.h"
#include "charts/chartpreview.h"
#include "charts/tform8.h"
#include "platform/dbf/tdbf.h"

#include <QTabWidget>

namespace {

const QString ChartExportCaption = QStringLiteral("Экспорт графиков");

void showChartWindow(TForm1 &form)
{
    Form8->SetSource(form.Dbf1, form.DBGridPro2);
    DialogService::instance().execModal(Form8);
}

} // namespace

void TForm1::N15Click()
{
    if (!Dbf1->Active() || shownTab() != ArchiveTab::PullOff) {
        DialogService::instance().messageBox(
            QStringLiteral("График доступен для таблицы вырыва"), QStringLiteral("Ошибка"),
            DialogService::Icon::Information, DialogService::Buttons::Ok);
        return;
    }
    showChartWindow(*this);
}

void TForm1::DBGridPro2DblClick()
{
    showChartWindow(*this);
}

// The rows are read once, with the cancellable progress; the pages are drawn when shown, printed
// or exported. Rows whose date does not read get a page without a curve and are named first.
void TForm1::N39Click()
{
    if (!Dbf1->Active())
        return;
    if (Dbf1->RecordCount() == 0) {
        DialogService::instance().messageBox(
            QStringLiteral("На вкладке нет измерений: графиков для экспорта нет."),
            ChartExportCaption, DialogService::Icon::Information, DialogService::Buttons::Ok);
        return;
    }
    std::unique_ptr<Progress> progress = DialogService::instance().progress(
        ChartExportCaption, QStringLiteral("Подготовка графиков…"), Dbf1->RecordCount());
    std::optional<ChartExportRows> rows = readChartExportRows(
        *Dbf1, shownRows(), [&progress](int done) { return progress->step(done); });
    progress.reset();
    Dbf1->Last();
    if (!rows)
        return;
    if (const QStringList unreadable = rows->unreadable(); !unreadable.isEmpty())
        DialogService::instance().messageDlg(unreadableRowsText(unreadable),
                                             DialogService::DlgType::Warning,
                                             DialogService::Buttons::Ok);
    auto shared = std::make_shared<const ChartExportRows>(std::move(*rows));
    previewChartPages([shared](const ChartPaper &paper) { return chartExportPages(shared, paper); },
                      defaultChartPaper(), this);
}
