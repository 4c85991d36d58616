/*
 * Reads and writes the protocol dialog's remembered texts under the ProtocolSettings names in the
 * given registry key; the object comes from the caller and is never written.
 */
#include "app/protocol/protocolsettings.h"

#include "platform/registry/registrykey.h"

ProtocolForm loadProtocolForm(const RegistryKey &registry, const QString &object)
{
    return {registry.readString(ProtocolSettings::Organisation), object,
            registry.readString(ProtocolSettings::Operator),
            registry.readString(ProtocolSettings::Required),
            registry.readString(ProtocolSettings::Curves) == QLatin1String("1")};
}

void saveProtocolForm(RegistryKey &registry, const ProtocolForm &form)
{
    registry.writeString(ProtocolSettings::Organisation, form.organisation);
    registry.writeString(ProtocolSettings::Operator, form.operatorName);
    registry.writeString(ProtocolSettings::Required, form.required);
    registry.writeString(ProtocolSettings::Curves,
                         form.curves ? QStringLiteral("1") : QStringLiteral("0"));
    // Flushed once, after all four values are written.
    registry.flush();
}
