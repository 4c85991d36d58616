#pragma once

#include <QString>

// The reason behind a system error number as the operator reads it: the common ones (no access,
// no space, read-only file system, not found) in Russian, any other with its number and the
// system's own words.
QString systemErrorText(int error);
