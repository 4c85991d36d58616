#include "platform/report/pdfoutput.h"

#include "platform/report/pagepainter.h"

#include <QDateTime>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace report {

namespace {

constexpr qsizetype TailKept = 4096;

// Passes everything written on to the file and keeps its last bytes, where the PDF's trailer is.
class TailKeeper : public QIODevice
{
public:
    explicit TailKeeper(QIODevice &target) : m_target(target) { open(QIODevice::WriteOnly); }
    QByteArray tail() const { return m_tail.right(TailKept); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 done = m_target.write(data, size);
        if (done > 0) {
            m_written += done;
            m_tail.append(data, done);
            // Trimmed now and then, not at every write: a PDF comes in many small writes.
            if (m_tail.size() > 4 * TailKept)
                m_tail.remove(0, m_tail.size() - TailKept);
        }
        return done;
    }

private:
    QIODevice &m_target;
    QByteArray m_tail;
    qint64 m_written = 0;
};

// A PDF text string: UTF-16 with its byte order mark, in hex.
QByteArray pdfText(const QString &text)
{
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QString operatingSystemUser()
{
    if (const passwd *user = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}

// An incremental update appended to the finished file: a new information dictionary with the
// title, the author (the operating system's user) and the creator, which the PDF writer of this
// Qt version does not fill. Nothing when the trailer cannot be read.
QByteArray informationUpdate(const QByteArray &tail, qint64 size, const QString &title)
{
    static const QRegularExpression trailer(
        QStringLiteral("trailer\\s*<<(.*)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression sizeEntry(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootEntry(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QString text = QString::fromLatin1(tail);
    const QRegularExpressionMatch found =
        trailer.match(text, text.lastIndexOf(QLatin1String("trailer")));
    if (!found.hasMatch())
        return {};
    const QRegularExpressionMatch sizeFound = sizeEntry.match(found.captured(1));
    const QRegularExpressionMatch rootFound = rootEntry.match(found.captured(1));
    if (!sizeFound.hasMatch() || !rootFound.hasMatch())
        return {};
    const int object = sizeFound.captured(1).toInt();
    const qint64 objectAt = size + 1;
    QByteArray update = "\n" + QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(title) +
                        "\n/Author " + pdfText(operatingSystemUser()) + "\n/Creator " +
                        pdfText(QStringLiteral("Ortan - LK7")) + "\n/CreationDate (D:" +
                        QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1() +
                        "Z)\n>>\nendobj\n";
    const qint64 xrefAt = size + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n" +
              "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
              rootFound.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) +
              " 0 R\n/Prev " + found.captured(2).toLatin1() + "\n>>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace

bool renderPdf(const PreparedReport &report, QIODevice &device, const StepFunction &step,
               const QList<int> &pages)
{
    TailKeeper file(device);
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(report.tmpl.pageLayout());
        writer.setCreator(QStringLiteral("Ortan - LK7"));
        writer.setTitle(report.title);
        QPainter painter(&writer);
        PagePainter pagePainter(painter, QRectF(0, 0, writer.width(), writer.height()), report);
        const qsizetype count = pages.isEmpty() ? report.pageCount() : pages.size();
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            pagePainter.draw(pages.isEmpty() ? int(i) : pages[i]);
            if (step && !step(int(i + 1)))
                return false;
        }
    }
    device.write(informationUpdate(file.tail(), file.written(), report.title));
    return true;
}

} // namespace report
