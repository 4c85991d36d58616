#include "cli/archiveinfo.h"

#include "archive/schema/archivefields.h"
#include "archive/tab/archivetab.h"
#include "platform/dbf/tdbf.h"
#include "tables/statistics.h"

#include <QDate>

namespace {

int rowsOfTab(TDbf &table, ArchiveTab tab)
{
    table.SetFilter(tabFilter(tab));
    const int rows = table.ExactRecordCount();
    table.SetFilter(QString());
    return rows;
}

// The earliest and the latest date among the rows; texts that are not a date are passed over.
std::pair<QDate, QDate> dateRange(TDbf &table)
{
    QDate first, last;
    TField *field = table.FieldByName(ArchiveField::Date);
    for (table.First(); !table.Eof(); table.Next()) {
        const QDate date =
            QDate::fromString(field->AsString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            continue;
        if (!first.isValid() || date < first)
            first = date;
        if (!last.isValid() || date > last)
            last = date;
    }
    return {first, last};
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("нет");
}

} // namespace

void printArchiveInfo(TDbf &table, const QString &path, quint8 deviceType, QTextStream &out)
{
    const QLocale c = QLocale::c();
    const TableStatistics figures = find_mma(table);
    const auto [first, last] = dateRange(table);
    out << "Архив: " << path << '\n'
        << "Строк адгезии (" << tabFilter(ArchiveTab::Adhesion)
        << "): " << rowsOfTab(table, ArchiveTab::Adhesion) << '\n'
        << "Строк вырыва (" << tabFilter(ArchiveTab::PullOff)
        << "): " << rowsOfTab(table, ArchiveTab::PullOff) << '\n'
        << "Всего строк: " << table.ExactRecordCount() << '\n'
        << "Код типа прибора первой строки: " << deviceType << '\n'
        << "Первая дата: " << dateText(first) << '\n'
        << "Последняя дата: " << dateText(last) << '\n'
        << "P мин/сред/макс: " << statisticText(figures.pMin, figures.pMean, figures.pMax, c)
        << '\n'
        << "R мин/сред/макс: " << statisticText(figures.rMin, figures.rMean, figures.rMax, c)
        << Qt::endl;
}
