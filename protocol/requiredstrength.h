#pragma once

// The required strength as the operator types it, in the dialog or on the command line.

#include <QString>
#include <optional>

struct RequiredStrength
{
    bool valid = true;
    std::optional<double> value; // nothing: no acceptance
};

// An empty text: no acceptance. Otherwise a number of zero or more, with a decimal point or a
// decimal comma; anything else (a word, a negative, infinity) is not valid.
RequiredStrength parseRequiredStrength(const QString &text);
