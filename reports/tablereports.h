#pragma once

// The three table report templates and their preparation from the rows of the shown tab.

#include "platform/report/pagination.h"
#include "reports/reportchoice.h"

class TDbf;
struct TabRows;

// The template of the report, laid out for its own paper whatever the printer.
const report::Template &tableReportTemplate(TableReport which);

// The report prepared from the rows, read without moving the table's current row. The table must
// outlive the result. Nothing when step cancelled.
std::optional<report::PreparedReport> prepareTableReport(const TDbf &table, const TabRows &rows,
                                                         TableReport which,
                                                         const report::StepFunction &step = {});
