// lk7: the program's operations without a window.

#include "cli/commands.h"
#include "platform/files/pendingfile.h"
#include "platform/shared/apperror.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

int usage()
{
    err() << "использование: lk7 КОМАНДА [АРГУМЕНТЫ]" << Qt::endl;
    for (const Subcommand &command : subcommands())
        err() << "  lk7 " << command.name << ' ' << command.synopsis << Qt::endl;
    return 2;
}

// Qt's own warnings (a missing runtime folder, a font fallback) are not the operator's business:
// only lk7's lines reach stderr, unless LK7_DEBUG=1 asks for Qt's too.
void qtMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    static const bool shown = qEnvironmentVariableIntValue("LK7_DEBUG") == 1;
    if (shown || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(qtMessage);
    // Report and chart pages are drawn with the fonts of a GUI application. lk7 has no window, so
    // these use the offscreen platform unless told otherwise; the other commands need neither.
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool drawsPages =
        command == "charts" || command == "chart" || command == "report" || command == "protocol";
    if (drawsPages && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (drawsPages)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    // SIGINT and SIGTERM during a write remove its temporary files before lk7 ends.
    removePendingFilesOnInterrupt();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Subcommand &command : subcommands()) {
        if (name != QLatin1String(command.name))
            continue;
        // An error a command does not handle itself ends it with its text and status 1.
        try {
            return command.run(arguments);
        } catch (const AppError &error) {
            err() << error.text() << Qt::endl;
            return 1;
        }
    }
    err() << "lk7: неизвестная команда " << name << Qt::endl;
    return usage();
}
