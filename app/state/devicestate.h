#pragma once

#include "device/image/deviceimage.h"

#include <QByteArray>
#include <QtGlobal>

struct ReceptionOutcome;

// What the program keeps of the instrument between commands. One set for the whole run; tests
// call resetDeviceState() to start from the state the program starts in.

// The instrument's memory image. Always DeviceImageSize bytes; only keepReception writes it (from
// index 0), only the import reads it.
extern QByteArray DeviceImage;
// How many bytes of DeviceImage the last completed reception decoded; bytes beyond that are left
// over from earlier receptions and are not measurements.
extern int DeviceImageDecoded;
// The type code of the instrument the archive's rows come from: set by a reception and by the
// opening of an archive; the import, the report templates and the workbook layouts follow it.
extern quint8 DeviceTypeCode;

// Keeps what a completed reception (Ok) read: the instrument's type code and its image, written
// into DeviceImage from index 0 with the bytes behind it left as they were. A reception that
// ended otherwise, a refused instrument's included, changes nothing.
void keepReception(const ReceptionOutcome &outcome);
// DeviceImage, DeviceImageDecoded and DeviceTypeCode as the import reads them.
DeviceMemory deviceMemory();

void resetDeviceState();
