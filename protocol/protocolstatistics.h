#pragma once

// The figures of a batch of tests for one column: how many values, their spread, and how many
// meet a required value. Empty fields are not values: they are only counted.

#include <QList>
#include <QString>
#include <optional>

struct BatchFigures
{
    int count = 0; // values taken into the figures
    int empty = 0; // rows whose field was empty
    double min = 0, max = 0, mean = 0;
    // The sample standard deviation (divisor n − 1) and the coefficient of variation in percent:
    // nothing with fewer than two values, and no coefficient for a mean of 0.
    std::optional<double> deviation;
    std::optional<double> variation;
    // With a required value: the values at or above it.
    std::optional<int> accepted;
};

// The figures of the column's values in the rows; an empty optional is an empty field.
BatchFigures batchFigures(const QList<std::optional<double>> &values,
                          std::optional<double> required = std::nullopt);

// A figure as the grids show it: rounded half up to one decimal, with a decimal comma and no
// grouping; "—" for a figure that does not exist.
QString figureText(std::optional<double> value);
// The share of count in total as a percentage with one decimal ("—" for no total).
QString shareText(int count, int total);
