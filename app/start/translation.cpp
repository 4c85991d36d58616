/*
 * Loads Qt's Russian translation at most once into a translator that lives until the program ends.
 */
#include "app/start/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installRussianTranslation()
{
    static QTranslator qtbase; // lives as long as the program
    // A translator already loaded by an earlier call is not loaded again; the call returns true.
    if (!qtbase.isEmpty())
        return true;
    if (!qtbase.load(QStringLiteral("qtbase_ru"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&qtbase);
}
