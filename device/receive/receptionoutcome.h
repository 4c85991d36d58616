#pragma once

#include "device/image/deviceimage.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How a reception ended; the values are the dialog's modal results.
enum class ReceptionResult
{
    Ok = 1,
    Cancel = 2
};

// What the user is shown when a reception ends with Cancel.
struct ReceptionMessage
{
    enum class Kind
    {
        None,        // nothing: the user cancelled
        ErrorBox,    // message box, caption "Ошибка", error icon, OK button
        ErrorDialog, // message dialog of error type, OK button
    };
    Kind kind = Kind::None;
    QString text;
};

// What a reception ended with, and what it read from the instrument.
struct ReceptionOutcome
{
    ReceptionResult result = ReceptionResult::Cancel;
    ReceptionMessage message;
    // The type code of the last identification frame the reception parsed, the code of a refused
    // instrument included; none when no identification frame was parsed.
    std::optional<quint8> typeCode;
    // After Ok, the data frame's bytes: the memory image from index 0 (at most 65536 bytes).
    // Empty after Cancel.
    QByteArray image;
    // The port the instrument answered on, as the operator reads it; empty when none did.
    QString port;
    // The search ended without an answer on any port; the message lists the ports tried.
    bool deviceNotFound = false;

    // The memory that a reception ended with Ok delivered, as the import reads it.
    DeviceMemory memory() const { return {image, int(image.size()), typeCode.value_or(0)}; }
};
