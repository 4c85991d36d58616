#include "cli/archiveinfo.h"

#include "archive/schema/archivedate.h"
#include "archive/schema/archivefields.h"
#include "archive/tab/archivetab.h"
#include "platform/dbf/tdbf.h"
#include "tables/statistics.h"

#include <QDate>

namespace {

// What one pass over the rows gathers: the figures of P and R, the rows of each kind and the
// earliest and the latest test date (texts that are not a date are passed over).
struct RowSurvey
{
    TableStatistics figures;
    int adhesion = 0;
    int pullOff = 0;
    DateSpan dates;
};

// Reads only P, R, NB_TYPE and DATE of each row, in place, each row once; the figures are the
// window's statistics, and a row counts for a tab exactly when the tab's filter would show it.
RowSurvey surveyRows(const TDbf &table)
{
    RowSurvey survey;
    const int kind = table.FieldByName(ArchiveField::Kind)->Index();
    const int date = table.FieldByName(ArchiveField::Date)->Index();
    const int p = table.FieldByName(ArchiveField::Force)->Index();
    const int r = table.FieldByName(ArchiveField::Width)->Index();
    StatisticsGatherer statistics;
    for (const int record : table.VisibleRecords()) {
        statistics.add(table.NumberAt(record, p).value_or(0),
                       table.NumberAt(record, r).value_or(0));
        const double rowKind = table.NumberAt(record, kind).value_or(0);
        survey.adhesion += rowKind == tabKind(ArchiveTab::Adhesion);
        survey.pullOff += rowKind == tabKind(ArchiveTab::PullOff);
        survey.dates.add(archiveDate(table.ValueAt(record, date).toString()));
    }
    survey.figures = statistics.figures();
    return survey;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("нет");
}

} // namespace

void printArchiveInfo(TDbf &table, const QString &path, quint8 deviceType, QTextStream &out)
{
    const QLocale c = QLocale::c();
    const RowSurvey rows = surveyRows(table);
    const TableStatistics &figures = rows.figures;
    out << "Архив: " << path << '\n'
        << "Строк адгезии (" << tabFilter(ArchiveTab::Adhesion) << "): " << rows.adhesion << '\n'
        << "Строк вырыва (" << tabFilter(ArchiveTab::PullOff) << "): " << rows.pullOff << '\n'
        << "Всего строк: " << table.ExactRecordCount() << '\n'
        << "Код типа прибора первой строки: " << deviceType << '\n'
        << "Первая дата: " << dateText(rows.dates.first) << '\n'
        << "Последняя дата: " << dateText(rows.dates.last) << '\n'
        << "P мин/сред/макс: " << statisticText(figures.pMin, figures.pMean, figures.pMax, c)
        << '\n'
        << "R мин/сред/макс: " << statisticText(figures.rMin, figures.rMean, figures.rMax, c)
        << Qt::endl;
}
