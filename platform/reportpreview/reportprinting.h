#pragma once

// Printing a prepared report: the print dialog, then the chosen pages on the template's paper,
// each position measured from the paper's edge.

#include "platform/report/pagination.h"

#include <QRectF>

class QPrinter;

// Asks for the printer through the print dialog (1 copy, collation on) and prints the chosen
// pages with the cancellable progress. With no printer installed the dialog does not open.
// currentPage (from 0) is what "current page" prints. True when pages were printed.
bool printReport(const report::PreparedReport &report, int currentPage);
// The same on a printer the caller made: the template's paper is set before and after the
// dialog; a print to a file is written whole or not at all (FileWriteError when it cannot be).
bool printReportOn(QPrinter &printer, const report::PreparedReport &report, int currentPage);

// The pages (from 0) the printer's range chooses: all, the current one or the listed ranges.
QList<int> chosenPages(const QPrinter &printer, int pageCount, int currentPage);

// Where the template's paper (mm) lies on the printer's sheet, in the printer's pixels: at the
// sheet's corner when the printer took that paper; otherwise scaled whole into the printable
// area and centred, so that no part of a page is cut.
QRectF paperOnSheet(const QPrinter &printer, const QSizeF &paper);

// Prints the pages on the printer's sheets as paperOnSheet places them; false when cancelled.
bool printPages(QPrinter &printer, const report::PreparedReport &report, const QList<int> &pages,
                const report::StepFunction &step = {});
