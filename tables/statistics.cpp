/*
 * Computes the minimum, rounded mean and maximum of P and R over table rows, and formats them as
 * text. ValueRange accumulates each column, StatisticsGatherer or rowStatistics feeds it row by
 * row, and statisticsOf rounds the means. find_mma applies this to the rows the table presents.
 */
#include "tables/statistics.h"

#include "archive/schema/archivefields.h"
#include "platform/dbf/tdbf.h"

#include <cmath>

TableStatistics statisticsOf(const ValueRange &p, const ValueRange &r, int count)
{
    return {p.min, roundedMean(p.sum, count), p.max, r.min, roundedMean(r.sum, count), r.max};
}

double roundedMean(double sum, int count)
{
    // Example: a sum of 10 over 3 rows gives 33.33 + 0.5, truncated to 33, times 0.1, about 3.3.
    // The count must be positive.
    return std::trunc(sum / count / 0.1 + 0.5) * 0.1;
}

void StatisticsGatherer::add(double p, double r)
{
    if (m_count++ == 0) {
        m_p.start(p);
        m_r.start(r);
    } else {
        m_p.add(p);
        m_r.add(r);
    }
}

TableStatistics StatisticsGatherer::figures() const
{
    if (m_count == 0)
        return {};
    // With one row, its own values fill all three figures, with no rounding.
    if (m_count < 2)
        return {m_p.min, m_p.min, m_p.min, m_r.min, m_r.min, m_r.min};
    return statisticsOf(m_p, m_r, m_count);
}

// Reads the rows through the table's cursor-free access, so the grids showing the table neither
// move nor repaint while the figures are gathered.
TableStatistics rowStatistics(const TDbf &table, const QList<int> &records)
{
    if (records.isEmpty())
        return {};
    // Field positions are looked up once, not per row.
    const int fieldP = table.FieldByName(ArchiveField::Force)->Index();
    const int fieldR = table.FieldByName(ArchiveField::Width)->Index();
    StatisticsGatherer gatherer;
    for (const int record : records)
        gatherer.add(table.NumberAt(record, fieldP).value_or(0),
                     table.NumberAt(record, fieldR).value_or(0));
    return gatherer.figures();
}

TableStatistics find_mma(TDbf &table)
{
    if (!table.Active())
        return {};
    const QList<int> rows = table.VisibleRecords();
    const TableStatistics figures = rowStatistics(table, rows);
    // The cursor is set once, at the end; a single row is the current row already.
    if (rows.size() >= 2)
        table.First();
    return figures;
}

QString generalNumber(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits print 33 × 0.1 as 3.3 rather than its longer binary value, since
    // 'g' drops trailing zeros.
    return plain.toString(value, 'g', 15);
}

QString statisticText(double min, double mean, double max, const QLocale &locale)
{
    return generalNumber(min, locale) + QLatin1Char('/') + generalNumber(mean, locale) +
           QLatin1Char('/') + generalNumber(max, locale);
}
