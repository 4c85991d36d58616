// Changing rows: append, edit, post, cancel and the deletion mark. Every post writes the row and
// then the header's count, in the order that leaves a readable file if the program dies between
// the two writes.

#include "platform/dbf/tdbf.h"

#include "platform/dbf/dbferror.h"
#include "platform/dbf/dbfvalue.h"
#include "platform/dbf/tdbfimpl.h"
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

void TDbf::Impl::postInsert()
{
    // The record (with the end-of-file byte after it) first, then the count: a crash between
    // the two leaves the old count, and the file still opens with every confirmed row.
    const int record = physicalCount + 1;
    try {
        writeAll(recordOffset(record), buffer + kDbfEof);
        writeAll(1, dbfHeaderCountBytes(quint32(record), QDate::currentDate()));
    } catch (const AppError &) {
        // Take back what part of the row reached the file, so that readers that go by the
        // end of the file rather than the count do not meet half a record.
        if (io->truncate(recordOffset(record)))
            io->writeAt(recordOffset(record), &kDbfEof, 1);
        throw;
    }
    physicalCount = record;
    state = State::Browse;
    invalidateCache(record);
    columns.note(record, buffer.constData());
    indexDirty |= !tags.isEmpty();
    placeRecord(record, buffer.constData());
    const int row = q->VisibleRowOf(record);
    if (row >= 0)
        noticeInserted(row);
    moveTo(row >= 0 ? row : cursor);
    bof = eof = false;
}

void TDbf::Impl::postEdit()
{
    const int record = bufferRecord;
    const int before = q->VisibleRowOf(record);
    try {
        writeAll(recordOffset(record), buffer);
    } catch (const AppError &) {
        // A row cut in the middle could hold a malformed field: put the old bytes back.
        io->writeAt(recordOffset(record), original.constData(), original.size());
        throw;
    }
    state = State::Browse;
    invalidateCache(record);
    columns.note(record, buffer.constData());
    // The date of the last write; the count stays. A failure here loses nothing.
    writeAll(1, dbfHeaderCountBytes(quint32(physicalCount), QDate::currentDate()));
    indexDirty |= !tags.isEmpty();
    placeRecord(record, buffer.constData());
    const int after = q->VisibleRowOf(record);
    if (before == after)
        noticeChanged(record);
    else
        noticeReset();
    moveTo(after >= 0 ? after : cursor);
}

TDbf::State TDbf::GetState() const
{
    return d->state;
}

void TDbf::Append()
{
    d->checkBrowseMode();
    d->buffer = QByteArray(d->layout.recordLength, ' ');
    d->bufferRecord = 0;
    d->state = State::Insert;
}

void TDbf::Edit()
{
    d->requireActive();
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if (d->cursor < 0)
        throw AppError(QStringLiteral("В таблице нет строки для изменения"));
    d->loadCurrent();
    d->original = d->buffer;
    d->state = State::Edit;
}

void TDbf::Post()
{
    d->requireActive();
    if (d->state == State::Insert)
        d->postInsert();
    else if (d->state == State::Edit)
        d->postEdit();
}

void TDbf::Cancel()
{
    if (d->state == State::Edit || d->state == State::Insert) {
        d->state = State::Browse;
        d->bufferRecord = 0;
        d->noticeCursor();
    }
}

void TDbf::Delete()
{
    d->requireActive();
    if (d->state == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (d->cursor < 0)
        throw AppError(QStringLiteral("В таблице нет строки для удаления"));
    const int record = d->visible[size_t(d->cursor)];
    d->writeAll(d->recordOffset(record), QByteArray(1, kDbfDeleted));
    d->writeAll(1, dbfHeaderCountBytes(quint32(d->physicalCount), QDate::currentDate()));
    d->invalidateCache(record);
    d->columns.noteDeleted(record);
    d->indexDirty |= !d->tags.isEmpty();
    const int position = d->cursor;
    d->removeVisible(record);
    d->noticeRemoved(position);
    d->moveTo(position);
    d->eof = d->visible.empty();
}
