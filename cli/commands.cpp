#include "cli/commands.h"

#include "archive/lifecycle/archivefile.h"
#include "platform/dbf/dbferror.h"
#include "platform/dbf/tdbf.h"

#include <cstdio>

const QList<Subcommand> &subcommands()
{
    static const QList<Subcommand> all = {
        {"receive", "[--com1 DEV] [--com2 DEV] [--timeout SECONDS] [--force] ARCHIVE.db",
         runReceive},
        {"append", "[--com1 DEV] [--com2 DEV] [--timeout SECONDS] ARCHIVE.db", runAppend},
        {"info", "ARCHIVE.db", runInfo},
        {"receive-image", "[--com1 DEV] [--com2 DEV] [--timeout SECONDS] OUT.bin", runReceiveImage},
        {"xls", "[--tab pulloff|adhesion] ARCHIVE.db OUT.xls|OUT.xlsx", runXls},
        {"report", "[--tab pulloff|adhesion] [--preview] ARCHIVE.db OUT.pdf", runReport},
        {"charts", "[--tab pulloff|adhesion] ARCHIVE.db OUT.pdf|OUT.rtf|OUT.jpg", runCharts},
        {"chart", "ARCHIVE.db --n N[,N[,N]] OUT.pdf|OUT.png", runChart},
    };
    return all;
}

QTextStream &out()
{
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
    for (const Subcommand &command : subcommands()) {
        if (qstrcmp(command.name, name) == 0)
            err() << "использование: lk7 " << command.name << ' ' << command.synopsis << Qt::endl;
    }
    return 2;
}

void tellOpenFailure(const AppError &error)
{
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
        const quint8 deviceType = openArchiveFile(table, path);
        tellRepairs(table);
        return deviceType;
    } catch (const AppError &error) {
        tellOpenFailure(error);
        return std::nullopt;
    }
}

std::optional<quint8> openTabForCommand(TDbf &table, const TabCommandArguments &args)
{
    const std::optional<quint8> deviceType = openArchiveForCommand(table, args.archive);
    if (deviceType)
        table.SetFilter(args.filter());
    return deviceType;
}

QString TabCommandArguments::filter() const
{
    return adhesion ? QStringLiteral("NB_TYPE=0") : QStringLiteral("NB_TYPE=1");
}

std::optional<TabCommandArguments> parseTabCommand(QStringList arguments, const QString &outputKind,
                                                   QString &problem)
{
    TabCommandArguments args;
    const qsizetype at = arguments.indexOf(QStringLiteral("--tab"));
    if (at >= 0) {
        const QString tab = arguments.value(at + 1);
        args.adhesion = tab == QLatin1String("adhesion");
        if (!args.adhesion && tab != QLatin1String("pulloff")) {
            problem = QStringLiteral("--tab: pulloff или adhesion");
            return std::nullopt;
        }
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2 || arguments[0].startsWith(QLatin1String("--")) ||
        arguments[1].startsWith(QLatin1String("--"))) {
        problem = QStringLiteral("нужны файл архива и ") + outputKind;
        return std::nullopt;
    }
    args.archive = arguments[0];
    args.output = arguments[1];
    return args;
}
