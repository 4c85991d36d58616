/*
 * Creates the program's windows, shows the splash modally and frees it, then shows the main
 * window, opens an archive named on the command line and runs the message loop until the program
 * ends.
 */
#include "app/start/program.h"

#include "app/about/tform6.h"
#include "app/logo/tform5.h"
#include "app/main/mainimages.h"
#include "app/main/tform1.h"
#include "app/start/translation.h"
#include "charts/tform8.h"
#include "device/receive/tform2.h"
#include "platform/guard/commandguard.h"

#include <QApplication>

void createForms()
{
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form5 = new TForm5;
    Form6 = new Tform6(Form1);
    Form8 = new TForm8(Form1);
    // The chart window gets the pull-off grid as its source from the start, before any chart
    // command.
    Form8->SetSource(Form1->Dbf1, Form1->DBGridPro2);
}

void destroyForms()
{
    delete Form5;
    Form5 = nullptr;
    delete Form1; // owns Form2, Form6 and Form8
    Form1 = nullptr;
    Form2 = nullptr;
    Form6 = nullptr;
    Form8 = nullptr;
}

int runProgram(const QString &archive)
{
    // The name and desktop file name tie the windows to the desktop entry "ortan.desktop".
    QApplication::setApplicationName(QStringLiteral("ortan"));
    QApplication::setDesktopFileName(QStringLiteral("ortan"));
    QApplication::setWindowIcon(programIcon());
    installRussianTranslation();
    createForms();
    Form5->exec();
    // The pointer is cleared after the delete, so the later delete in destroyForms acts on a null
    // pointer and frees nothing twice.
    delete Form5;
    Form5 = nullptr;
    Form1->show();
    if (!archive.isEmpty())
        runGuarded([&] { Form1->openChosenArchive(archive); });
    const int code = QApplication::exec();
    destroyForms();
    return code;
}
