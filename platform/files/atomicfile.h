#pragma once

// Every file the program writes goes through here: a temporary file beside the target, written,
// flushed and synced, then renamed over the target together with its folder synced. The target
// is never removed first, so until the rename it stays as it was, and a failed, cancelled or
// interrupted write leaves no temporary file behind.
//
// A target that is a symbolic link is written through: the file it names is replaced and the
// link stays. A write-protected target (no write permission, or no write bit even for root) is
// refused before anything is written. A new file gets the permissions the user's umask gives; a
// replaced one keeps its own.

#include "platform/files/filewriteerror.h"
#include "platform/files/pendingfile.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <vector>

class QFile;
class QIODevice;

class AtomicFile
{
public:
    // Checks the target and creates the temporary file; throws FileWriteError (Refused, Create).
    explicit AtomicFile(const QString &target);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // The target as given, for messages.
    const QString &target() const { return m_target; }
    QString temporaryPath() const { return m_pending.path(); }

    // The open temporary file; null after finish().
    std::FILE *stream() const { return m_stream; }
    // The same file as a device, for Qt's writers.
    QIODevice &device();
    // Appends bytes; throws FileWriteError (Write).
    void write(const QByteArray &bytes);

    // Flushes what is written to the disk and closes the file; throws FileWriteError (Write).
    void finish();
    // Puts the finished file in the target's place; throws FileWriteError (Place, Interrupted).
    void place();
    // finish() and place().
    void commit();

private:
    QString m_target;
    QString m_destination; // the file replaced: the target, or the file its link names
    PendingFile m_pending;
    std::FILE *m_stream = nullptr;
    std::unique_ptr<QFile> m_device;
};

// Files that are put in place together, such as the pages of a one-file-per-page output: each is
// written completely before any replaces its target, so a failure at any page leaves every old
// file as it was.
class AtomicFileSet
{
public:
    // A new file of the set for target; throws as AtomicFile does.
    AtomicFile &add(const QString &target);
    // Finishes every file, then places them in order; throws FileWriteError.
    void commit();

private:
    std::vector<std::unique_ptr<AtomicFile>> m_files;
};
