#include "archive/schema/archivedate.h"

namespace {

// The digits of text[from, from + count), or -1 when one of them is not an ASCII digit.
int digits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// The form every row the program writes holds is taken apart here: QDate::fromString builds a
// date parser on each call, which over a whole archive costs more than reading the file. Any
// other text goes to it, so both read every text alike.
QDate archiveDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 10 && t[2] == u'.' && t[5] == u'.') {
        const int day = digits(t, 0, 2), month = digits(t, 3, 2), year = digits(t, 6, 4);
        if (day >= 0 && month >= 0 && year > 0)
            return QDate(year, month, day); // invalid for a day the month does not have
    }
    return QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}

void DateSpan::add(const QDate &day)
{
    if (!day.isValid())
        return;
    if (!first.isValid() || day < first)
        first = day;
    if (!last.isValid() || day > last)
        last = day;
}
