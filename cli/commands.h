#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

// A subcommand of lk7: its name, its argument synopsis and its function, which gets the
// arguments after the name and returns the exit status (0 only on success).
struct Subcommand
{
    const char *name;
    const char *synopsis;
    int (*run)(const QStringList &arguments);
};

// Every subcommand, in the order the usage lists them.
const QList<Subcommand> &subcommands();

// Streams on the process's standard output and error, UTF-8.
QTextStream &out();
QTextStream &err();

class TDbf;

class AppError;

// Prints on stderr what opening the table took back or cut off, if anything.
void tellRepairs(const TDbf &table);

// Prints on stderr why an archive could not be opened: a file that is missing or held by another
// program says just that; anything else is a damaged archive, as the window calls it.
void tellOpenFailure(const AppError &error);

// The arguments of a command on one tab of an archive: "[--tab pulloff|adhesion] ARCHIVE OUT".
struct TabCommandArguments
{
    bool adhesion = false; // the tab "Адгезия"; "Вырыв" by default
    QString archive;
    QString output;

    // The table filter that shows the tab.
    QString filter() const;
};
// Reads them; on a bad argument sets the problem (outputKind names the output, as in "файл
// книги") and returns nothing.
std::optional<TabCommandArguments> parseTabCommand(QStringList arguments, const QString &outputKind,
                                                   QString &problem);

// Opens the archive as "Открыть" does and says what the opening mended: the device type code of
// its first row, or nothing after printing why it could not be opened.
std::optional<quint8> openArchiveForCommand(TDbf &table, const QString &path);
// The same for the archive of a tab command, with the tab shown.
std::optional<quint8> openTabForCommand(TDbf &table, const TabCommandArguments &args);

// Prints "использование: lk7 NAME SYNOPSIS" for the named subcommand on stderr; returns 2.
int usageError(const char *name, const QString &problem);

int runReceive(const QStringList &arguments);
int runAppend(const QStringList &arguments);
int runInfo(const QStringList &arguments);
int runReceiveImage(const QStringList &arguments);
int runXls(const QStringList &arguments);
int runReport(const QStringList &arguments);
int runCharts(const QStringList &arguments);
int runChart(const QStringList &arguments);
