/*
 * Turns a cell's value into display text according to the cell's view. Text shows the value as a
 * string. Numeric applies the column's numeric format. Plain formats doubles by the field's
 * format, shows other numbers whole and trims text. The number of decimals a format asks for comes
 * from FormatDecimals, and numbers are rounded to that before printing.
 */
#include "platform/dbgrid/cellvision.h"

#include "platform/shared/numbers.h"

// Counts the zeros directly after the first point: "0.00" gives 2, "0.0#" gives 1, and a format
// without a point gives 0.
int FormatDecimals(const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < format.size() && format.at(i) == QLatin1Char('0'); ++i)
        ++decimals;
    return decimals;
}

namespace {

QString numberText(double number, const QString &format, const QLocale &locale)
{
    // An empty format prints up to 15 significant digits. Otherwise the value is rounded with
    // roundDecimal and printed with exactly that many decimals.
    if (format.isEmpty())
        return locale.toString(number, 'g', 15);
    const int decimals = FormatDecimals(format);
    return locale.toString(roundDecimal(number, decimals), 'f', decimals);
}

} // namespace

QString CellDisplayText(const QVariant &value, TCellView view, const QString &numericFormat,
                        const QString &fieldFormat, const QLocale &systemLocale)
{
    // Invalid and null values, such as blank fields, show nothing.
    if (!value.isValid() || value.isNull())
        return {};
    // A display format such as "0.0" has no thousands grouping, whatever the locale's habit.
    QLocale locale = systemLocale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    switch (view) {
    case TCellView::Text:
        return value.toString();
    case TCellView::Numeric: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? numberText(number, numericFormat, locale) : value.toString();
    }
    case TCellView::Plain:
        break;
    }
    // Doubles follow the field's format, other numeric values are shown whole through toLongLong,
    // and anything else is shown as trimmed text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return numberText(value.toDouble(), fieldFormat, locale);
    if (isNumeric(value))
        return locale.toString(value.toLongLong());
    return value.toString().trimmed();
}
