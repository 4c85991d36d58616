#pragma once

#include "platform/dialogs/scripteddialogservice.h"

#include <QDialog>
#include <QtTest>

// The dialog service of the window tests: a dialog that the test did not queue an answer for
// fails the test that caused it.
class StrictDialogs : public ScriptedDialogService
{
public:
    StrictDialogs()
    {
        setStrict([](const QString &what) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__,
                         __LINE__);
        });
    }
    // The next modal window is shown for real; the test drives it (by timers) to its end.
    void showNextWindow()
    {
        answerModal([](QDialog *window) { return window->exec(); });
    }
};
