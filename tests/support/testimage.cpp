/*
 * Builds instrument memory images byte by byte for tests, hands them to the device state as a
 * completed reception, and writes them to files. deviceImageOf lays out a two-byte count followed
 * by fixed 133-byte records of little-endian words and single bytes. receiveInProcess passes such
 * an image to keepReception, and writeImageFile stores one for the simulator.
 */
#include "tests/support/testimage.h"

#include "app/state/devicestate.h"
#include "device/receive/receptionoutcome.h"

#include <QFile>

namespace {

void putWord(QByteArray &b, int at, quint16 value)
{
    // Little-endian: 0x1234 is stored as 0x34 at `at`, then 0x12 at `at + 1`.
    b[at] = char(value & 0xFF);
    b[at + 1] = char(value >> 8);
}

} // namespace

QByteArray deviceImageOf(const QList<ImageRecord> &records, int announced)
{
    // The size follows the records given, not `announced`, so two records always make 2 + 266 =
    // 268 bytes, whatever count is announced.
    QByteArray image(2 + 133 * records.size(), '\0');
    putWord(image, 0, quint16(announced < 0 ? records.size() : announced));
    for (int i = 0; i < records.size(); ++i) {
        const ImageRecord &r = records[i];
        // Record i starts at 2 + 133 × i: words at +0, +2 and +4, the interval byte at +6, up to
        // 60 force words at +7 … +126, and six time bytes at +127 … +132.
        const int o = 2 + 133 * i;
        putWord(image, o + 0, r.meanForce);
        putWord(image, o + 2, r.stripWidth);
        putWord(image, o + 4, r.adhesion);
        image[o + 6] = char(r.interval);
        // Forces past the 60th are dropped. Unused slots keep the zero the buffer was filled with.
        for (int n = 0; n < r.forces.size() && n < 60; ++n)
            putWord(image, o + 7 + 2 * n, r.forces[n]);
        const QTime t = r.moment.time();
        const QDate d = r.moment.date();
        image[o + 127] = char(t.second());
        image[o + 128] = char(t.minute());
        image[o + 129] = char(t.hour());
        image[o + 130] = char(d.day());
        image[o + 131] = char(d.month());
        // A single byte holds year − 2000, so only the years 2000 to 2255 are stored as given.
        image[o + 132] = char(d.year() - 2000);
    }
    return image;
}

void receiveInProcess(const QByteArray &image, quint8 typeCode)
{
    // The reception is marked Ok and carries the type code and the image. Its other members are
    // empty or false.
    keepReception({ReceptionResult::Ok, {}, typeCode, image, {}, false});
}

bool writeImageFile(const QString &path, const QByteArray &image)
{
    QFile file(path);
    // Fails when the file cannot be opened or when fewer bytes than the image holds were written.
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}
