#pragma once

// Printing a prepared report: the print dialog, then the chosen pages on the template's paper,
// each position measured from the paper's edge.

#include "platform/report/pagination.h"

class QPrinter;

// Asks for the printer through the print dialog (1 copy, collation on) and prints the chosen
// pages with the cancellable progress. With no printer installed the dialog does not open.
// currentPage (from 0) is what "current page" prints. True when pages were printed.
bool printReport(const report::PreparedReport &report, int currentPage);

// The pages (from 0) the printer's range chooses: all, the current one or the listed ranges.
QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage);

// Prints the pages on the printer, which the template's paper was given; false when cancelled.
bool printPages(QPrinter &printer, const report::PreparedReport &report, const QList<int> &pages,
                const report::StepFunction &step = {});
