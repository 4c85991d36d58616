/*
 * Reads one archive row into a ForceCurve. The constructor finds the field indices once. read then
 * takes the text fields, the interval and the start from DATE and TIME, followed by the forces as
 * points one interval apart and the end time. Clock times are UTC seconds when read and when
 * formatted, so no zone or daylight shift enters.
 */
#include "charts/forcecurve.h"

#include "archive/schema/archivedate.h"

#include "archive/schema/archivefields.h"
#include "platform/dbf/tdbf.h"

#include <QDateTime>
#include <cmath>

namespace {

int intervalSeconds(const QVariant &d100)
{
    const double seconds = d100.toDouble();
    // Example: 2.6 gives 3, 300 is capped at 255, and an empty, zero, negative or NaN value gives
    // 0.
    return seconds > 0 ? int(std::lround(std::min(seconds, 255.0))) : 0;
}

} // namespace

QString ForceCurve::name() const
{
    return QStringLiteral("№ %1 (%2 %3)").arg(number, date, time);
}

std::optional<qint64> clockTime(const QString &date, const QString &time)
{
    const QDate day = archiveDate(date);
    // TIME is trimmed so that a padded field still parses.
    const QTime clock = QTime::fromString(time.trimmed(), QStringLiteral("hh:mm:ss"));
    if (!day.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(day, clock, Qt::UTC).toSecsSinceEpoch();
}

QString clockText(qint64 seconds, const QString &format)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(format);
}

QString chartTitle(const QString &date, const QString &time, const QString &tableName)
{
    return QStringLiteral(" Дата (") + date + QLatin1Char(' ') + time +
           QStringLiteral(") Объект (") + tableName + QLatin1Char(')');
}

ForceCurveReader::ForceCurveReader(const TDbf &table)
    : m_table(table), m_number(table.FieldByName(ArchiveField::Number)->Index()),
      m_date(table.FieldByName(ArchiveField::Date)->Index()),
      m_time(table.FieldByName(ArchiveField::Time)->Index()),
      m_interval(table.FieldByName(ArchiveField::Interval)->Index())
{
    for (int n = 1; n <= ForceCount; ++n)
        m_forces[n - 1] = table.FieldByName(ArchiveField::force(n))->Index();
}

ForceCurve ForceCurveReader::read(int recNo, CurveRule rule) const
{
    ForceCurve curve;
    curve.recNo = recNo;
    curve.number = m_table.ValueAt(recNo, m_number).toString();
    curve.date = m_table.ValueAt(recNo, m_date).toString();
    curve.time = m_table.ValueAt(recNo, m_time).toString();
    curve.interval = intervalSeconds(m_table.ValueAt(recNo, m_interval));
    curve.start = clockTime(curve.date, curve.time);
    if (!curve.start)
        return curve;
    // Example: start 36000, interval 5 and three stored readings give points at 36000, 36005 and
    // 36010 and an end of 36015.
    qint64 t = *curve.start;
    for (int n = 0; n < ForceCount; ++n) {
        const QVariant force = m_table.ValueAt(recNo, m_forces[n]);
        if (rule == CurveRule::RecordedForces && !force.isValid())
            break;
        // t only advances when a point is added, so a skipped force leaves no gap in time.
        if (rule == CurveRule::PositiveForces && !(force.toDouble() > 0))
            continue;
        curve.points.append(QPointF(double(t), force.toDouble()));
        t += curve.interval;
    }
    // The recording ends one interval after its last reading, or at the last reading when
    // every one of the sixty was stored.
    curve.end = curve.points.size() == ForceCount ? t - curve.interval : t;
    return curve;
}
