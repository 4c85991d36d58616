#pragma once

#include "platform/shared/apperror.h"

// A file the program writes could not be written. The code says at which step it failed, the
// system's error number why; the text is what the user reads.
class FileWriteError : public AppError
{
public:
    enum class Code
    {
        Refused,    // the target is a folder or write-protected; nothing was written
        Create,     // the temporary file beside the target could not be made
        Write,      // writing the contents or flushing them to the disk failed
        Place,      // the finished file could not be put in the target's place
        Interrupted // SIGINT or SIGTERM came while the file was being written
    };

    FileWriteError(Code code, QString path, int systemError, QString text)
        : AppError(std::move(text)), m_code(code), m_path(std::move(path)),
          m_systemError(systemError)
    {}
    Code code() const noexcept { return m_code; }
    const QString &path() const noexcept { return m_path; }
    int systemError() const noexcept { return m_systemError; }

private:
    Code m_code;
    QString m_path;
    int m_systemError;
};

// "Не удалось записать файл PATH: REASON", the reason in Russian.
QString fileWriteErrorText(const QString &path, int systemError);

// Throws FileWriteError with that text; a systemError of 0 (no reason left) is reported as EIO.
[[noreturn]] void throwFileWriteError(FileWriteError::Code code, const QString &path,
                                      int systemError);
