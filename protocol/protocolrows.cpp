/*
 * Reads the tests of a tab's rows into a ProtocolBatch by record number, so the table's current
 * row is never moved. Field positions are looked up once per batch, and a field the table lacks
 * reads as empty instead of failing. It also gives the batch's date span and the instrument text
 * for the protocol heading.
 */
#include "protocol/protocolrows.h"

#include "archive/schema/archivedate.h"

#include "archive/schema/archivefields.h"
#include "archive/tab/tabrows.h"
#include "export/workbooklayout.h"
#include "platform/dbf/tdbf.h"
#include "platform/shared/numbers.h"
#include "protocol/protocolcolumns.h"

namespace {

// step is called only on rows 0, 256, 512 and so on: 600 rows give three calls, with 0, 256 and
// 512.
constexpr int StepRows = 256;

// -1 stands for a field the table lacks; textAt and numberAt turn it into an empty text or
// nothing.
int fieldIndex(const TDbf &table, const QString &name)
{
    const TField *field = table.FindField(name);
    return field ? field->Index() : -1;
}

QString textAt(const TDbf &table, int recNo, int field)
{
    return field < 0 ? QString() : table.ValueAt(recNo, field).toString().trimmed();
}

std::optional<double> numberAt(const TDbf &table, int recNo, int field)
{
    if (field < 0)
        return std::nullopt;
    const QVariant value = table.ValueAt(recNo, field);
    // Anything isNumeric rejects, such as an empty field, becomes nothing rather than 0, so
    // batchFigures counts it as empty.
    if (!isNumeric(value))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

std::optional<std::pair<QDate, QDate>> ProtocolBatch::period() const
{
    DateSpan span;
    for (const ProtocolTest &test : tests)
        span.add(archiveDate(test.date));
    if (!span.first.isValid())
        return std::nullopt;
    return std::pair{span.first, span.last};
}

std::optional<ProtocolBatch> readProtocolBatch(const TDbf &table, const TabRows &rows,
                                               const report::StepFunction &step)
{
    const ProtocolColumns columns = protocolColumns(rows.tab);
    const int number = fieldIndex(table, ArchiveField::Number);
    const int date = fieldIndex(table, ArchiveField::Date);
    const int time = fieldIndex(table, ArchiveField::Time);
    const int comment = fieldIndex(table, ArchiveField::Comment);
    const int force = fieldIndex(table, columns.forceField);
    const int strength = fieldIndex(table, columns.strengthField);
    ProtocolBatch batch{rows.tab, rows.deviceType, table.TableName(), {}};
    batch.tests.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i) {
        const int recNo = rows.records.at(i);
        // A numeric test number is written with up to 15 significant digits, so 12.0 shows as
        // "12"; a non-numeric one is kept as its trimmed text.
        const std::optional<double> n = numberAt(table, recNo, number);
        batch.tests.append({n ? QString::number(*n, 'g', 15) : textAt(table, recNo, number),
                            textAt(table, recNo, date), textAt(table, recNo, time),
                            textAt(table, recNo, comment), numberAt(table, recNo, force),
                            numberAt(table, recNo, strength)});
        if (step && i % StepRows == 0 && !step(i))
            return std::nullopt;
    }
    return batch;
}

QString instrumentText(quint8 deviceType)
{
    const QString model = ModelName(deviceType);
    if (!model.isEmpty())
        return QStringLiteral("%1, код типа %2").arg(model).arg(deviceType);
    return QStringLiteral("код типа %1").arg(deviceType);
}
