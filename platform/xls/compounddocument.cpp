#include "platform/xls/compounddocument.h"

#include "platform/shared/apperror.h"
#include "platform/xls/replacingfile.h"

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
        throw AppError(writeFailureText(path, EIO));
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

void CompoundDocument::fail(GsfOutput *output)
{
    const GError *error = gsf_output_error(output);
    if (!error)
        error = gsf_output_error(m_sink);
    throw AppError(QStringLiteral("Ошибка записи файла %1: %2")
                       .arg(m_path, error ? QString::fromUtf8(error->message)
                                          : QStringLiteral("ошибка ввода-вывода")));
}

void CompoundDocument::write(const char *data, qsizetype size)
{
    if (!gsf_output_write(m_stream, gsize(size), reinterpret_cast<const guint8 *>(data)))
        fail(m_stream);
}

void CompoundDocument::close()
{
    if (!gsf_output_close(m_stream))
        fail(m_stream);
    // Closing the document also closes the file output under it.
    if (!gsf_output_close(GSF_OUTPUT(m_document)))
        fail(GSF_OUTPUT(m_document));
    if (!gsf_output_is_closed(m_sink) && !gsf_output_close(m_sink))
        fail(m_sink);
}
