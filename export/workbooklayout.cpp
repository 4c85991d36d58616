#include "export/workbooklayout.h"

namespace {

constexpr int FirstModelCode = 7;
constexpr int LastModelCode = 24;
// From this code on a pull-off sheet has the sixty force readings.
constexpr int FirstCodeWithReadings = 20;
constexpr int LastSevenColumnAdhesionCode = 10;
constexpr int LastFiveColumnAdhesionCode = 18;
constexpr int ForceReadings = 60;

} // namespace

const QStringList &ModelNames()
{
    // Neutral designations: the instrument kind and its type code.
    static const QStringList names = [] {
        QStringList list;
        for (int code = FirstModelCode; code <= LastModelCode; ++code)
            list.append(QStringLiteral("Адгезиметр-%1").arg(code, 2, 10, QLatin1Char('0')));
        return list;
    }();
    return names;
}

QString exportSheetName(ExportTab tab, quint8 deviceType)
{
    if (tab == ExportTab::PullOff)
        return QStringLiteral("Ortan-LK7");
    if (deviceType > LastFiveColumnAdhesionCode)
        return {};
    // Older instruments have no model designation of their own: the sheet is named after the tab.
    if (deviceType < FirstModelCode)
        return QStringLiteral("Адгезия");
    return ModelNames().at(deviceType - FirstModelCode);
}

QStringList exportHeaders(ExportTab tab, quint8 deviceType)
{
    if (tab == ExportTab::PullOff) {
        // "Bcр": B and c are Latin, р is Cyrillic, as the sheets already in use have it.
        QStringList headers = {QStringLiteral("N"),
                               QStringLiteral("Дата"),
                               QStringLiteral("Время"),
                               QStringLiteral("F, Усилие, Н"),
                               QStringLiteral("Bcр, ширина полосы, мм"),
                               QStringLiteral("G, Адгезия, Н/см"),
                               QStringLiteral("t, Интервал, сек")};
        if (deviceType >= FirstCodeWithReadings)
            for (int n = 1; n <= ForceReadings; ++n)
                headers.append(QStringLiteral("F%1, Н").arg(n));
        return headers;
    }
    if (deviceType <= LastSevenColumnAdhesionCode)
        return {QStringLiteral("N"),         QStringLiteral("Дата"),
                QStringLiteral("Время"),     QStringLiteral("F,Н"),
                QStringLiteral("R, МПа"),    QStringLiteral("Тип и размер образца, мм"),
                QStringLiteral("Примечание")};
    if (deviceType <= LastFiveColumnAdhesionCode)
        return {QStringLiteral("N"), QStringLiteral("Дата"), QStringLiteral("Время"),
                QStringLiteral("F,Н"), QStringLiteral("Примечание")};
    return {};
}
