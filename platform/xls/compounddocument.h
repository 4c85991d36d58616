#pragma once

// A compound document with one stream, written into an open file by libgsf, which stores a
// stream under 4096 bytes in the mini stream as readers expect.

#include <QString>
#include <QtGlobal>
#include <cstdio>

struct _GsfOutput;
struct _GsfOutfile;

class CompoundDocument
{
public:
    // Starts the document in file (left open; path names it in error texts) with one stream of
    // the given name. Throws FileWriteError when libgsf refuses.
    CompoundDocument(std::FILE *file, const QString &path, const char *streamName);
    ~CompoundDocument();
    CompoundDocument(const CompoundDocument &) = delete;
    CompoundDocument &operator=(const CompoundDocument &) = delete;

    // Throw FileWriteError (Write) when the bytes cannot be written.
    void write(const char *data, qsizetype size);
    // Writes the directory and the allocation tables; nothing is complete before this.
    void close();

private:
    [[noreturn]] void fail();

    QString m_path;
    _GsfOutput *m_sink = nullptr;
    _GsfOutfile *m_document = nullptr;
    _GsfOutput *m_stream = nullptr;
};
