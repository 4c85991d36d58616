#pragma once

// The test date a row's DATE field holds, "dd.mm.yyyy".

#include <QDate>
#include <QString>

// The date the text holds, blanks around it ignored, read as QDate::fromString reads the form
// "dd.MM.yyyy"; an invalid date when the text is no date.
QDate archiveDate(const QString &text);

// The earliest and the latest of the dates added, invalid ones left out; both invalid while no
// valid date was added.
struct DateSpan
{
    QDate first, last;
    void add(const QDate &day);
};
