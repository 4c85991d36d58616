/*
 * Picks label spacing from the units one label occupies on the axis, range × labelPixels /
 * axisPixels. That value is rounded up to a multiple of desired, a clock unit or a 1-2-5 step.
 * labelPositions then lays the labels out from the minimum.
 */
#include "charts/labelstep.h"

#include <cmath>

namespace {

// Labels that fit with this fraction of a step to spare are apart; it absorbs rounding.
constexpr double Slack = 1e-9;

double automaticTimeStep(double smallest)
{
    static const double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                   600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (double step : steps) {
        if (step >= smallest * (1 - Slack))
            return step;
    }
    // Above a day the step is whole days, so 100000 s gives 172800.
    return std::ceil(smallest / 86400) * 86400;
}

// The smallest of 1, 2, 5, 10, 20, 50, … not below smallest.
double roundStep(double smallest)
{
    // Example: 37 gives power 10 and returns 50.
    const double power = std::pow(10.0, std::floor(std::log10(smallest)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= smallest * (1 - Slack))
            return factor * power;
    }
    return 10 * power;
}

} // namespace

double labelStep(double desired, double range, double axisPixels, double labelPixels,
                 AxisScale scale)
{
    if (!(range > 0) || !(axisPixels > 0))
        return desired > 0 ? desired : 1;
    const double smallest = range * labelPixels / axisPixels;
    if (desired > 0 && scale == AxisScale::Time)
        return std::max(1.0, std::ceil(smallest / desired - Slack)) * desired;
    if (desired > 0)
        return std::max(1.0, roundStep(smallest / desired)) * desired;
    if (!(smallest > 0))
        return 1;
    return scale == AxisScale::Time ? automaticTimeStep(smallest) : roundStep(smallest);
}

QList<double> labelPositions(double minimum, double maximum, double step)
{
    QList<double> positions{minimum};
    if (!(step > 0))
        return positions;
    for (int k = 1;; ++k) {
        const double position = minimum + k * step;
        // Slack lets a label land on maximum despite rounding.
        if (position > maximum + step * Slack)
            break;
        positions.append(position);
    }
    return positions;
}
