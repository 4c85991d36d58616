#pragma once

// The force curve of one test row: its forces against clock time, read from the archive without
// moving the table's current row. Times are whole seconds counted as on the instrument's clock
// (no time zone, no daylight saving), so a test that crosses midnight or a clock change keeps
// its spacing.

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

class TDbf;

struct ForceCurve
{
    int recNo = 0;
    QString number;              // N as shown in the grid
    QString date;                // DATE, "dd.mm.yyyy"
    QString time;                // TIME, "hh:mm:ss"
    std::optional<qint64> start; // DATE and TIME as a clock time; nothing when they do not read
    int interval = 0;            // seconds between two readings (D100)
    QList<QPointF> points;       // x: clock time in seconds, y: force in newtons
    qint64 end = 0;              // the time the recording ended (the chart export's axis end)

    // "№ 12 (01.02.2024 10:00:00)": how a curve is named beside others.
    QString name() const;
};

// Which forces a curve holds.
enum class CurveRule
{
    // The chart window: every positive force among P1 … P60; a skipped value takes no time.
    PositiveForces,
    // The chart export: P1 … P60 up to the first empty field, zeros included.
    RecordedForces
};

// Reads curves of one table; the fields are looked up once.
class ForceCurveReader
{
public:
    explicit ForceCurveReader(const TDbf &table);
    // The curve of the record. Its interval is D100 whole seconds (0 … 255; an empty or
    // negative field counts as 0). Without a readable start the curve has no points.
    ForceCurve read(int recNo, CurveRule rule) const;

private:
    static constexpr int ForceCount = 60;
    const TDbf &m_table;
    int m_number, m_date, m_time, m_interval;
    int m_forces[ForceCount];
};

// DATE and TIME read as "dd.mm.yyyy" and "hh:mm:ss" whatever the system's date format.
std::optional<qint64> clockTime(const QString &date, const QString &time);
// A clock time as text in the format (QDateTime's format letters).
QString clockText(qint64 seconds, const QString &format);
// " Дата (01.02.2024 10:00:00) Объект (ARCHIVE.DB)": the title of a row's chart.
QString chartTitle(const QString &date, const QString &time, const QString &tableName);
