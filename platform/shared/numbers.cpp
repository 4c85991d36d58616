/*
 * Tells numeric values apart from others and rounds decimals the way the typed text reads.
 */
#include "platform/shared/numbers.h"

#include <cmath>

// Only these built-in numeric types count. A string holding digits is not a number here.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

double roundDecimal(double number, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = number * scale;
    // The nudge of 1e-12 of the value's size, in its own sign, tips decimal halves over. For 12.35
    // with 1 decimal, 123.49999999999999 becomes 123.5000000001, rounds to 124, and gives 12.4.
    const double rounded = std::round(scaled + std::copysign(std::abs(scaled) * 1e-12, scaled));
    // A negative value that rounds to zero yields 0.0: -0.04 with 1 decimal gives -0.0, which
    // compares equal to 0.
    return rounded == 0 ? 0.0 : rounded / scale;
}
