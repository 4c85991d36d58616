// lk7: the program's operations without a window.

#include "cli/commands.h"

#include <QGuiApplication>
#include <memory>

namespace {

int usage()
{
    err() << "использование: lk7 КОМАНДА [АРГУМЕНТЫ]" << Qt::endl;
    for (const Subcommand &command : subcommands())
        err() << "  lk7 " << command.name << ' ' << command.synopsis << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Report pages are drawn with the fonts of a GUI application; lk7 has no window, so it uses
    // the offscreen platform unless told otherwise.
    const bool drawsPages = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (drawsPages && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        drawsPages ? std::make_unique<QGuiApplication>(argc, argv)
                   : std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Subcommand &command : subcommands()) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    err() << "lk7: неизвестная команда " << name << Qt::endl;
    return usage();
}
