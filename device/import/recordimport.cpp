#include "device/import/recordimport.h"

#include "archive/schema/archivefields.h"
#include "archive/tab/archivetab.h"
#include "device/image/deviceimage.h"
#include "platform/dbf/tdbf.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

constexpr quint8 PullOffTesterCode = 80;

// Seconds from 0001-01-01 00:00:00; days x 86400 plus the seconds of the day.
constexpr qint64 OriginJulianDay = 1721426;

std::optional<qint64> recordMoment(const QByteArray &image, int record)
{
    const int offset = deviceRecordOffset(record);
    return archiveMoment(imageDateText(image, offset + DeviceRecord::Date),
                         imageTimeText(image, offset + DeviceRecord::Time));
}

double scaled(const QByteArray &image, int offset)
{
    return imageWord(image, offset) / 10.0;
}

// The field objects a pull-off row is written through, looked up once for the whole import.
struct RowFields
{
    explicit RowFields(TDbf &table)
        : number(table.FieldByName(ArchiveField::Number)),
          kind(table.FieldByName(ArchiveField::Kind)), time(table.FieldByName(ArchiveField::Time)),
          date(table.FieldByName(ArchiveField::Date)),
          deviceType(table.FieldByName(ArchiveField::DeviceType)),
          force(table.FieldByName(ArchiveField::Force)),
          width(table.FieldByName(ArchiveField::Width)),
          adhesion(table.FieldByName(ArchiveField::Adhesion)),
          interval(table.FieldByName(ArchiveField::Interval))
    {
        for (int n = 1; n <= DeviceRecord::ForceCount; ++n)
            forces[size_t(n - 1)] = table.FieldByName(ArchiveField::force(n));
    }
    TField *number, *kind, *time, *date, *deviceType, *force, *width, *adhesion, *interval;
    std::array<TField *, DeviceRecord::ForceCount> forces{};
};

void writeRow(TDbf &table, const RowFields &fields, const DeviceMemory &memory, int record,
              int number)
{
    const QByteArray &image = memory.image;
    const int o = deviceRecordOffset(record);
    table.Append();
    fields.number->SetAsInteger(number);
    fields.kind->SetAsInteger(tabKind(ArchiveTab::PullOff));
    fields.time->SetAsString(imageTimeText(image, o + DeviceRecord::Time));
    fields.date->SetAsString(imageDateText(image, o + DeviceRecord::Date));
    fields.deviceType->SetAsInteger(memory.typeCode);
    fields.force->SetAsFloat(scaled(image, o + DeviceRecord::MeanForce));
    fields.width->SetAsFloat(scaled(image, o + DeviceRecord::StripWidth));
    fields.adhesion->SetAsFloat(scaled(image, o + DeviceRecord::Adhesion));
    fields.interval->SetAsFloat(imageByte(image, o + DeviceRecord::Interval));
    for (int n = 1; n <= DeviceRecord::ForceCount; ++n) {
        const int sample = o + DeviceRecord::Forces + 2 * (n - 1);
        if (imageWord(image, sample) != 0)
            fields.forces[size_t(n - 1)]->SetAsFloat(scaled(image, sample));
    }
    table.Post();
}

// The latest moment among the table's rows; none without a row whose moment converts. The last
// row is normally the latest, but a test stored after the instrument's clock was set back would
// otherwise make the next append take old tests again. A row whose date or time does not convert
// (the instrument stores such dates as 31.02) takes no part.
std::optional<qint64> latestMoment(TDbf &table)
{
    std::optional<qint64> latest;
    TField *date = table.FieldByName(ArchiveField::Date);
    TField *time = table.FieldByName(ArchiveField::Time);
    for (table.First(); !table.Eof(); table.Next()) {
        const std::optional<qint64> moment = archiveMoment(date->AsString(), time->AsString());
        if (moment && (!latest || *moment > *latest))
            latest = moment;
    }
    table.Last();
    return latest;
}

// The first record (from 1) later than every pull-off row already in the table; records before
// it are skipped. A record whose moment does not convert is not later: it is skipped while the
// skipping lasts, and imported like any other after it.
int firstNewRecord(TDbf &table, const QByteArray &image, int records)
{
    const std::optional<qint64> last = latestMoment(table);
    if (!last)
        return 1;
    for (int i = 1; i <= records; ++i) {
        const std::optional<qint64> moment = recordMoment(image, i);
        if (moment && *moment > *last)
            return i;
    }
    return records + 1;
}

} // namespace

std::optional<qint64> archiveMoment(const QString &date, const QString &time)
{
    const QString text = date.trimmed() + QLatin1Char(' ') + time.trimmed();
    const QDateTime moment = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!moment.isValid())
        return std::nullopt;
    return (moment.date().toJulianDay() - OriginJulianDay) * 86400 +
           moment.time().msecsSinceStartOfDay() / 1000;
}

ImportOutcome importDeviceRecords(TDbf &table, const DeviceMemory &memory, bool append,
                                  const std::function<void()> &beforeRow)
{
    ImportOutcome outcome;
    if (memory.typeCode != PullOffTesterCode)
        return outcome;
    table.SetFilter(tabFilter(ArchiveTab::PullOff));
    table.Refresh();
    table.Last();
    outcome.announced = imageRecordCount(memory.image);
    outcome.received = imageCompleteRecords(memory.image, memory.decoded);
    const int first = append ? firstNewRecord(table, memory.image, outcome.received) : 1;
    outcome.skipped = first - 1;
    const RowFields fields(table);
    for (int i = first; i <= outcome.received; ++i) {
        if (beforeRow)
            beforeRow();
        writeRow(table, fields, memory, i, i);
        ++outcome.written;
    }
    return outcome;
}

QString truncatedImageMessage(const ImportOutcome &outcome)
{
    return QStringLiteral("Прибор сообщил о %1 записях, а принято только %2. "
                          "В архив записаны принятые записи.")
        .arg(outcome.announced)
        .arg(outcome.received);
}
