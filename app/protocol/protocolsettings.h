#pragma once

// What the protocol dialog remembers between runs: the organisation, the operator, the required
// strength and whether curve pages were asked for. The object is not remembered: it starts as
// the archive's name each time, since every archive is a different object.

#include "protocol/protocoldocument.h"

#include <QString>

class RegistryKey;

struct ProtocolSettings
{
    static inline const QString Organisation = QStringLiteral("Protocol_Organisation");
    static inline const QString Operator = QStringLiteral("Protocol_Operator");
    static inline const QString Required = QStringLiteral("Protocol_Required");
    static inline const QString Curves = QStringLiteral("Protocol_Curves");
};

// The dialog's texts as last confirmed, with the object given.
struct ProtocolForm
{
    QString organisation, object, operatorName, required;
    bool curves = false;
};

ProtocolForm loadProtocolForm(const RegistryKey &registry, const QString &object);
void saveProtocolForm(RegistryKey &registry, const ProtocolForm &form);
