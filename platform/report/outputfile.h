#pragma once

// The files the report outputs write: each is written under a temporary name beside its target
// and put in its place only when complete, so a cancelled or failed output leaves any earlier
// file as it was and no partial file behind.

#include <QSaveFile>
#include <QString>

namespace report {

// Opens the file for writing; throws AppError saying why it cannot be created.
void openOutput(QSaveFile &file);
// Puts the written file in its target's place; throws AppError saying why that failed.
void commitOutput(QSaveFile &file);

// The text of a file that cannot be written, with the system's reason.
QString outputErrorText(const QString &path, const QString &reason);

} // namespace report
