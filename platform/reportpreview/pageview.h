#pragma once

// The pages of the preview one under another with a gap between them, in a scroll space that is
// painted rather than built of widgets: only the pages in view are drawn, and the space has no
// size limit but the scroll bar's range, so a report of tens of thousands of pages shows every
// page whole at any zoom.

#include <QAbstractScrollArea>

namespace report {
struct PreparedReport;
}

class PageView : public QAbstractScrollArea
{
public:
    static constexpr int Gap = 12; // pixels around and between the pages

    explicit PageView(const report::PreparedReport &report, QWidget *parent = nullptr);

    // The report was laid out anew (the pages and their paper may have changed).
    void reportChanged();
    // 1.0: the paper's real size on this screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The page (from 0) at the top of the view, and scrolling a page to the top.
    int currentPage() const;
    void showPage(int page);
    // Where the page lies in the viewport's coordinates (outside it when not in view).
    QRect pageRect(int page) const;
    // How many times pages were drawn, for the preview's tests.
    static int drawCount();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize pageSize() const;
    qint64 pitch() const { return qint64(pageSize().height()) + Gap; }
    void updateScrollBars();

    const report::PreparedReport &m_report;
    double m_zoom = 1.0;
};
