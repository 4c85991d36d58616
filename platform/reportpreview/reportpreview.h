#pragma once

// The preview of a prepared report: the pages one under another in a scrolling view, each drawn
// only while in view, whatever the report's length, with zoom, page navigation, print, export,
// help and close.

#include "platform/report/pagination.h"
#include "platform/reportpreview/reportexport.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>

class QAction;
class QLabel;
class PageView;

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // Which exports the preview offers: the table reports PDF only, the chart pages all three.
    enum class Exports
    {
        PdfOnly,
        All
    };

    ReportPreview(report::PreparedReport report, Exports exports, QWidget *parent = nullptr);

    // Lays the report out anew on another paper or orientation. A preview given one offers
    // "Параметры страницы" (the chart pages do; the table reports keep their paper).
    using Relayout = std::function<report::PreparedReport(const QPageLayout &layout)>;
    void setRelayout(Relayout relayout);
    void pageSetup();

    const report::PreparedReport &report() const { return m_report; }
    int pageCount() const { return m_report.pageCount(); }
    // The page (from 0) at the top of the view.
    int currentPage() const;
    void showPage(int page);
    double zoom() const;
    void setZoom(double zoom);
    void exportAs(report::PageFormat format);
    void print();

    // What the help button shows: the preview's keys and buttons.
    static QString helpText();

    QAction *ZoomIn, *ZoomOut, *FirstPage, *PriorPage, *NextPage, *LastPage;
    QAction *Print, *PageSetup, *ExportPdf, *ExportRtf, *ExportJpeg, *Help, *Exit;

    PageView *pageView() const { return m_view; }

private:
    QAction *command(const QString &text, const QKeySequence &key, std::function<void()> run);
    void createToolBar(Exports exports);
    void updatePageLabel();

    report::PreparedReport m_report;
    Relayout m_relayout;
    PageView *m_view;
    QLabel *m_pageLabel;
    QLabel *m_zoomLabel;
};

// Shows the report in a maximised preview until the operator closes it; relayout, when given,
// offers "Параметры страницы".
void showReportPreview(report::PreparedReport report, ReportPreview::Exports exports,
                       QWidget *parent, ReportPreview::Relayout relayout = {});
