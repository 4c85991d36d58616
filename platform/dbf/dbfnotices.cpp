// The change notices of the table: sent at once, or gathered while a bulk update is open.

#include "platform/dbf/tdbfimpl.h"

void TDbf::BeginUpdate()
{
    // Calls nest: notices gather until the count returns to zero.
    ++d->updateDepth;
}

void TDbf::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (d->updateDepth == 0)
        return;
    if (--d->updateDepth == 0)
        d->sendNotices();
}

void TDbf::Impl::noticeReset()
{
    // A reset covers everything gathered so far, so it replaces any pending notices; the cursor
    // notice is added as well.
    pending = Notices{};
    pending.reset = true;
    pending.cursor = true;
    if (updateDepth == 0)
        sendNotices();
}

void TDbf::Impl::noticeInserted(int row)
{
    // Inserts merge only when they form one run: rows 5, 6 and 7 make one notice (5, 3); row 9
    // after that turns the notices into a reset.
    const bool onlyInserts =
        !pending.reset && pending.removed.isEmpty() && pending.changed.isEmpty();
    if (onlyInserts && pending.insertCount == 0) {
        pending.insertRow = row;
        pending.insertCount = 1;
    } else if (onlyInserts && row == pending.insertRow + pending.insertCount) {
        ++pending.insertCount;
    } else {
        noticeReset();
        return;
    }
    if (updateDepth == 0)
        sendNotices();
}

void TDbf::Impl::noticeRemoved(int row)
{
    // Removals mixed with inserts or changes become a reset.
    if (pending.reset || pending.insertCount > 0 || !pending.changed.isEmpty()) {
        noticeReset();
        return;
    }
    pending.removed.append(row);
    if (updateDepth == 0)
        sendNotices();
}

void TDbf::Impl::noticeChanged(int record)
{
    if (pending.reset || pending.insertCount > 0 || !pending.removed.isEmpty()) {
        noticeReset();
        return;
    }
    // A record changed twice is reported only once.
    if (!pending.changed.contains(record))
        pending.changed.append(record);
    if (updateDepth == 0)
        sendNotices();
}

void TDbf::Impl::noticeCursor()
{
    pending.cursor = true;
    if (updateDepth == 0)
        sendNotices();
}

void TDbf::Impl::sendNotices()
{
    // Taken first: a listener may change the table and so start a new round of notices.
    const Notices sent = std::exchange(pending, Notices{});
    if (sent.reset)
        emit q->rowsReset();
    else if (sent.insertCount > 0)
        emit q->rowsInserted(sent.insertRow, sent.insertCount);
    else if (!sent.removed.isEmpty())
        emit q->rowsRemoved(sent.removed);
    for (int record : sent.changed)
        emit q->rowChanged(record);
    if (sent.cursor)
        emit q->cursorMoved();
}
