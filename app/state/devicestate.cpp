#include "app/state/devicestate.h"

#include "device/receive/receptionoutcome.h"

#include <algorithm>

QByteArray DeviceImage(DeviceImageSize, '\0');
int DeviceImageDecoded = 0;
quint8 DeviceTypeCode = 0;

void keepReception(const ReceptionOutcome &outcome)
{
    // A refused instrument's code is not kept: the open archive's report templates and workbook
    // layouts follow DeviceTypeCode, and its rows did not come from that instrument.
    if (outcome.result != ReceptionResult::Ok)
        return;
    if (outcome.typeCode)
        DeviceTypeCode = *outcome.typeCode;
    const qsizetype size = std::min<qsizetype>(outcome.image.size(), DeviceImageSize);
    DeviceImage.replace(qsizetype(0), size, outcome.image.constData(), size);
    DeviceImageDecoded = int(size);
}

DeviceMemory deviceMemory()
{
    return {DeviceImage, DeviceImageDecoded, DeviceTypeCode};
}

void resetDeviceState()
{
    DeviceImage.fill('\0', DeviceImageSize);
    DeviceImageDecoded = 0;
    DeviceTypeCode = 0;
}
