#include "charts/tform8.h"

#include "charts/chartfill.h"
#include "charts/chartpreview.h"
#include "charts/plotview.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/dialogservice.h"
#include "platform/guard/commandguard.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TForm8 *Form8 = nullptr;

TForm8::TForm8(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("График"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(ChartWindowWidth, ChartWindowHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    N1 = MainMenu1->addAction(QStringLiteral("Печать"));
    connect(N1, &QAction::triggered, this, [this] { runGuarded([this] { N1Click(); }); });
    layout->setMenuBar(MainMenu1);

    ChartView = new PlotView(chartWindowAxes(), this);
    Chart2 = &ChartView->plot();
    Chart2->setTitle(QStringLiteral("TChart"));
    layout->addWidget(ChartView);
}

void TForm8::SetSource(TDbf *table, TDBGridPro *grid)
{
    m_table = table;
    m_grid = grid;
}

void TForm8::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

// Every showing starts from an empty chart. Too many rows leave it empty under the previous
// title; otherwise the chosen rows are drawn and the grid's current row becomes the last row
// handled, whatever the rows held.
void TForm8::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    Chart2->clear();
    ChartView->update();
    if (!m_table || !m_grid || !m_table->Active())
        return;
    const int count = m_grid->SelectedCount();
    if (count > MaxChartRows) {
        DialogService::instance().messageDlg(tooManyRowsText(), DialogService::DlgType::Error,
                                             DialogService::Buttons::Ok);
        return;
    }
    QList<int> records;
    for (int k = 0; k < count; ++k)
        records.append(m_grid->SelectedRow(k).recNo);
    const ChartFill fill = fillChart(*Chart2, *m_table, records, m_table->RecNo());
    if (fill.lastRecord)
        m_table->GoToRecord(fill.lastRecord);
    if (!fill.unreadable.isEmpty())
        DialogService::instance().messageDlg(unreadableRowsText(fill.unreadable),
                                             DialogService::DlgType::Error,
                                             DialogService::Buttons::Ok);
}

// The page keeps the proportions of the plot on screen; the plot is laid out again at its
// printed size, so its texts print at their sizes in points.
void TForm8::N1Click()
{
    const QSizeF onScreen = ChartView->size();
    const auto page = [this, onScreen](const ChartPaper &paper) {
        return chartPages(paper, 1, onScreen, Chart2->title(),
                          [this](QPainter &painter, const QRectF &target, const QSizeF &size, int) {
                              Chart2->paint(painter, target, size);
                          });
    };
    previewChartPages(page, ChartPaper{}, this);
}
