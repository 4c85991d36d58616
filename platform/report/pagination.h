#pragma once

// Preparing a report: the rows laid out on pages without drawing anything. The page list is
// complete before the first page is drawn, so every page knows the page count.

#include "platform/report/reportdata.h"
#include "platform/report/reporttemplate.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace report {

// One page: the data rows it holds. The first page also holds the title band.
struct Page
{
    int firstRow = 0;
    int rowCount = 0;
};

// Told how many rows are laid out so far; returns false to cancel.
using StepFunction = std::function<bool(int done)>;

// The pages of rowCount rows: a data band goes on a page when it fits above the page footer,
// the page header is on every page and the title on the first only. A band taller than a whole
// page gets a page of its own. No rows give one page. Nothing when step cancelled.
std::optional<QList<Page>> paginate(const Template &tmpl, int rowCount,
                                    const StepFunction &step = {});

// A report ready to be drawn: its template, its pages and the rows they read.
struct PreparedReport
{
    Template tmpl;
    QList<Page> pages;
    std::shared_ptr<const ReportData> data;
    // The document's title in a file's properties: the report's name and the archive's file name.
    QString title;

    int pageCount() const { return int(pages.size()); }
    // Draws the page (from 0) so that the paper fills target, in the painter's coordinates.
    void drawPage(QPainter &painter, const QRectF &target, int page) const;
};

// The report prepared from its template and rows; nothing when step cancelled.
std::optional<PreparedReport> prepare(const Template &tmpl, std::shared_ptr<const ReportData> data,
                                      const StepFunction &step = {});

} // namespace report
