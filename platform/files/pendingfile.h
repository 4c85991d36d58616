#pragma once

// A temporary file on its way to its target's place, and what SIGINT and SIGTERM do to it.
//
// Once a program calls removePendingFilesOnInterrupt(), the two signals end it at once as before
// while no file is pending; while one is, they only mark the interrupt: the writer stops at its
// next check (throwIfWriteInterrupted, or placing a file), its temporary files are removed as it
// unwinds, and the last of them to go ends the program with the signal. So an interrupted lk7
// leaves neither half a file nor a hidden temporary one behind.

#include <QString>

class PendingFile
{
public:
    // The temporary name beside target: ".NAME.XXXXXXXX.tmp" in the target's folder.
    explicit PendingFile(const QString &target);
    // Removes the file unless it was put in place.
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    const QString &path() const { return m_path; }
    // Renames the file over target and makes the rename durable (the folder is synced). Without
    // replace an existing target is refused with EEXIST (the check and the rename are one step).
    // Returns 0 or the system's error number.
    int place(const QString &target, bool replace = true);

private:
    QString m_path;
    bool m_placed = false;
};

// Installs the SIGINT and SIGTERM handling described above.
void removePendingFilesOnInterrupt();
// Whether SIGINT or SIGTERM came while a file was pending.
bool writeInterrupted();
// Throws FileWriteError (Interrupted) naming target when writeInterrupted().
void throwIfWriteInterrupted(const QString &target);
