#pragma once

#include <QString>
#include <functional>

// Runs a command handler so that no error escapes into the event loop: an error the handler does
// not catch itself ends the command and its text is shown in a message box with the stop icon,
// after which the program goes on. Returns false when the handler ended with an error.
bool runGuarded(const std::function<void()> &handler);

// The caption of the guard's message boxes: the program's title, given once by the program.
void setGuardCaption(const QString &caption);
