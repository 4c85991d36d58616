#pragma once

// One page of the preview. It draws its page only when Qt paints it, that is while it is in view,
// so a long report costs no more than the pages on screen.

#include <QWidget>

namespace report {
struct PreparedReport;
}

class PageWidget : public QWidget
{
public:
    PageWidget(const report::PreparedReport &report, int page, QWidget *parent = nullptr);
    int page() const { return m_page; }
    // Sizes the widget to the paper at the zoom (1.0: the paper's real size on this screen).
    void setZoom(double zoom);
    // How many times pages were drawn, for the preview's tests.
    static int drawCount();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const report::PreparedReport &m_report;
    int m_page;
};
