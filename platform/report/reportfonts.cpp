/*
 * Maps the font families that templates name to families that are installed, and builds cell fonts
 * from them. Only "Arial" is replaced, and only when the Cyrillic family list lacks it; any other
 * name passes through unchanged. Each answer is remembered in a function-local cache.
 */
#include "platform/report/reportfonts.h"

#include <QFontDatabase>
#include <QHash>

namespace report {

QString installedFamily(const QString &family)
{
    // Keyed by the exact name, so "arial" and "Arial" are separate entries even though the checks
    // ignore case.
    static QHash<QString, QString> cache;
    const auto found = cache.constFind(family);
    if (found != cache.cend())
        return *found;
    QString installed = family;
    const QStringList families = QFontDatabase::families(QFontDatabase::Cyrillic);
    if (!families.contains(family, Qt::CaseInsensitive) &&
        family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        installed = QStringLiteral("Liberation Sans");
    cache.insert(family, installed);
    return installed;
}

QFont reportFont(const CellFont &font, double scale)
{
    QFont result(installedFamily(font.family));
    result.setPointSizeF(font.pointSize * scale);
    result.setBold(font.bold);
    result.setStyleStrategy(QFont::PreferOutline);
    return result;
}

} // namespace report
