/*
 * Turns the operator's text into a required strength. "2,5" and "2.5" both give 2.5, while "-1" or
 * "inf" is invalid.
 */
#include "protocol/requiredstrength.h"

#include <cmath>

RequiredStrength parseRequiredStrength(const QString &text)
{
    QString plain = text.trimmed();
    if (plain.isEmpty())
        return {};
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return {false, std::nullopt};
    return {true, value};
}
