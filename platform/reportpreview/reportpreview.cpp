/*
 * Builds the preview dialog: a toolbar of actions above a PageView that draws the held report's
 * pages. Every toolbar action is made through command(), which gives it its shortcut and tooltip
 * and runs its handler through runGuarded. Zoom, navigation and relayout all act on the view and
 * then refresh the zoom or page label. setZoom and pageSetup remember the current page first and
 * return to it afterwards. showReportPreview builds a dialog on the stack, adds the relayout when
 * one is given, and runs it maximised and modal.
 */
#include "platform/reportpreview/reportpreview.h"

#include "platform/dialogs/dialogservice.h"
#include "platform/guard/commandguard.h"
#include "platform/reportpreview/pageview.h"
#include "platform/reportpreview/reportprinting.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each zoom step multiplies or divides by 1.25: from 100 %, two steps in give 1.5625, shown as 156
// %.
constexpr double ZoomStep = 1.25;
// setZoom clamps to these bounds, so repeated steps out stop at 25 %. One step in from there gives
// 31 %, which is off the 1.25 power series that starts at 100 %.
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;

} // namespace

// createToolBar adds the bar through layout(), so the layout must exist first. Because the bar is
// added before the view, the bar sits above the pages.
ReportPreview::ReportPreview(report::PreparedReport report, Exports exports, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createToolBar(exports);
    m_view = new PageView(m_report, this);
    layout->addWidget(m_view);
    // The page label also follows scrolling by wheel or scroll bar, not only the toolbar commands.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::updatePageLabel);
    resize(900, 1000);
    // Runs last because it needs both m_view and the labels, and it fills in both labels.
    setZoom(1.0);
}

// The dialog owns each action. addAction on the dialog makes the shortcut work in the dialog even
// for actions shown only in the export menu. The tooltip adds the key in platform text, for
// example "Печать (Ctrl+P)" on most platforms.
QAction *ReportPreview::command(const QString &text, const QKeySequence &key,
                                std::function<void()> run)
{
    auto *action = new QAction(text, this);
    action->setShortcut(key);
    action->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
    connect(action, &QAction::triggered, this, [run = std::move(run)] { runGuarded(run); });
    addAction(action);
    return action;
}

void ReportPreview::createToolBar(Exports exports)
{
    ZoomIn = command(QStringLiteral("Крупнее"), QKeySequence::ZoomIn,
                     [this] { setZoom(zoom() * ZoomStep); });
    ZoomOut = command(QStringLiteral("Мельче"), QKeySequence::ZoomOut,
                      [this] { setZoom(zoom() / ZoomStep); });
    FirstPage = command(QStringLiteral("Первая"), Qt::CTRL | Qt::Key_Home, [this] { showPage(0); });
    PriorPage = command(QStringLiteral("Предыдущая"), Qt::Key_PageUp,
                        [this] { showPage(currentPage() - 1); });
    NextPage = command(QStringLiteral("Следующая"), Qt::Key_PageDown,
                       [this] { showPage(currentPage() + 1); });
    LastPage = command(QStringLiteral("Последняя"), Qt::CTRL | Qt::Key_End,
                       [this] { showPage(pageCount() - 1); });
    Print = command(QStringLiteral("Печать"), QKeySequence::Print, [this] { print(); });
    PageSetup =
        command(QStringLiteral("Параметры страницы…"), QKeySequence(), [this] { pageSetup(); });
    // Stays hidden until setRelayout is given a non-empty function.
    PageSetup->setVisible(false);
    ExportPdf = command(QStringLiteral("PDF…"), QKeySequence(),
                        [this] { exportAs(report::PageFormat::Pdf); });
    ExportRtf = command(QStringLiteral("RTF…"), QKeySequence(),
                        [this] { exportAs(report::PageFormat::Rtf); });
    ExportJpeg = command(QStringLiteral("JPEG…"), QKeySequence(),
                         [this] { exportAs(report::PageFormat::Jpeg); });
    Help = command(QStringLiteral("Справка"), QKeySequence::HelpContents, [] {
        DialogService::instance().messageBox(helpText(), QStringLiteral("Справка"),
                                             DialogService::Icon::Information,
                                             DialogService::Buttons::Ok);
    });
    Exit = command(QStringLiteral("Закрыть"), QKeySequence(), [this] { accept(); });
    // With PdfOnly, RTF and JPEG are disabled and also left out of the export menu, so only PDF is
    // offered.
    const bool all = exports == Exports::All;
    ExportRtf->setEnabled(all);
    ExportJpeg->setEnabled(all);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({ZoomOut, ZoomIn});
    m_zoomLabel = new QLabel(bar);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    bar->addActions({FirstPage, PriorPage, NextPage, LastPage});
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    bar->addActions({Print, PageSetup});
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Экспорт"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    menu->addAction(ExportPdf);
    if (all)
        menu->addActions({ExportRtf, ExportJpeg});
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();
    bar->addActions({Help, Exit});
    // This is the QVBoxLayout made in the constructor.
    layout()->addWidget(bar);
}

void showReportPreview(report::PreparedReport report, ReportPreview::Exports exports,
                       QWidget *parent, ReportPreview::Relayout relayout)
{
    ReportPreview preview(std::move(report), exports, parent);
    // An empty relayout leaves page setup hidden.
    if (relayout)
        preview.setRelayout(std::move(relayout));
    preview.setWindowState(Qt::WindowMaximized);
    DialogService::instance().execModal(&preview);
}

void ReportPreview::setRelayout(Relayout relayout)
{
    m_relayout = std::move(relayout);
    // Passing an empty function hides the action again.
    PageSetup->setVisible(bool(m_relayout));
}

void ReportPreview::pageSetup()
{
    if (!m_relayout)
        return;
    // The page setup shows the margins the pages are laid out with, and the relayout takes the
    // ones chosen there.
    QPageLayout shown = m_report.tmpl.pageLayout();
    shown.setMargins(m_report.tmpl.margins);
    const std::optional<QPageLayout> chosen = DialogService::instance().pageSetup(shown);
    if (!chosen)
        return;
    // The page is taken before the report is replaced, because the new paper may paginate
    // differently. showPage then puts the same page index back at the top.
    const int page = currentPage();
    m_report = m_relayout(*chosen);
    // The view must re-read m_report before showPage measures pages.
    m_view->reportChanged();
    showPage(page);
}

void ReportPreview::setZoom(double zoom)
{
    // The page is read before zooming, because the new zoom changes scroll positions and a later
    // read would give another page.
    const int page = currentPage();
    m_view->setZoom(std::clamp(zoom, MinZoom, MaxZoom));
    // The label reads back the view's clamped zoom: asking for 5.0 shows " 400 % ".
    m_zoomLabel->setText(QStringLiteral(" %1 % ").arg(qRound(this->zoom() * 100)));
    showPage(page);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::showPage(int page)
{
    m_view->showPage(page);
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    // Pages count from 0 inside the code and from 1 in the label: the first of 12 pages shows "
    // Стр. 1 из 12 ".
    m_pageLabel->setText(QStringLiteral(" Стр. %1 из %2 ").arg(currentPage() + 1).arg(pageCount()));
}

void ReportPreview::print()
{
    // The top page is passed so that the print dialog's "current page" choice prints it.
    printReport(m_report, currentPage());
}

void ReportPreview::exportAs(report::PageFormat format)
{
    // Nothing is written when askExportPath gives no path.
    if (const std::optional<QString> path = askExportPath(format, pageCount()))
        exportReport(m_report, format, *path);
}

// Static, so the Help lambda captures nothing.
QString ReportPreview::helpText()
{
    return QStringLiteral(
        "Окно просмотра показывает страницы отчёта так, как они будут напечатаны.\n\n"
        "«Крупнее», «Мельче» (Ctrl++, Ctrl+-) — изменить масштаб.\n"
        "«Первая», «Предыдущая», «Следующая», «Последняя» (Ctrl+Home, Page Up, Page Down, "
        "Ctrl+End) — перейти к странице; колесо мыши и полоса прокрутки листают страницы.\n"
        "«Печать» (Ctrl+P) — выбрать принтер, все страницы или их номера и напечатать.\n"
        "«Параметры страницы» (у графиков) — выбрать размер бумаги и ориентацию.\n"
        "«Экспорт» — записать страницы в файл PDF; для графиков также в документ RTF "
        "(рисунок на каждой странице) и в рисунки JPEG (файл на каждую страницу).\n"
        "«Закрыть» (Esc) — закрыть окно просмотра.");
}
