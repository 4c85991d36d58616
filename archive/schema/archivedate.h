#pragma once

// The test date a row's DATE field holds, "dd.mm.yyyy".

#include <QDate>
#include <QString>

// The date the text holds, blanks around it ignored, read as QDate::fromString reads the form
// "dd.MM.yyyy"; an invalid date when the text is no date.
QDate archiveDate(const QString &text);
