#include "platform/xls/compounddocument.h"

#include "platform/files/filewriteerror.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <cerrno>
#include <mutex>

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

} // namespace

CompoundDocument::CompoundDocument(std::FILE *file, const QString &path, const char *streamName)
    : m_path(path)
{
    initialiseOnce();
    m_sink = gsf_output_stdio_new_FILE(QFile::encodeName(path).constData(), file, TRUE);
    if (m_sink)
        m_document = gsf_outfile_msole_new(m_sink);
    if (m_document)
        m_stream = gsf_outfile_new_child(m_document, streamName, FALSE);
    if (!m_stream)
        throwFileWriteError(FileWriteError::Code::Write, path, EIO);
}

CompoundDocument::~CompoundDocument()
{
    // Unreferencing an unclosed output closes it; after a failure that only finishes a
    // temporary file which is removed anyway.
    if (m_stream)
        g_object_unref(m_stream);
    if (m_document)
        g_object_unref(m_document);
    if (m_sink)
        g_object_unref(m_sink);
}

// libgsf's own message is in English; the system's error number of the failed write is what the
// operator is told.
void CompoundDocument::fail()
{
    const int error = errno;
    throwFileWriteError(FileWriteError::Code::Write, m_path, error);
}

void CompoundDocument::write(const char *data, qsizetype size)
{
    errno = 0;
    if (!gsf_output_write(m_stream, gsize(size), reinterpret_cast<const guint8 *>(data)))
        fail();
}

void CompoundDocument::close()
{
    errno = 0;
    if (!gsf_output_close(m_stream))
        fail();
    // Closing the document also closes the file output under it.
    if (!gsf_output_close(GSF_OUTPUT(m_document)))
        fail();
    if (!gsf_output_is_closed(m_sink) && !gsf_output_close(m_sink))
        fail();
}
