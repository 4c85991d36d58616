#pragma once

// The test protocol as pages on A4 portrait: the heading, the summary of force and strength, the
// table of tests with the ones below the required strength marked and, when asked, a force curve
// page per pull-off test; "Стр. X из Y" on every page.

#include "platform/report/pagination.h"
#include "protocol/protocolrows.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class TDbf;
struct TabRows;
struct ChartExportRows;

// What the operator tells the protocol.
struct ProtocolOptions
{
    QString organisation;
    QString object;
    QString operatorName;
    std::optional<double> required; // strength a test must reach; nothing: no acceptance
    bool curves = false;            // a force curve page per test (pull-off tests only)
};

// The pages of the batch. curves, when given, adds a page per curve after the tests.
report::PreparedReport protocolDocument(const ProtocolBatch &batch, const ProtocolOptions &options,
                                        const QDate &printed,
                                        std::shared_ptr<const ChartExportRows> curves = {});

// The steps prepareProtocol reports for a progress bar: one per row, twice that when the force
// curves are read as well.
int protocolSteps(const TabRows &rows, const ProtocolOptions &options);

// The protocol of the rows read from the table; the curves are read when asked for and the rows
// are pull-off tests. Nothing when step cancelled. The table's current row does not move.
std::optional<report::PreparedReport> prepareProtocol(const TDbf &table, const TabRows &rows,
                                                      const ProtocolOptions &options,
                                                      const QDate &printed,
                                                      const report::StepFunction &step = {});
