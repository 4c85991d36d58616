#pragma once

// Where an axis puts its labels: at the axis minimum and then at whole multiples of a step.

#include <QList>

enum class AxisScale
{
    Time, // seconds; automatic steps are whole clock units
    Plain // plain numbers; automatic steps are 1, 2 or 5 times a power of ten
};

// The distance between two labels on an axis axisPixels long that shows range units, when a
// label needs labelPixels along the axis: the smallest multiple of desired that keeps labels
// apart, any whole multiple on a time scale and 1, 2, 5, 10, 20, … times on a plain one (so that
// forces read 0.5, 1, 2.5, 5, …). A desired step of 0 (or below) falls back to the smallest
// automatic step of the scale that keeps them apart. An empty range or axis gives desired (or 1
// without one).
double labelStep(double desired, double range, double axisPixels, double labelPixels,
                 AxisScale scale);

// The label positions from minimum to maximum, step apart (minimum alone for a step of 0).
QList<double> labelPositions(double minimum, double maximum, double step);
