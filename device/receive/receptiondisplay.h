#pragma once

#include "device/receive/receptionoutcome.h"

#include <QString>

// What a reception shows while it runs and how it hands over its end. The reception dialog
// implements it with its labels and progress bar, the command-line reception with its output;
// tests record the calls.
class ReceptionDisplay
{
public:
    virtual ~ReceptionDisplay() = default;

    virtual void setStatus(const QString &text) = 0;
    // Values of "Тип прибора:", "Версия ПО:" and "Количество записей:"; empty while unknown.
    virtual void setInformation(const QString &type, const QString &version,
                                const QString &recordCount) = 0;
    virtual void setProgress(int percent) = 0;
    // The port the instrument answered on, as the operator reads it; empty while none has.
    virtual void setPort(const QString &label) = 0;

    // The reception is over: show the outcome's message, if any, then end with its result.
    virtual void finish(const ReceptionOutcome &outcome) = 0;
};
