/*
 * Holds what the lk7 subcommands share: the table of subcommands, the output streams, usage errors
 * with status 2, opening an archive with its failures and repairs told on stderr, checking an
 * output's name before any work, parsing tab arguments, and writing page outputs with progress. A
 * tab command parses with parseTabCommand, opens with openTabForCommand and passes its pages to
 * writeCommandPages, whose format comes from the extension that was checked earlier.
 */
#include "cli/commands.h"

#include "archive/lifecycle/archivefile.h"
#include "platform/dbf/dbferror.h"
#include "platform/dbf/tdbf.h"
#include "platform/report/pageoutput.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

const QList<Subcommand> &subcommands()
{
    // Built once on the first call and shared by the usage messages and the dispatch.
    static const QList<Subcommand> all = {
        {"receive",
         "[--port DEV | [--com1 DEV] [--com2 DEV]] [--timeout SECONDS] [--force] ARCHIVE.db",
         runReceive},
        {"append", "[--port DEV | [--com1 DEV] [--com2 DEV]] [--timeout SECONDS] ARCHIVE.db",
         runAppend},
        {"info", "ARCHIVE.db", runInfo},
        {"receive-image", "[--port DEV | [--com1 DEV] [--com2 DEV]] [--timeout SECONDS] OUT.bin",
         runReceiveImage},
        {"ports", "", runPorts},
        {"xls", "[--tab pulloff|adhesion] ARCHIVE.db OUT.xls|OUT.xlsx", runXls},
        {"report", "[--tab pulloff|adhesion] [--preview] ARCHIVE.db OUT.pdf|.rtf|.jpg|.png",
         runReport},
        {"charts", "[--tab pulloff|adhesion] ARCHIVE.db OUT.pdf|.rtf|.jpg|.png", runCharts},
        {"chart", "ARCHIVE.db --n N[,N[,N]] OUT.pdf|.rtf|.jpg|.png", runChart},
        {"protocol",
         "[--tab pulloff|adhesion] [--required VALUE] [--curves] ARCHIVE.db OUT.pdf|OUT.rtf",
         runProtocol},
    };
    return all;
}

QTextStream &out()
{
    // One stream per process for each of stdout and stderr; messages flush through Qt::endl or
    // Qt::flush.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const char *name, const QString &problem)
{
    if (!problem.isEmpty())
        err() << "lk7 " << name << ": " << problem << Qt::endl;
    // Only the subcommand whose name matches gets its synopsis printed; an unknown name prints the
    // problem alone.
    for (const Subcommand &command : subcommands()) {
        if (qstrcmp(command.name, name) == 0)
            err() << "использование: lk7 " << command.name << ' ' << command.synopsis << Qt::endl;
    }
    return 2;
}

void tellOpenFailure(const AppError &error)
{
    // Errors that are not a DbfError give null here, so they are told as a damaged archive.
    const auto *failure = dynamic_cast<const DbfError *>(&error);
    const bool plain = failure && (failure->code() == DbfError::Code::Locked ||
                                   failure->code() == DbfError::Code::Missing);
    if (plain)
        err() << error.text() << Qt::endl;
    else
        err() << DamagedArchiveText << ' ' << error.text() << Qt::endl;
}

void tellRepairs(const TDbf &table)
{
    if (!table.RepairNotice().isEmpty())
        err() << table.RepairNotice() << Qt::endl;
}

std::optional<quint8> openArchiveForCommand(TDbf &table, const QString &path)
{
    try {
        // An AppError from the opening becomes an empty result after it is told; other exceptions
        // pass on to the caller.
        const quint8 deviceType = openArchiveFile(table, path);
        tellRepairs(table);
        return deviceType;
    } catch (const AppError &error) {
        tellOpenFailure(error);
        return std::nullopt;
    }
}

std::optional<TabRows> openTabForCommand(TDbf &table, const TabCommandArguments &args)
{
    // The tab commands only read: the archive keeps every byte, repairs are only told.
    table.SetReadOnly(true);
    const std::optional<quint8> deviceType = openArchiveForCommand(table, args.archive);
    if (!deviceType)
        return std::nullopt;
    // The filter is set after the opening, so shownTabRows sees only the rows of the tab.
    table.SetFilter(tabFilter(args.tab));
    return shownTabRows(table, args.tab, *deviceType);
}

OutputKind pageOutputKind()
{
    return {QStringLiteral("файл страниц"), {"pdf", "rtf", "jpg", "jpeg", "png"}};
}

namespace {

// Both names lead to one file: the same device and inode, whatever links or names lead there.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first = {}, second = {};
    // If either name cannot be stat'ed (for example, an output that does not exist yet), the files
    // count as different.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// ".a, .b или .c"
QString extensionList(const QStringList &extensions)
{
    QStringList dotted;
    for (const QString &extension : extensions)
        dotted << QLatin1Char('.') + extension;
    // For example, {"pdf","rtf","png"} gives ".pdf, .rtf или .png", and {"xls"} gives ".xls"
    // alone.
    const QString last = dotted.takeLast();
    return dotted.isEmpty() ? last
                            : dotted.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}

} // namespace

bool outputAcceptable(const QString &archive, const QString &output, const OutputKind &kind,
                      QString &problem)
{
    if (sameFile(archive, output)) {
        problem =
            QStringLiteral("%1 %2 — это сам архив, он не будет заменён").arg(kind.name, output);
        return false;
    }
    // The suffix after the last dot is lower-cased, so "OUT.PDF" and "a.tar.pdf" both count as
    // pdf.
    if (!kind.extensions.contains(QFileInfo(output).suffix().toLower())) {
        problem = QStringLiteral("%1 должен иметь расширение %2")
                      .arg(kind.name, extensionList(kind.extensions));
        return false;
    }
    return true;
}

void writeCommandPages(const report::PreparedReport &pages, const QString &output)
{
    // Outputs of this many pages or more tell their progress.
    constexpr int LongOutput = 50;
    const int count = pages.pageCount();
    report::StepFunction progress;
    if (count >= LongOutput) {
        // count is at least 50, so count / 10 is at least 5. For 57 pages a line goes out at pages
        // 5, 10 and so on up to 55, and at 57.
        progress = [count](int done) {
            if (done % (count / 10) == 0 || done == count)
                err() << "страница " << done << " из " << count << Qt::endl;
            return true;
        };
    }
    // The output must already have passed outputAcceptable, because the format looked up from its
    // extension is used directly.
    report::writePages(pages, *report::pageFormatOf(output), output, progress);
}

std::optional<TabCommandArguments> parseTabCommand(QStringList arguments, const OutputKind &kind,
                                                   QString &problem)
{
    TabCommandArguments args;
    const qsizetype at = arguments.indexOf(QStringLiteral("--tab"));
    if (at >= 0) {
        const QString tab = arguments.value(at + 1);
        // A --tab with no value reads as an empty string and is rejected just below.
        args.tab = tab == QLatin1String("adhesion") ? ArchiveTab::Adhesion : ArchiveTab::PullOff;
        if (tab != QLatin1String("adhesion") && tab != QLatin1String("pulloff")) {
            problem = QStringLiteral("--tab: pulloff или adhesion");
            return std::nullopt;
        }
        // Removes the flag and its value, so only the two positional names remain.
        arguments.remove(at, 2);
    }
    // Exactly two names must remain, and neither may look like a flag.
    if (arguments.size() != 2 || arguments[0].startsWith(QLatin1String("--")) ||
        arguments[1].startsWith(QLatin1String("--"))) {
        problem = QStringLiteral("нужны файл архива и ") + kind.name;
        return std::nullopt;
    }
    args.archive = arguments[0];
    args.output = arguments[1];
    if (!outputAcceptable(args.archive, args.output, kind, problem))
        return std::nullopt;
    return args;
}
