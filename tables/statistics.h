#pragma once

#include <QList>
#include <QLocale>
#include <QString>

class TDbf;

// Minimum, mean and maximum of P and of R over the rows of the whole table. Computed by find_mma
// when an archive is opened or created and after rows are deleted; kept until it runs again.
struct TableStatistics
{
    double pMin = 0, pMean = 0, pMax = 0;
    double rMin = 0, rMean = 0, rMax = 0;

    bool operator==(const TableStatistics &) const = default;
};

// Running minimum, maximum and sum of one column's values.
struct ValueRange
{
    double min = 0, max = 0, sum = 0;

    void start(double v) { min = max = sum = v; }
    void add(double v)
    {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
        sum += v;
    }
};

// The figures of the P and R ranges over count values.
TableStatistics statisticsOf(const ValueRange &p, const ValueRange &r, int count);

// The figures of rows given one at a time, in their order, for a pass that reads more than P
// and R of each row: the same figures rowStatistics gives for the same rows.
class StatisticsGatherer
{
public:
    void add(double p, double r);
    TableStatistics figures() const;

private:
    ValueRange m_p, m_r;
    int m_count = 0;
};

// A mean rounded half up to one decimal: sum over count, over 0.1, plus 0.5, truncated, times 0.1.
double roundedMean(double sum, int count);

// Statistics over the records, visited in their order: with one record its values, with none 0.
// The table's current row does not move.
TableStatistics rowStatistics(const TDbf &table, const QList<int> &records);

// Statistics over the rows the table presents under its current filter, visited in its current
// order. With fewer than two rows the figures are the current row's values (0 without a row) and
// the current row stays; otherwise the table is left on its first row. Empty fields count as 0.
TableStatistics find_mma(TDbf &table);

// A number in the general form: up to 15 significant digits, no trailing zeros, the locale's
// decimal separator and no group separators.
QString generalNumber(double value, const QLocale &locale = QLocale());

// "min/mean/max" in the general form.
QString statisticText(double min, double mean, double max, const QLocale &locale = QLocale());
