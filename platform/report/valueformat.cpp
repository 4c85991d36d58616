#include "platform/report/valueformat.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The magnitude of value with exactly decimals places, rounded half away from zero on its
// 15-significant-digit decimal form (so 12.35 stays 12.35 and rounds to 12.4, although the
// binary double lies just below it).
QString fixedMagnitude(double value, int decimals)
{
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(e).remove(QLatin1Char('.'));
    // The value is 0.digits × 10^(exponent + 1); keep the digits down to the last decimal.
    const int keep = scientific.mid(e + 1).toInt() + 1 + decimals;
    QString scaled;
    bool roundUp = false;
    if (keep >= digits.size()) {
        scaled = digits + QString(keep - digits.size(), QLatin1Char('0'));
    } else if (keep >= 0) {
        scaled = digits.left(keep);
        roundUp = digits[keep] >= QLatin1Char('5');
    }
    if (roundUp)
        scaled = incremented(scaled);
    if (scaled.size() <= decimals)
        scaled = QString(decimals + 1 - scaled.size(), QLatin1Char('0')) + scaled;
    QString whole = scaled.left(scaled.size() - decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    return decimals == 0 ? whole : whole + QLatin1Char(',') + scaled.right(decimals);
}

QString fixed(double value, int decimals, bool dropZeroDecimals)
{
    QString text = fixedMagnitude(value, decimals);
    if (dropZeroDecimals && text.endsWith(QStringLiteral(",0")))
        text.chop(2);
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char(',');
    });
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

} // namespace

QString formatValue(const QVariant &value, ValueFormat format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    bool numeric = value.typeId() != QMetaType::QString;
    const double number = numeric ? value.toDouble() : value.toString().toDouble(&numeric);
    if (!numeric || (format == ValueFormat::Text && value.typeId() == QMetaType::QString))
        return value.toString();
    switch (format) {
    case ValueFormat::Text:
        return QString::number(number, 'g', 15).replace(QLatin1Char('.'), locale.decimalPoint());
    case ValueFormat::OneDecimal:
        return fixed(number, 1, true);
    case ValueFormat::TwoDecimals:
        return fixed(number, 2, false);
    }
    return {};
}

} // namespace report
