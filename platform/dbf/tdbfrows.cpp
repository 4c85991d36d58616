// The rows the table shows: the filter, the order of the active tag, navigation, and reading
// field values with or without the cursor.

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
#include <cmath>
#include <cstring>

const DbfFieldLayout &TDbf::Impl::fieldOf(int programIndex) const
{
    return layout.fields[fieldLayout[size_t(programIndex)]];
}

// Brings the row under the cursor into buffer, reading the file only when bufferRecord names
// another record. moveTo sets bufferRecord to 0, so the first call after a move always reads. In
// Insert or Edit the buffer holds the pending row and must not be replaced, so the call does
// nothing.
void TDbf::Impl::loadCurrent() const
{
    if (state == State::Insert || state == State::Edit || cursor < 0)
        return;
    // cursor is -1 or a valid index into visible, as moveTo keeps it, so this index is in range.
    const int record = visible[size_t(cursor)];
    if (bufferRecord != record) {
        readRecord(record, buffer);
        bufferRecord = record;
    }
}

// Insert and Edit return the buffer as it stands, because loading would overwrite the unposted
// changes with the file's bytes.
const char *TDbf::Impl::currentBytes() const
{
    if (state == State::Inactive)
        return nullptr;
    if (state == State::Insert || state == State::Edit)
        return buffer.constData();
    if (cursor < 0)
        return nullptr;
    loadCurrent();
    return buffer.constData();
}

char *TDbf::Impl::editableBytes()
{
    // Every write into the row goes through here, so a change outside Insert or Edit is refused
    // rather than landing in a browse copy that is never posted.
    if (state != State::Insert && state != State::Edit)
        throw AppError(QStringLiteral("Таблица не в режиме редактирования"));
    return buffer.data();
}

// flag is the record's first byte. A deleted record never passes, whatever the filter. Without a
// filter every other record passes. With a filter only exact equality counts: a blank field passes
// a filter whose value is 0.
bool TDbf::Impl::passes(char flag, std::optional<double> filterValue) const
{
    if (flag == kDbfDeleted)
        return false;
    // A blank or unreadable filter field reads as 0.
    return filterField < 0 || filterValue.value_or(0) == filter->value;
}

// Reads the filter field straight from the record's bytes, for a single record such as a
// just-posted one. heldPasses does the same from the columns.
bool TDbf::Impl::recordPasses(const char *record) const
{
    if (filterField < 0)
        return passes(record[0], std::nullopt);
    const DbfFieldLayout &f = layout.fields[filterField];
    return passes(record[0], dbfParseNumber(record + f.offset, f.length));
}

DbfKey TDbf::Impl::keyOfField(const DbfTag &tag, const char *fieldBytes) const
{
    const DbfFieldLayout &f = layout.fields[tag.field];
    DbfKey key;
    // Text keys come from the tag expression, which may take only pieces of the field. Numbers are
    // parsed, and blank or unparsable ones count as 0, so they sort among the zeros.
    if (f.programType == TFieldType::ftString)
        key.text = tag.expression.keyOf(fieldBytes, f.length);
    else
        key.number = dbfParseNumber(fieldBytes, f.length).value_or(0);
    return key;
}

DbfKey TDbf::Impl::keyOfRecord(const DbfTag &tag, int record) const
{
    const DbfFieldLayout &f = layout.fields[tag.field];
    // A numeric key comes from the held column when the columns hold that field and reach this
    // record. Text keys, and records past the columns, are read from the file.
    if (f.programType != TFieldType::ftString && columns.holds(tag.field) &&
        record <= columns.records())
        return {heldKey(tag.field, record), {}};
    std::array<char, 256> bytes; // a field is at most 255 bytes long
    readBytes(record, f.offset, f.length, bytes.data());
    return keyOfField(tag, bytes.data());
}

// Keys decide first, and the record number breaks ties. descending flips only the key comparison.
// For example, records 3 and 7 that both have key 5 give 3 before 7 in either direction. This
// makes the order total, which std::sort and the partition_point in placeRecord rely on.
bool TDbf::Impl::keyLess(const DbfTag &tag, const DbfKey &a, int ra, const DbfKey &b, int rb) const
{
    const bool text = layout.fields[tag.field].programType == TFieldType::ftString;
    // Text compares byte by byte through QByteArray::compare, and numbers compare by value.
    const int c =
        text ? a.text.compare(b.text) : (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0));
    if (c != 0)
        return tag.descending ? c > 0 : c < 0;
    return ra < rb; // equal keys keep file order either way
}

int TDbf::Impl::tagField(const QString &expressionText) const
{
    const std::optional<DbfTagExpression> expression = parseDbfTagExpression(expressionText);
    if (!expression)
        return -1;
    // An unknown field name gives fieldIndex's -1, and an expression without pieces gives the
    // plain field index.
    const int field = layout.fieldIndex(expression->field);
    if (field < 0 || expression->pieces.isEmpty())
        return field;
    // Pieces are taken from text fields only, and from inside the field.
    const DbfFieldLayout &f = layout.fields[field];
    if (f.programType != TFieldType::ftString)
        return -1;
    // Each piece must end inside the field. In a 10-byte field a piece with start 6 and length 5
    // ends at 11, so it is rejected.
    for (const auto &[start, length] : expression->pieces)
        if (start + length > f.length)
            return -1;
    return field;
}

double TDbf::Impl::heldKey(int field, int record) const
{
    return columns.number(field, record).value_or(0); // as keyOfField: blank and unreadable as 0
}

// The tag named by indexName, compared without case; the first match wins, and nullptr means no
// tag matches.
const DbfTag *TDbf::Impl::activeTag() const
{
    for (const DbfTag &t : tags)
        if (t.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Collects the wanted fields: the numeric kept fields (text fields and unknown names are skipped),
// the filter field, and the active tag's field when it is numeric. columns.hold reports whether
// they are already held for physicalCount records. If so, and no visit is given, the file is not
// read. Otherwise a single scan fills the columns, only when they were not held, and calls visit
// for every record.
void TDbf::Impl::loadColumns(const std::function<void(int record, const char *bytes)> &visit)
{
    std::vector<int> wanted;
    for (const QString &name : std::as_const(keptNumbers)) {
        const int field = layout.fieldIndex(name);
        if (field >= 0 && layout.fields[field].programType != TFieldType::ftString)
            wanted.push_back(field);
    }
    if (filterField >= 0)
        wanted.push_back(filterField);
    if (const DbfTag *tag = activeTag();
        tag && layout.fields[tag->field].programType != TFieldType::ftString)
        wanted.push_back(tag->field);
    const bool held = columns.hold(wanted, physicalCount);
    if (held && !visit)
        return;
    // The columns are prepared before the scan so that fill has storage for each record.
    if (!held)
        columns.prepare(wanted, physicalCount);
    scanRecords(1, physicalCount, [&](int record, const char *bytes) {
        if (!held)
            columns.fill(record, bytes);
        if (visit)
            visit(record, bytes);
    });
}

// Valid only after loadColumns, which makes the flags and the filter field's numbers held.
bool TDbf::Impl::heldPasses(int record) const
{
    return passes(columns.flag(record),
                  filterField < 0 ? std::nullopt : columns.number(filterField, record));
}

// Rebuilds visible from scratch. A text tag takes its keys from the record bytes during a forced
// pass, since the columns keep no text. Otherwise the held columns are enough. Without a tag, rows
// stay in ascending record order, which the lower_bound in placeRecord depends on. With a tag,
// rows are sorted by keyLess.
void TDbf::Impl::rebuildVisible()
{
    visible.clear();
    const DbfTag *tag = activeTag();
    std::vector<std::pair<DbfKey, int>> keyed;
    if (tag && layout.fields[tag->field].programType == TFieldType::ftString) {
        // Text keys are not kept: they are taken in the pass itself.
        loadColumns([&](int record, const char *bytes) {
            if (heldPasses(record))
                keyed.emplace_back(keyOfField(*tag, bytes + layout.fields[tag->field].offset),
                                   record);
        });
    } else {
        loadColumns();
        for (int record = 1; record <= physicalCount; ++record) {
            if (!heldPasses(record))
                continue;
            if (tag)
                keyed.emplace_back(DbfKey{heldKey(tag->field, record), {}}, record);
            else
                visible.push_back(record);
        }
    }
    if (tag) {
        std::sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
            return keyLess(*tag, a.first, a.second, b.first, b.second);
        });
        visible.reserve(keyed.size());
        for (const auto &entry : keyed)
            visible.push_back(entry.second);
    }
    // Recomputed from position 0, so records that dropped out also lose their old positions.
    rebuildVisibleRows(0);
}

// visibleRow is indexed by record number, so it has physicalCount + 1 entries with slot 0 unused,
// and new entries start at -1. A from of 0 clears all entries. Otherwise only visible[from...] is
// rewritten, and earlier positions are taken as still right. For example, removing record 7 from
// [4,7,9] gives [4,9], and the rebuild from 1 sets visibleRow[9] to 1.
void TDbf::Impl::rebuildVisibleRows(size_t from)
{
    visibleRow.resize(size_t(physicalCount) + 1, -1);
    if (from == 0)
        std::fill(visibleRow.begin(), visibleRow.end(), -1);
    for (size_t i = from; i < visible.size(); ++i)
        visibleRow[size_t(visible[i])] = int(i);
}

void TDbf::Impl::removeVisible(int record)
{
    // Records that are not shown, or lie beyond the table, leave visible unchanged.
    if (record >= int(visibleRow.size()) || visibleRow[size_t(record)] < 0)
        return;
    const size_t at = size_t(visibleRow[size_t(record)]);
    visible.erase(visible.begin() + std::ptrdiff_t(at));
    visibleRow[size_t(record)] = -1;
    rebuildVisibleRows(at);
}

// Puts a posted record where it belongs among the visible rows. Only the rows after it change
// position, so appending in file order costs nothing per row.
void TDbf::Impl::placeRecord(int record, const char *bytes)
{
    removeVisible(record);
    if (!recordPasses(bytes)) {
        // No position changes here, but visibleRow grows to cover a record that was just appended,
        // which stays at -1.
        rebuildVisibleRows(visible.size());
        return;
    }
    std::vector<int>::iterator at;
    if (const DbfTag *tag = activeTag()) {
        const DbfKey key = keyOfField(*tag, bytes + layout.fields[tag->field].offset);
        // visible is sorted by the same keyLess, so it is partitioned around the new key, and this
        // finds the first row that does not sort before it. Each probe calls keyOfRecord, which
        // reads another row's bytes for text keys, so the search reads about log2(n) rows.
        at = std::partition_point(visible.begin(), visible.end(), [&](int other) {
            return keyLess(*tag, keyOfRecord(*tag, other), other, key, record);
        });
    } else {
        // Without a tag, visible holds ascending record numbers, so an appended record, always the
        // highest number, lands at the end.
        at = std::lower_bound(visible.begin(), visible.end(), record);
    }
    const size_t position = size_t(at - visible.begin());
    visible.insert(at, record);
    rebuildVisibleRows(position);
}

// Clamps into the visible rows: with 5 rows, 9 becomes 4 and -1 becomes 0, and an empty table
// gives -1. bof and eof are left to the caller. bufferRecord is reset so that the next loadCurrent
// reads the new row.
void TDbf::Impl::moveTo(int position)
{
    cursor = visible.empty() ? -1 : std::clamp(position, 0, int(visible.size()) - 1);
    bufferRecord = 0;
    noticeCursor();
}

void TDbf::Impl::requireActive() const
{
    if (state == State::Inactive)
        throw AppError(QStringLiteral("Таблица не открыта"));
}

void TDbf::Impl::checkBrowseMode()
{
    requireActive();
    // A pending edit or append is posted before the cursor moves or the rows are rebuilt. If Post
    // throws, the caller stops before anything moves.
    if (state == State::Edit || state == State::Insert)
        q->Post();
}

// Blank fields and unparsable numbers give an invalid QVariant, and text is decoded through the
// table's codec. ftFloat stays a double, and other numeric types round to an int with
// std::llround, so 2.5 gives 3 and -2.5 gives -3.
QVariant TDbf::Impl::valueOf(const DbfFieldLayout &f, const char *record) const
{
    const char *p = record + f.offset;
    if (dbfIsBlank(p, f.length))
        return {};
    if (f.programType == TFieldType::ftString)
        return dbfDecodeText(p, f.length, codec);
    const std::optional<double> v = dbfParseNumber(p, f.length);
    if (!v)
        return {};
    if (f.programType == TFieldType::ftFloat)
        return *v;
    return int(std::llround(*v));
}

QString TDbf::Impl::indexFilePath() const
{
    // completeBaseName keeps everything before the last dot, so "stock.old.dbf" becomes
    // "stock.old.mdx". The current directory is used when no directory is set.
    const QString base = QFileInfo(tableName).completeBaseName();
    return QDir(directory.isEmpty() ? QStringLiteral(".") : directory)
        .filePath(base + QStringLiteral(".mdx"));
}

// While the table is open, a pending edit is posted and the filter's field is checked against the
// layout. While it is closed with field definitions, the check uses those. While it is closed
// without them, nothing is checked. When parseDbfFilter gives nothing, the field stays -1, so only
// the deletion mark selects rows.
void TDbf::SetFilter(const QString &expression)
{
    std::optional<DbfFilter> parsed = parseDbfFilter(expression);
    int field = -1;
    if (Active()) {
        d->checkBrowseMode();
        if (parsed) {
            field = d->layout.fieldIndex(parsed->field);
            if (field < 0)
                throw AppError(QStringLiteral("Условие отбора «%1»: нет поля %2")
                                   .arg(expression, parsed->field));
            if (d->layout.fields[field].programType == TFieldType::ftString)
                throw AppError(QStringLiteral("Условие отбора «%1»: поле %2 не числовое")
                                   .arg(expression, parsed->field));
        }
    } else if (parsed && !d->defs.isEmpty()) {
        // Closed with field objects: the fields of the next open are known already.
        const auto def = std::find_if(d->defs.begin(), d->defs.end(), [&](const TFieldDef &f) {
            return f.name.compare(parsed->field, Qt::CaseInsensitive) == 0;
        });
        if (def == d->defs.end() || def->type == TFieldType::ftString)
            throw AppError(QStringLiteral("Условие отбора «%1»: нет числового поля %2")
                               .arg(expression, parsed->field));
    }
    // The filter is stored only after the checks, so a throw above keeps the previous filter.
    d->filterText = expression;
    d->filter = parsed;
    if (!Active())
        return;
    // filterField is set only while open. When closed, just the text and the parsed filter are
    // stored.
    d->filterField = field;
    d->rebuildVisible();
    // After the rebuild the cursor goes to the first row, and eof is set only when no row passes.
    d->moveTo(0);
    d->bof = true;
    d->eof = d->visible.empty();
    d->noticeReset();
}

QString TDbf::Filter() const
{
    return d->filterText;
}

void TDbf::Refresh()
{
    d->checkBrowseMode();
    // The record under the cursor is taken after any pending post, so a just-appended row can be
    // kept. RecNo gives 0 when there is no row, and VisibleRowOf(0) gives -1, so the cursor goes
    // to the first row.
    const int keep = RecNo();
    d->rebuildVisible();
    const int row = VisibleRowOf(keep);
    d->moveTo(row < 0 ? 0 : row);
    // bof is set when the kept record is now the first row or is no longer shown.
    d->bof = row <= 0;
    d->eof = d->visible.empty();
    d->noticeReset();
}

void TDbf::First()
{
    d->checkBrowseMode();
    // eof is set only when there are no rows.
    d->moveTo(0);
    d->bof = true;
    d->eof = d->visible.empty();
}

void TDbf::Next()
{
    d->checkBrowseMode();
    // At the last row the cursor stays where it is and only eof is set, which ends the usual loop
    // of First, then Next until Eof.
    if (d->cursor + 1 < int(d->visible.size())) {
        d->moveTo(d->cursor + 1);
        d->bof = false;
        d->eof = false;
    } else {
        d->eof = true;
    }
}

void TDbf::Prior()
{
    d->checkBrowseMode();
    // At the first row the cursor stays and only bof is set.
    if (d->cursor > 0) {
        d->moveTo(d->cursor - 1);
        d->bof = false;
        d->eof = false;
    } else {
        d->bof = true;
    }
}

void TDbf::Last()
{
    d->checkBrowseMode();
    // eof is set even when rows exist, and bof only when the table is empty.
    d->moveTo(int(d->visible.size()) - 1);
    d->eof = true;
    d->bof = d->visible.empty();
}

bool TDbf::Eof() const
{
    // A closed table reads as both Eof and Bof, so a reading loop ends at once.
    return !Active() || d->eof;
}

bool TDbf::Bof() const
{
    return !Active() || d->bof;
}

bool TDbf::IsEmpty() const
{
    return !Active() || d->visible.empty();
}

int TDbf::ExactRecordCount() const
{
    // Counts the shown rows, after the deletion mark and the filter, not the records in the file.
    return Active() ? int(d->visible.size()) : 0;
}

int TDbf::RecordCount() const
{
    return ExactRecordCount();
}

int TDbf::RecNo() const
{
    // While appending, the row has no record number yet, so this gives 0, as it does when the
    // table is closed or has no row.
    if (!Active() || d->state == State::Insert || d->cursor < 0)
        return 0;
    return d->visible[size_t(d->cursor)];
}

bool TDbf::GoToRecord(int recNo)
{
    // A record that is not shown fails before any post, so a pending edit survives a miss.
    const int row = VisibleRowOf(recNo);
    if (row < 0)
        return false;
    d->checkBrowseMode();
    // The post can move the record in the order or hide it through the filter, so the row is
    // looked up again.
    const int again = VisibleRowOf(recNo); // a post may have moved it
    if (again < 0)
        return false;
    d->moveTo(again);
    d->bof = false;
    d->eof = false;
    return true;
}

bool TDbf::CanStore(const QString &text) const
{
    // Without a codec every text counts as storable.
    return !d->codec || d->codec->canEncode(text);
}

int TDbf::FieldCount() const
{
    return int(d->fields.size());
}

TField *TDbf::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw AppError(QStringLiteral("Нет поля с номером %1").arg(index));
    return d->fields[size_t(index)].get();
}

TField *TDbf::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw AppError(QStringLiteral("Поле %1 не найдено").arg(name));
    return f;
}

TField *TDbf::FindField(const QString &name) const
{
    // The lookup table is rebuilt whenever its size differs from the number of fields. Names are
    // matched in upper case, so two fields whose names differ only in case share one entry, and
    // the later one wins.
    if (size_t(d->fieldByName.size()) != d->fields.size()) {
        d->fieldByName.clear();
        for (const auto &f : d->fields)
            d->fieldByName.insert(f->FieldName().toUpper(), f.get());
    }
    return d->fieldByName.value(name.toUpper(), nullptr);
}

QList<int> TDbf::VisibleRecords() const
{
    return QList<int>(d->visible.begin(), d->visible.end());
}

int TDbf::RecordAt(int visibleRow) const
{
    // Record numbers start at 1, so 0 stands for no record: a closed table or a row out of range.
    if (!Active() || visibleRow < 0 || visibleRow >= int(d->visible.size()))
        return 0;
    return d->visible[size_t(visibleRow)];
}

int TDbf::VisibleRowOf(int recNo) const
{
    // -1 for deleted, filtered or unknown records, and for numbers beyond the table covered by the
    // last rebuild.
    if (!Active() || recNo < 1 || recNo >= int(d->visibleRow.size()))
        return -1;
    return d->visibleRow[size_t(recNo)];
}

// The bytes of a record for the cursor-free readers: the row being edited, the file's own bytes
// when it is mapped, otherwise a copy in the record cache.
const char *TDbf::Impl::recordBytes(int record) const
{
    // The row being edited is served from the buffer, so cursor-free readers see its unposted
    // changes.
    if (state == State::Edit && record == bufferRecord)
        return buffer.constData();
    if (const char *in = io->mapped(recordOffset(record), layout.recordLength))
        return in;
    // Each record has one slot, record % 64. On a miss right after the previous one (lastMiss +
    // 1), 32 records are read, capped at physicalCount. For example, a miss on 33 after 32 fills
    // 33..64. Those land in 32 different slots, so the requested slot is not overwritten while the
    // block is read.
    CachedRecord &slot = cache[size_t(record) % cache.size()];
    if (slot.record != record) {
        // Rows read in file order (statistics, exports) come in blocks; others one at a time.
        const bool inOrder = record == lastMiss + 1;
        const int last =
            inOrder ? std::min(record + int(cache.size()) / 2 - 1, physicalCount) : record;
        scanRecords(record, last, [&](int r, const char *bytes) {
            CachedRecord &target = cache[size_t(r) % cache.size()];
            target.bytes.resize(layout.recordLength); // the slot's buffer is reused
            std::memcpy(target.bytes.data(), bytes, size_t(layout.recordLength));
            target.record = r;
        });
        lastMiss = last;
    }
    return slot.bytes.constData();
}

QVariant TDbf::ValueAt(int recNo, int fieldIndex) const
{
    // Any record in the file can be read, including deleted and filtered ones, without moving the
    // cursor.
    if (!Active() || recNo < 1 || recNo > d->physicalCount || fieldIndex < 0 ||
        fieldIndex >= FieldCount())
        return {};
    return d->valueOf(d->fieldOf(fieldIndex), d->recordBytes(recNo));
}

std::optional<double> TDbf::NumberAt(int recNo, int fieldIndex) const
{
    if (!Active() || recNo < 1 || recNo > d->physicalCount || fieldIndex < 0 ||
        fieldIndex >= FieldCount())
        return std::nullopt;
    const int field = d->fieldLayout[size_t(fieldIndex)];
    const DbfFieldLayout &f = d->layout.fields[field];
    if (f.programType == TFieldType::ftString)
        return std::nullopt;
    const bool edited = d->state == State::Edit && recNo == d->bufferRecord;
    // A held column has the posted value, so the row being edited is parsed from the buffer
    // instead. Records beyond the columns are also parsed.
    if (!edited && d->columns.holds(field) && recNo <= d->columns.records()) {
        return d->columns.number(field, recNo);
    }
    return dbfParseNumber(d->recordBytes(recNo) + f.offset, f.length);
}

void TDbf::KeepNumbers(const QStringList &fieldNames)
{
    // Only the names are stored. They take effect at the next loadColumns, where unknown names and
    // text fields are skipped.
    d->keptNumbers = fieldNames;
}
