/*
 * Decides from the tab and the device type code which columns an export sheet has and what it is
 * named. A pull-off sheet always has seven fixed columns under the name Ortan-LK7 and gains sixty
 * force readings from code 20. An adhesion sheet has seven columns up to code 10, five up to 18
 * and none beyond. It is named after the code's model designation or, for a code without one,
 * after the tab. The designations are built once for the codes 7 to 24.
 */
#include "export/workbooklayout.h"

#include "archive/schema/archivefields.h"

namespace {

constexpr int FirstModelCode = 7;
constexpr int LastModelCode = 24;
// From this code on a pull-off sheet has the sixty force readings.
constexpr int FirstCodeWithReadings = 20;
constexpr int LastSevenColumnAdhesionCode = 10;
constexpr int LastFiveColumnAdhesionCode = 18;
constexpr int ForceReadings = 60;

WorkbookLayout pullOffLayout(quint8 deviceType)
{
    namespace F = ArchiveField;
    // "Bcр": B and c are Latin, р is Cyrillic, as the sheets already in use have it.
    WorkbookLayout layout{
        QStringLiteral("Ortan-LK7"),
        {{QStringLiteral("N"), F::Number, CellRule::NumberOrZero},
         {QStringLiteral("Дата"), F::Date, CellRule::Text},
         {QStringLiteral("Время"), F::Time, CellRule::Text},
         {QStringLiteral("F, Усилие, Н"), F::Force, CellRule::NumberOrZero},
         {QStringLiteral("Bcр, ширина полосы, мм"), F::Width, CellRule::NumberOrZero},
         {QStringLiteral("G, Адгезия, Н/см"), F::Adhesion, CellRule::NumberOrZero},
         {QStringLiteral("t, Интервал, сек"), F::Interval, CellRule::NumberOrZero}}};
    // Example: code 19 gives the seven columns and code 20 gives 67, the last captioned "F60, Н";
    // the readings use AsStored rather than NumberOrZero.
    if (deviceType >= FirstCodeWithReadings)
        for (int n = 1; n <= ForceReadings; ++n)
            layout.columns.append(
                {QStringLiteral("F%1, Н").arg(n), F::force(n), CellRule::AsStored});
    return layout;
}

QString adhesionSheetName(quint8 deviceType)
{
    // Older instruments have no model designation of their own: the sheet is named after the tab.
    const QString model = ModelName(deviceType);
    return model.isEmpty() ? QStringLiteral("Адгезия") : model;
}

WorkbookLayout adhesionLayout(quint8 deviceType)
{
    namespace F = ArchiveField;
    // Codes 19 and up get the empty layout: no sheet name and no columns, so the export writes no
    // cells.
    if (deviceType > LastFiveColumnAdhesionCode)
        return {};
    const WorkbookColumn number{QStringLiteral("N"), F::Number, CellRule::NumberOrZero};
    const WorkbookColumn date{QStringLiteral("Дата"), F::Date, CellRule::Text};
    const WorkbookColumn time{QStringLiteral("Время"), F::Time, CellRule::Text};
    const WorkbookColumn force{QStringLiteral("F,Н"), F::Force, CellRule::NumberOrZero};
    const WorkbookColumn comment{QStringLiteral("Примечание"), F::Comment, CellRule::Text};
    // Codes up to 10 add R and the sample type between the force and the comment; codes 11 to 18
    // keep the five shared columns.
    if (deviceType <= LastSevenColumnAdhesionCode)
        return {adhesionSheetName(deviceType),
                {number,
                 date,
                 time,
                 force,
                 {QStringLiteral("R, МПа"), F::Width, CellRule::NumberOrZero},
                 {QStringLiteral("Тип и размер образца, мм"), F::SampleType, CellRule::Text},
                 comment}};
    return {adhesionSheetName(deviceType), {number, date, time, force, comment}};
}

} // namespace

const QStringList &ModelNames()
{
    // Neutral designations: the instrument kind and its type code.
    static const QStringList names = [] {
        QStringList list;
        // Eighteen names, one per code from 7 to 24, each code padded to two digits: 7 gives
        // "Адгезиметр-07". The list is built on the first call only.
        for (int code = FirstModelCode; code <= LastModelCode; ++code)
            list.append(QStringLiteral("Адгезиметр-%1").arg(code, 2, 10, QLatin1Char('0')));
        return list;
    }();
    return names;
}

QString ModelName(quint8 deviceType)
{
    // The range check keeps the index inside the list: code 10 takes index 3, "Адгезиметр-10",
    // while 6 or 25 give an empty name.
    if (deviceType < FirstModelCode || deviceType > LastModelCode)
        return {};
    return ModelNames().at(deviceType - FirstModelCode);
}

WorkbookLayout workbookLayout(ArchiveTab tab, quint8 deviceType)
{
    // Any tab other than PullOff gets the adhesion layout.
    return tab == ArchiveTab::PullOff ? pullOffLayout(deviceType) : adhesionLayout(deviceType);
}
