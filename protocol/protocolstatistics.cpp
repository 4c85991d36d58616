#include "protocol/protocolstatistics.h"

#include "platform/report/valueformat.h"

#include <cmath>

BatchFigures batchFigures(const QList<std::optional<double>> &values,
                          std::optional<double> required)
{
    BatchFigures figures;
    QList<double> present;
    for (const std::optional<double> &value : values) {
        if (value)
            present.append(*value);
        else
            ++figures.empty;
    }
    figures.count = int(present.size());
    if (required) {
        figures.accepted = 0;
        for (double value : present)
            if (value >= *required)
                ++*figures.accepted;
    }
    if (present.isEmpty())
        return figures;
    double sum = 0;
    figures.min = figures.max = present.first();
    for (double value : present) {
        figures.min = std::min(figures.min, value);
        figures.max = std::max(figures.max, value);
        sum += value;
    }
    figures.mean = sum / figures.count;
    if (figures.count < 2)
        return figures;
    // Deviations from the mean, not the sum of squares less the squared sum: the latter loses
    // every digit on batches whose spread is small beside their size.
    double squares = 0;
    for (double value : present)
        squares += (value - figures.mean) * (value - figures.mean);
    figures.deviation = std::sqrt(squares / (figures.count - 1));
    if (figures.mean != 0)
        figures.variation = *figures.deviation / std::fabs(figures.mean) * 100;
    return figures;
}

QString figureText(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("—");
    // Rounded as the grids' one-decimal columns show a value, always with its decimal.
    return report::fixedDecimals(*value, 1);
}

QString shareText(int count, int total)
{
    if (total <= 0)
        return QStringLiteral("—");
    return figureText(100.0 * count / total);
}
