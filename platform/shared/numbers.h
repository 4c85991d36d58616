#pragma once

// How the program treats numbers wherever it shows or writes them: which values are numbers, and
// rounding to a number of decimals the way the operator reads the value.

#include <QVariant>

// Whether the value holds a number (of any width), rather than a text or nothing.
bool isNumeric(const QVariant &value);

// The number rounded to decimals places, half away from zero as its decimal text reads: 12.35
// is stored as 12.3499999…, yet the operator typed 12.35 and expects 12.4. Never -0.
double roundDecimal(double number, int decimals);
