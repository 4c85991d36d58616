#pragma once

#include "archive/tab/tabrows.h"
#include "platform/report/pagination.h"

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
    ArchiveTab tab = ArchiveTab::PullOff;
    QString archive;
    QString output;
};
// The files a command writes: what they are called in its messages ("файл книги") and the
// extensions it can write, without the dot.
struct OutputKind
{
    QString name;
    QStringList extensions;
};
// The kind of every page command: PDF, RTF, JPEG and PNG.
OutputKind pageOutputKind();

// Whether the output can be written before any work is done: an extension of the kind, and a
// file that is not the archive itself (by any name or link). Sets the problem otherwise.
bool outputAcceptable(const QString &archive, const QString &output, const OutputKind &kind,
                      QString &problem);

// Reads them and checks the output as outputAcceptable does; on a bad argument sets the problem
// and returns nothing.
std::optional<TabCommandArguments> parseTabCommand(QStringList arguments, const OutputKind &kind,
                                                   QString &problem);

// Writes the pages in the format the output's extension names (checked by outputAcceptable),
// printing "страница N из M" on stderr at every tenth of an output of 50 pages or more.
void writeCommandPages(const report::PreparedReport &pages, const QString &output);

// Opens the archive as "Открыть" does and says what the opening mended: the device type code of
// its first row, or nothing after printing why it could not be opened.
std::optional<quint8> openArchiveForCommand(TDbf &table, const QString &path);
// The same for the archive of a tab command, opened read-only, with the tab shown: its rows in the
// archive's order and the device type code of the archive.
std::optional<TabRows> openTabForCommand(TDbf &table, const TabCommandArguments &args);

// Prints "использование: lk7 NAME SYNOPSIS" for the named subcommand on stderr; returns 2.
int usageError(const char *name, const QString &problem);

int runReceive(const QStringList &arguments);
int runAppend(const QStringList &arguments);
int runInfo(const QStringList &arguments);
int runReceiveImage(const QStringList &arguments);
int runPorts(const QStringList &arguments);
int runXls(const QStringList &arguments);
int runReport(const QStringList &arguments);
int runCharts(const QStringList &arguments);
int runChart(const QStringList &arguments);
int runProtocol(const QStringList &arguments);
