#pragma once

// A new file written under a temporary name in its target's folder. It replaces the target only
// when commit() succeeds; until then an existing target stays untouched, and a file that was
// never committed is removed. So a failed save never leaves a half-written file.

#include <QString>
#include <cstdio>

class ReplacingFile
{
public:
    // Creates the temporary file. When that, or the target itself, cannot be written, throws
    // AppError "StgCreateDocFile error N" with the system's error code N.
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    QString temporaryPath() const { return m_temporary; }
    // The open temporary file; null after closeHandle().
    std::FILE *handle() const { return m_file; }
    // Writes what is buffered through to the disk and closes the file; throws AppError when that
    // fails. For writers that reopen the file by its path themselves.
    void closeHandle();
    // Closes the file if open and puts it in the target's place; throws AppError on failure.
    void commit();

private:
    QString m_target;
    QString m_temporary;
    std::FILE *m_file = nullptr;
    bool m_committed = false;
};

// The text of a failure to write a file after it was created.
QString writeFailureText(const QString &path, int errorCode);
