// The table's file: where it lies, opening (with the mending of a file a crash left behind),
// creating and closing it, and the byte-level reads and writes of its records.

#include "platform/dbf/tdbf.h"

#include "platform/dbf/dbferror.h"
#include "platform/dbf/dbfvalue.h"
#include "platform/dbf/tdbfimpl.h"
#include "platform/files/pendingfile.h"
#include "platform/shared/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextCodec>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

QString TDbf::Impl::path() const
{
    return QDir(directory.isEmpty() ? QStringLiteral(".") : directory).filePath(tableName);
}

QString TDbf::Impl::shownPath() const
{
    return QDir::toNativeSeparators(path());
}

qint64 TDbf::Impl::recordOffset(int record) const
{
    return qint64(layout.headerLength) + qint64(record - 1) * layout.recordLength;
}

void TDbf::Impl::readBytes(int record, int offset, int length, char *out) const
{
    if (const char *in = io->mapped(recordOffset(record) + offset, length)) {
        std::memcpy(out, in, size_t(length));
        return;
    }
    const qint64 got = io->readAt(recordOffset(record) + offset, out, length);
    if (got != length)
        throw DbfError(DbfError::Code::InputOutput,
                       QStringLiteral("Не удалось прочитать запись %1 файла «%2»: %3")
                           .arg(record)
                           .arg(shownPath(),
                                got < 0 ? io->errorString() : QStringLiteral("файл стал короче")));
}

void TDbf::Impl::readRecord(int record, QByteArray &out) const
{
    out.resize(layout.recordLength);
    readBytes(record, 0, layout.recordLength, out.data());
}

void TDbf::Impl::writeAll(qint64 offset, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 w = io->writeAt(offset + done, bytes.constData() + done, bytes.size() - done);
        if (w <= 0)
            throw DbfError(DbfError::Code::InputOutput,
                           QStringLiteral("Не удалось записать файл «%1»: %2")
                               .arg(shownPath(), w < 0 ? io->errorString()
                                                       : QStringLiteral("нет места на диске")));
        done += w;
    }
}

void TDbf::Impl::invalidateCache(int record) const
{
    CachedRecord &slot = cache[size_t(record) % cache.size()];
    if (slot.record == record)
        slot.record = 0;
}

void TDbf::Impl::open()
{
    if (tableName.isEmpty())
        throw AppError(QStringLiteral("Не задано имя файла таблицы"));
    io = ioFactory(path(), readOnly ? DbfOpenMode::Reading : DbfOpenMode::Existing);
    try {
        const qint64 size = io->size();
        if (size < 0)
            throw DbfError(DbfError::Code::InputOutput,
                           QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(shownPath(), io->errorString()));
        QByteArray head(int(std::min<qint64>(size, kDbfHeaderSize)), '\0');
        if (io->readAt(0, head.data(), head.size()) != head.size())
            throw DbfError(DbfError::Code::InputOutput,
                           QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(shownPath(), io->errorString()));
        try {
            const int headerLength = dbfHeaderLengthOf(head);
            if (headerLength > head.size() && headerLength <= size) {
                // With the first row's deletion flag, which tells a padded header from a
                // header length that points into the rows.
                const int wanted = int(std::min<qint64>(headerLength + 1, size));
                head.resize(wanted);
                if (io->readAt(0, head.data(), wanted) != wanted)
                    throw DbfError(DbfError::Code::InputOutput,
                                   QStringLiteral("Не удалось прочитать заголовок файла «%1»: %2")
                                       .arg(shownPath(), io->errorString()));
            }
            layout = parseDbfLayout(head, size);
        } catch (const DbfFormatError &e) {
            throw DbfError(
                DbfError::Code::Damaged,
                QStringLiteral("Файл «%1» не является таблицей dBase IV или повреждён: %2")
                    .arg(shownPath(), e.reason));
        }
        codec = dbfCodecFor(layout.languageDriver);
        // A code page the table does not name in a way we know: its texts are read in the
        // program's own, and the user is told so once. Nothing is written for it.
        const bool assumed = !codec;
        if (assumed)
            codec = dbfCodecFor(0);
        repairNotice.clear();
        mendRows(size);
        if (assumed)
            repairNotice += (repairNotice.isEmpty() ? QString() : QStringLiteral("\n")) +
                            QStringLiteral("Кодовая страница файла «%1» не распознана (языковой "
                                           "драйвер 0x%2): тексты прочитаны в кодировке "
                                           "Windows-1251.")
                                .arg(shownPath())
                                .arg(layout.languageDriver, 2, 16, QLatin1Char('0'));
        bindFields();
        filterField = -1;
        if (filter) {
            filterField = layout.fieldIndex(filter->field);
            if (filterField < 0 || layout.fields[filterField].programType == TFieldType::ftString)
                throw AppError(QStringLiteral("Условие отбора «%1» не подходит к таблице «%2»")
                                   .arg(filterText, shownPath()));
        }
        for (auto &slot : cache)
            slot.record = 0;
        columns.clear();
        loadTags();
        if (!activeTag())
            indexName.clear();
        state = State::Browse;
    } catch (...) {
        io.reset();
        tags.clear();
        if (defs.isEmpty()) {
            fields.clear();
            fieldByName.clear();
        }
        fieldLayout.clear();
        throw;
    }
    rebuildVisible();
    moveTo(visible.empty() ? -1 : 0);
    bof = true;
    eof = visible.empty();
}

// The rows the file holds, whatever its count says. Whole rows after the counted ones (a write
// stopped between the row and the count, or a count lowered by damage) are taken back when they
// read as rows; a row after the count that does not read is not the engine's to drop or
// overwrite, so the file is refused. A partial row at the end (a write cut short) is dropped. A
// file opened for writing is mended at once, so that it matches its header again; the user is
// told what was taken back or dropped.
void TDbf::Impl::mendRows(qint64 size)
{
    const qint64 rowBytes = size - layout.headerLength;
    const qint64 complete = std::min<qint64>(rowBytes / layout.recordLength, INT_MAX - 1);
    const qint64 counted = std::min<qint64>(layout.headerRecordCount, complete);
    QByteArray row;
    for (qint64 r = counted + 1; r <= complete; ++r) {
        readRecord(int(r), row);
        if (!dbfRecordReads(layout, row.constData()))
            throw DbfError(DbfError::Code::Damaged,
                           QStringLiteral("Файл «%1» повреждён: запись %2 после %3 учтенных в "
                                          "заголовке не читается как строка таблицы")
                               .arg(shownPath())
                               .arg(r)
                               .arg(counted));
    }
    physicalCount = int(complete);
    const qint64 tail = rowBytes - complete * layout.recordLength;
    char last = 0;
    if (tail == 1 && io->readAt(size - 1, &last, 1) != 1)
        throw DbfError(DbfError::Code::InputOutput,
                       QStringLiteral("Не удалось прочитать файл «%1»: %2")
                           .arg(shownPath(), io->errorString()));
    const bool torn = tail > 1 || (tail == 1 && last != kDbfEof);
    QStringList told;
    if (complete > counted)
        told << QStringLiteral(
                    "Файл «%1»: возвращено в таблицу строк, не учтенных в заголовке: %2.")
                    .arg(shownPath())
                    .arg(complete - counted);
    if (qint64(layout.headerRecordCount) > complete)
        told << QStringLiteral("Файл «%1»: в заголовке учтено строк: %2, в файле их %3.")
                    .arg(shownPath())
                    .arg(layout.headerRecordCount)
                    .arg(complete);
    if (torn)
        told << QStringLiteral("Файл «%1»: неполный конец (%2 байт), остаток прерванной записи, "
                               "отброшен.")
                    .arg(shownPath())
                    .arg(tail);
    repairNotice = told.join(QLatin1Char('\n'));
    const bool sealed = qint64(layout.headerRecordCount) == complete && tail == 1 && !torn;
    if (!sealed && io->writable())
        sealRows();
}

// Cuts the file after its whole rows, ends it with the end-of-file byte and counts the rows in
// the header. The rows stay first: a crash in between leaves a file the next open mends again.
void TDbf::Impl::sealRows()
{
    const qint64 end = recordOffset(physicalCount + 1);
    if (!io->truncate(end))
        throw DbfError(DbfError::Code::InputOutput,
                       QStringLiteral("Не удалось исправить файл «%1»: %2")
                           .arg(shownPath(), io->errorString()));
    writeAll(end, QByteArray(1, kDbfEof));
    writeAll(1, dbfHeaderCountBytes(quint32(physicalCount), QDate::currentDate()));
    if (!io->sync())
        throw DbfError(DbfError::Code::InputOutput,
                       QStringLiteral("Не удалось сохранить файл «%1» на диск: %2")
                           .arg(shownPath(), io->errorString()));
    layout.headerRecordCount = quint32(physicalCount);
}

void TDbf::Impl::bindFields()
{
    fieldLayout.clear();
    if (defs.isEmpty()) {
        fields.clear();
        fieldByName.clear();
        for (int i = 0; i < layout.fields.size(); ++i) {
            const DbfFieldLayout &f = layout.fields[i];
            TFieldDef def{
                f.name, f.programType, f.programType == TFieldType::ftString ? f.length : 0, {}};
            fields.emplace_back(new TField(q, def, i, f.length, f.decimals));
            fieldLayout.push_back(i);
        }
        return;
    }
    if (defs.size() != layout.fields.size())
        throw DbfError(DbfError::Code::Foreign,
                       QStringLiteral("В таблице «%1» %2 полей, программе нужно %3")
                           .arg(shownPath())
                           .arg(layout.fields.size())
                           .arg(defs.size()));
    for (int i = 0; i < defs.size(); ++i) {
        const int at = layout.fieldIndex(defs[i].name);
        if (at < 0)
            throw DbfError(
                DbfError::Code::Foreign,
                QStringLiteral("В таблице «%1» нет поля %2").arg(shownPath(), defs[i].name));
        if (layout.fields[at].programType != defs[i].type)
            throw DbfError(
                DbfError::Code::Foreign,
                QStringLiteral("Поле %1 таблицы «%2» другого типа").arg(defs[i].name, shownPath()));
        fields[size_t(i)]->m_length = layout.fields[at].length;
        fields[size_t(i)]->m_decimals = layout.fields[at].decimals;
        fieldLayout.push_back(at);
    }
}

void TDbf::Impl::close()
{
    if (state == State::Inactive)
        return;
    // An edit still in progress is dropped; posted rows are in the file already.
    state = State::Browse;
    QString failure;
    try {
        if (io->writable())
            flushIndexFile();
    } catch (const AppError &e) {
        failure = e.text();
    }
    if (io->writable() && !io->sync() && failure.isEmpty())
        failure = QStringLiteral("Не удалось сохранить файл «%1» на диск: %2")
                      .arg(shownPath(), io->errorString());
    io.reset();
    state = State::Inactive;
    visible.clear();
    visibleRow.clear();
    columns.clear();
    cursor = -1;
    eof = bof = true;
    bufferRecord = 0;
    tags.clear();
    if (defs.isEmpty()) {
        fields.clear();
        fieldByName.clear();
    }
    fieldLayout.clear();
    noticeReset();
    if (!failure.isEmpty())
        throw DbfError(DbfError::Code::InputOutput, failure);
}

// The new table is written under a temporary name beside the target and put in place only once
// it is complete, so that a crash never leaves a half-made table under the user's name, and
// without replace a file that appeared meanwhile is refused rather than overwritten.
void TDbf::Impl::create(bool replace)
{
    if (tableName.isEmpty())
        throw AppError(QStringLiteral("Не задано имя файла таблицы"));
    const DbfLayout fresh = dbfLayoutFor(defs);
    // The table being replaced stays locked until it is gone: a file another program holds is
    // never swapped out under it.
    std::unique_ptr<DbfIo> replaced;
    if (replace && QFileInfo::exists(path()))
        replaced = ioFactory(path(), DbfOpenMode::Existing);
    PendingFile temporary(path());
    io = ioFactory(temporary.path(), DbfOpenMode::Create);
    try {
        writeAll(0, dbfHeaderBytes(fresh, 0, QDate::currentDate()) + kDbfEof);
        if (!io->sync())
            throw DbfError(DbfError::Code::InputOutput,
                           QStringLiteral("Не удалось сохранить файл «%1» на диск: %2")
                               .arg(shownPath(), io->errorString()));
        io.reset();
        dbfPlaceFile(temporary, path(), replace);
    } catch (...) {
        io.reset();
        throw;
    }
    QFile::remove(indexFilePath()); // a new table starts without an index file
}

TDbf::TDbf(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

TDbf::~TDbf()
{
    blockSignals(true); // no view may call back into a table being destroyed
    try {
        d->close();
    } catch (const AppError &) {
        // nothing can be reported from a destructor; the posted rows are in the file already
    }
}

void TDbf::SetFilePath(const QString &directory)
{
    if (Active())
        throw AppError(QStringLiteral("Нельзя сменить папку открытой таблицы"));
    d->directory = directory;
}

QString TDbf::FilePath() const
{
    return d->directory;
}

QString TDbf::FilePathFull() const
{
    QString full = QDir(d->directory.isEmpty() ? QStringLiteral(".") : d->directory).absolutePath();
    if (!full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full;
}

void TDbf::SetTableName(const QString &fileName)
{
    if (Active())
        throw AppError(QStringLiteral("Нельзя сменить имя открытой таблицы"));
    d->tableName = fileName;
}

QString TDbf::TableName() const
{
    return d->tableName;
}

void TDbf::SetFieldDefs(const QList<TFieldDef> &defs)
{
    if (Active())
        throw AppError(QStringLiteral("Нельзя сменить поля открытой таблицы"));
    d->defs = defs;
    d->fields.clear();
    d->fieldByName.clear();
    for (int i = 0; i < defs.size(); ++i) {
        const TFieldDef &def = defs[i];
        const int length = def.type == TFieldType::ftString     ? def.size
                           : def.type == TFieldType::ftSmallint ? 4
                           : def.type == TFieldType::ftInteger  ? 9
                                                                : 18;
        d->fields.emplace_back(
            new TField(this, def, i, length, def.type == TFieldType::ftFloat ? 9 : 0));
    }
}

const QList<TFieldDef> &TDbf::FieldDefs() const
{
    return d->defs;
}

void TDbf::CreateTable(bool replace)
{
    if (Active())
        Close();
    d->create(replace);
}

void TDbf::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        d->open();
        d->noticeReset();
    } else {
        d->close();
    }
}

bool TDbf::Active() const
{
    return d->state != State::Inactive;
}

void TDbf::SetReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool TDbf::ReadOnly() const
{
    return d->readOnly;
}

QString TDbf::RepairNotice() const
{
    return d->repairNotice;
}

void TDbf::SetIoFactory(DbfIoFactory factory)
{
    d->ioFactory = factory ? std::move(factory) : DbfIoFactory(openDbfFile);
}
