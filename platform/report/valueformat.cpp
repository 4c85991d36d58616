/*
 * Turns field values into cell text. formatValue decides whether a value counts as a number and
 * picks the form. fixedDecimals does the rounding through roundDecimal and replaces the point with
 * a comma.
 */
#include "platform/report/valueformat.h"

#include "platform/shared/numbers.h"

namespace report {

QString fixedDecimals(double value, int decimals, bool dropZeroDecimals)
{
    // 'f' writes a point and no digit grouping, so the single replace below yields the comma form;
    // for example 3.0 with one decimal becomes "3.0", then "3,0", then "3" when zero decimals are
    // dropped.
    QString text = QString::number(roundDecimal(value, decimals), 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (dropZeroDecimals && text.endsWith(QStringLiteral(",0")))
        text.chop(2);
    return text;
}

QString formatValue(const QVariant &value, ValueFormat format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Every non-string type counts as numeric; a string counts only when it parses as a double, so
    // a string such as "1,5" is returned as stored.
    bool numeric = value.typeId() != QMetaType::QString;
    const double number = numeric ? value.toDouble() : value.toString().toDouble(&numeric);
    // In Text format a string stays as stored even when it reads as a number.
    if (!numeric || (format == ValueFormat::Text && value.typeId() == QMetaType::QString))
        return value.toString();
    switch (format) {
    case ValueFormat::Text:
        // Up to 15 significant digits, with the exponent form for very large or small values; only
        // the point is swapped for the locale's separator.
        return QString::number(number, 'g', 15).replace(QLatin1Char('.'), locale.decimalPoint());
    case ValueFormat::OneDecimal:
        return fixedDecimals(number, 1, true);
    case ValueFormat::TwoDecimals:
        return fixedDecimals(number, 2, false);
    }
    return {};
}

} // namespace report
