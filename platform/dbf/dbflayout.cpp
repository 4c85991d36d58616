/*
 * Reads and writes the header of a dBase level-3 table. parseDbfLayout copies out the fixed 32
 * bytes and checks the version, date and lengths. It then walks the 32-byte field descriptors up
 * to the 0x0D terminator, giving each field its offset in the record after the deletion byte.
 * dbfHeaderLengthOf tells a caller how many bytes to read before calling parseDbfLayout. For a new
 * table, dbfLayoutFor builds the layout from field definitions and dbfHeaderBytes writes it out,
 * with dbfHeaderCountBytes supplying the date and count bytes. Faults in a file throw
 * DbfFormatError; faults in definitions throw AppError.
 */
#include "platform/dbf/dbflayout.h"

#include "platform/shared/apperror.h"

#include <QSet>
#include <QTextCodec>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The fixed 32-byte header, copied out once its size is known to be there.
using FixedHeader = std::array<char, kDbfHeaderSize>;

FixedHeader fixedHeader(const QByteArray &head)
{
    // Zero-filled first, so a head shorter than 32 bytes leaves the rest zero instead of letting
    // u16 and u32 read past its end.
    FixedHeader h{};
    std::memcpy(h.data(), head.constData(), std::min<size_t>(h.size(), size_t(head.size())));
    return h;
}

// Little-endian value at byte at of the fixed header; at plus the value's width must stay within
// the 32 bytes.
quint16 u16(const FixedHeader &h, int at)
{
    return qFromLittleEndian<quint16>(h.data() + at);
}

quint32 u32(const FixedHeader &h, int at)
{
    return qFromLittleEndian<quint32>(h.data() + at);
}

bool validFieldName(const QByteArray &name)
{
    // Ten characters is the most because a descriptor's 11-byte name slot needs a zero byte after
    // the name.
    if (name.isEmpty() || name.size() > 10)
        return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Marked noreturn, so a branch or switch case can end with this call and need no return or break
// after it.
[[noreturn]] void fail(const QString &reason)
{
    throw DbfFormatError{reason};
}

DbfFieldLayout parseDescriptor(const QByteArray &head, int at, int offset)
{
    // at is the descriptor's byte position in head and offset is the field's first byte in the
    // record; number only labels messages, e.g. at 64 gives (64 - 32) / 32 + 1 = 2.
    const int number = (at - kDbfHeaderSize) / kDbfDescriptorSize + 1;
    // The caller has already checked that at + 32 < headerLength <= head.size(), so all 11 name
    // bytes are present.
    QByteArray rawName = head.mid(at, 11);
    const int nul = rawName.indexOf('\0');
    if (nul < 0)
        fail(QStringLiteral("имя поля %1 не завершено нулевым байтом").arg(number));
    rawName.truncate(nul);
    if (!validFieldName(rawName))
        fail(QStringLiteral("недопустимое имя поля %1").arg(number));

    DbfFieldLayout f;
    // Names are upper-cased, so the duplicate check and fieldIndex compare names without regard to
    // case.
    f.name = QString::fromLatin1(rawName).toUpper();
    // The type byte is upper-cased too, so a lower-case 'n' is read as 'N'.
    f.type = char(std::toupper(static_cast<unsigned char>(head[at + 11])));
    f.length = static_cast<unsigned char>(head[at + 16]);
    f.decimals = static_cast<unsigned char>(head[at + 17]);
    f.offset = offset;
    switch (f.type) {
    case 'C':
        f.decimals = 0; // some writers keep a high length byte here; this engine reads 1..255
        break;
    case 'N':
    case 'F':
        if (f.length > 20)
            fail(QStringLiteral("числовое поле %1 длиннее 20 знаков").arg(f.name));
        // Decimals must leave two places of the length free: length 5 takes at most 3 decimals,
        // and 4 fails.
        if (f.decimals > 0 && f.decimals > f.length - 2)
            fail(QStringLiteral("у поля %1 дробная часть не помещается в длину").arg(f.name));
        break;
    case 'D':
        if (f.length != 8)
            fail(QStringLiteral("поле даты %1 имеет длину %2").arg(f.name).arg(f.length));
        f.decimals = 0;
        break;
    case 'L':
        if (f.length != 1)
            fail(QStringLiteral("логическое поле %1 имеет длину %2").arg(f.name).arg(f.length));
        f.decimals = 0;
        break;
    case 'M':
        fail(QStringLiteral("поле %1 хранится в мемо-файле, такие таблицы не поддерживаются")
                 .arg(f.name));
    default:
        fail(QStringLiteral("поле %1 неизвестного типа").arg(f.name));
    }
    // D and L already have fixed lengths, so this catches C, N and F fields stored with length 0.
    if (f.length == 0)
        fail(QStringLiteral("поле %1 имеет нулевую длину").arg(f.name));
    f.programType = dbfProgramType(f.type, f.length, f.decimals);
    return f;
}

} // namespace

int DbfLayout::fieldIndex(const QString &name) const
{
    // The first match wins; a parsed layout has no duplicate names, so at most one field can
    // match.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TFieldType dbfProgramType(char type, int length, int decimals)
{
    // Examples: N 4.0 gives ftSmallint, N 9.0 gives ftInteger, N 10.0 gives ftFloat, and N 18.9
    // and any F give ftFloat; C, D and L fall through to ftString.
    if (type == 'N' && decimals == 0) {
        if (length <= 4)
            return TFieldType::ftSmallint;
        if (length <= 9)
            return TFieldType::ftInteger;
        return TFieldType::ftFloat;
    }
    if (type == 'N' || type == 'F')
        return TFieldType::ftFloat;
    return TFieldType::ftString;
}

int dbfHeaderLengthOf(const QByteArray &first32)
{
    if (first32.size() < kDbfHeaderSize)
        fail(QStringLiteral("файл короче заголовка dBase"));
    // Bytes 8–9 hold the header length; the caller reads that many bytes and then calls
    // parseDbfLayout.
    return u16(fixedHeader(first32), 8);
}

namespace {

// Other dBase writers pad the header with zero bytes after its terminator. Such a header is
// taken when nothing but zeros follows the terminator, the file holds exactly the counted rows
// after it (with or without the end byte) and the first row starts with a deletion flag; a
// header length that points into the rows fails one of these.
bool paddedHeader(const DbfLayout &layout, const QByteArray &head, int used, qint64 fileSize)
{
    if (used > layout.headerLength)
        return false;
    // Every byte between the terminator and the header length must be zero.
    for (int i = used; i < layout.headerLength; ++i) {
        if (head[i] != '\0')
            return false;
    }
    // The product is taken in 64 bits because the count can reach 2^32 - 1 and the length 65535.
    // Example: 10 rows of 50 bytes after a 130-byte header in a 631-byte file give after = 501,
    // which is rows plus the end byte, so it passes.
    const qint64 rows = qint64(layout.headerRecordCount) * layout.recordLength;
    const qint64 after = fileSize - layout.headerLength;
    if (after != rows && after != rows + 1)
        return false;
    // An empty table has no first row, so its deletion flag cannot be checked.
    if (layout.headerRecordCount == 0)
        return true;
    // If head stops at the header, the first row's flag cannot be seen, and the padding is
    // refused.
    return head.size() > layout.headerLength &&
           (head[layout.headerLength] == ' ' || head[layout.headerLength] == '*');
}

} // namespace

DbfLayout parseDbfLayout(const QByteArray &head, qint64 fileSize)
{
    // Both the bytes read and the file itself must hold the fixed 32 bytes.
    if (head.size() < kDbfHeaderSize || fileSize < kDbfHeaderSize)
        fail(QStringLiteral("файл короче заголовка dBase"));
    DbfLayout layout;
    layout.version = static_cast<unsigned char>(head[0]);
    // Level 3 (dBase III/IV) tables, with or without the memo bit; a memo field is refused
    // below since there is no memo file support.
    if ((layout.version & 0x07) != 0x03 || (layout.version & 0x70) != 0)
        fail(QStringLiteral("неизвестная версия файла (0x%1)")
                 .arg(layout.version, 2, 16, QLatin1Char('0')));
    // Only the month and day of the update date are checked; a zero in either passes, and the year
    // byte is not checked.
    const int month = static_cast<unsigned char>(head[2]);
    const int day = static_cast<unsigned char>(head[3]);
    if (month > 12 || day > 31)
        fail(QStringLiteral("неверная дата в заголовке"));
    const FixedHeader fixed = fixedHeader(head);
    // Record count is in bytes 4–7, header length in 8–9, record length in 10–11 and the language
    // driver in byte 29.
    layout.headerRecordCount = u32(fixed, 4);
    layout.headerLength = u16(fixed, 8);
    layout.recordLength = u16(fixed, 10);
    layout.languageDriver = static_cast<unsigned char>(head[29]);

    // 32 + 32 + 1 = 65: the smallest header holds one descriptor and the terminator.
    const int minHeader = kDbfHeaderSize + kDbfDescriptorSize + 1;
    if (layout.headerLength < minHeader)
        fail(QStringLiteral("длина заголовка %1 меньше допустимой").arg(layout.headerLength));
    if (layout.headerLength > fileSize)
        fail(QStringLiteral("длина заголовка %1 больше размера файла").arg(layout.headerLength));
    // Descriptors are read straight from head, so it must hold the whole header.
    if (head.size() < layout.headerLength)
        fail(QStringLiteral("заголовок прочитан не полностью"));

    int at = kDbfHeaderSize;
    // Offsets start at 1 because byte 0 of each record is the deletion flag.
    int offset = 1;
    QSet<QString> names;
    while (true) {
        if (at >= layout.headerLength)
            fail(QStringLiteral("нет завершающего байта описаний полей"));
        if (head[at] == '\r')
            break;
        // A descriptor at at must end before the header's last byte, so the terminator still fits;
        // with headerLength 65 and at 32, 64 < 65 passes.
        if (at + kDbfDescriptorSize >= layout.headerLength)
            fail(QStringLiteral("описания полей не помещаются в заголовок"));
        // The check comes before the next descriptor is parsed, so the 256th descriptor is
        // refused.
        if (layout.fields.size() == kDbfMaxFields)
            fail(QStringLiteral("больше %1 полей").arg(kDbfMaxFields));
        DbfFieldLayout f = parseDescriptor(head, at, offset);
        if (names.contains(f.name))
            fail(QStringLiteral("поле %1 описано дважды").arg(f.name));
        names.insert(f.name);
        offset += f.length;
        layout.fields.append(f);
        at += kDbfDescriptorSize;
    }
    if (layout.fields.isEmpty())
        fail(QStringLiteral("в таблице нет полей"));
    // offset is now 1 plus the sum of the field lengths; fields of 10 and 8 bytes need
    // recordLength 19.
    if (layout.recordLength != offset)
        fail(QStringLiteral("длина записи %1 не равна сумме длин полей %2")
                 .arg(layout.recordLength)
                 .arg(offset));
    // Rows are read from the header length on: one that disagrees with the descriptors would
    // show every row shifted, unless the header is padded after its terminator.
    if (at + 1 != layout.headerLength && !paddedHeader(layout, head, at + 1, fileSize))
        fail(QStringLiteral("длина заголовка %1 не равна %2 для %3 полей")
                 .arg(layout.headerLength)
                 .arg(at + 1)
                 .arg(layout.fields.size()));
    return layout;
}

DbfLayout dbfLayoutFor(const QList<TFieldDef> &defs)
{
    // Zero-field and oversized definition lists are refused before any layout is built; the layout
    // keeps version 0x03 and a record count of 0.
    if (defs.isEmpty())
        throw AppError(QStringLiteral("Нельзя создать таблицу без полей"));
    if (defs.size() > kDbfMaxFields)
        throw AppError(
            QStringLiteral("В таблице dBase IV не может быть больше %1 полей").arg(kDbfMaxFields));
    DbfLayout layout;
    layout.languageDriver = kDbfLanguageDriver1251;
    int offset = 1;
    QSet<QString> names;
    for (const TFieldDef &def : defs) {
        const QString name = def.name.toUpper();
        // This is stricter than reading a file, which also takes names starting with a digit or
        // underscore; the validity test runs first, so front() is never called on an empty name.
        if (!validFieldName(name.toLatin1()) || !name.front().isLetter())
            throw AppError(QStringLiteral("Недопустимое имя поля «%1»").arg(def.name));
        if (names.contains(name))
            throw AppError(QStringLiteral("Поле «%1» описано дважды").arg(def.name));
        names.insert(name);
        DbfFieldLayout f;
        f.name = name;
        f.programType = def.type;
        f.offset = offset;
        // The widths 4 and 9, and 18 with 9 decimals, are what dbfProgramType maps back to
        // ftSmallint, ftInteger and ftFloat, so a created table reads back with the same types.
        switch (def.type) {
        case TFieldType::ftSmallint:
            f.type = 'N';
            f.length = 4;
            break;
        case TFieldType::ftInteger:
            f.type = 'N';
            f.length = 9;
            break;
        case TFieldType::ftFloat:
            f.type = 'N';
            f.length = 18;
            f.decimals = 9;
            break;
        case TFieldType::ftString:
            if (def.size < 1 || def.size > 254)
                throw AppError(QStringLiteral("Недопустимая длина %1 текстового поля «%2»")
                                   .arg(def.size)
                                   .arg(def.name));
            f.type = 'C';
            f.length = def.size;
            break;
        }
        offset += f.length;
        layout.fields.append(f);
    }
    // offset includes the deletion byte: 16 text fields of 250 bytes give 4001 and are refused.
    if (offset > kDbfMaxRecordLength)
        throw AppError(QStringLiteral("Длина записи %1 больше допустимой для dBase IV (%2)")
                           .arg(offset)
                           .arg(kDbfMaxRecordLength));
    layout.recordLength = offset;
    // There is no padding: 3 fields give 32 + 96 + 1 = 129.
    layout.headerLength = kDbfHeaderSize + kDbfDescriptorSize * int(defs.size()) + 1;
    return layout;
}

QByteArray dbfHeaderCountBytes(quint32 recordCount, QDate date)
{
    QByteArray b(7, '\0');
    // The year is stored as an offset from 1900 clamped to 0..255, so any year past 2155 stores
    // 255; the record count follows in little-endian order at bytes 3–6.
    b[0] = char(qBound(0, date.year() - 1900, 255));
    b[1] = char(date.month());
    b[2] = char(date.day());
    qToLittleEndian<quint32>(recordCount, b.data() + 3);
    return b;
}

QByteArray dbfHeaderBytes(const DbfLayout &layout, quint32 recordCount, QDate date)
{
    // Zero-filled, so each name slot keeps a zero after the name, and unused descriptor bytes and
    // any header padding stay zero.
    QByteArray h(layout.headerLength, '\0');
    h[0] = char(layout.version);
    // The 7 count bytes go into header bytes 1–7, after the version byte.
    h.replace(1, 7, dbfHeaderCountBytes(recordCount, date));
    qToLittleEndian<quint16>(quint16(layout.headerLength), h.data() + 8);
    qToLittleEndian<quint16>(quint16(layout.recordLength), h.data() + 10);
    h[29] = char(layout.languageDriver);
    int at = kDbfHeaderSize;
    for (const DbfFieldLayout &f : layout.fields) {
        const QByteArray name = f.name.toLatin1();
        h.replace(at, name.size(), name);
        h[at + 11] = f.type;
        h[at + 16] = char(f.length);
        h[at + 17] = char(f.decimals);
        at += kDbfDescriptorSize;
    }
    // In a layout from dbfLayoutFor the terminator lands on the header's last byte; in a parsed
    // padded layout it comes earlier, and the zeros after it match what paddedHeader accepts.
    h[at] = '\r';
    return h;
}

QTextCodec *dbfCodecFor(quint8 languageDriver)
{
    // Bytes not listed return nullptr, and the caller must choose a code page for them.
    const char *name = nullptr;
    switch (languageDriver) {
    case 0x00: // no driver named: the program's own code page
    case 0xC9:
        name = "Windows-1251";
        break;
    case 0x26:
    case 0x65:
        name = "IBM866";
        break;
    case 0x03:
    case 0x57:
        name = "Windows-1252";
        break;
    case 0xC8:
        name = "Windows-1250";
        break;
    default:
        return nullptr;
    }
    return QTextCodec::codecForName(name);
}
