// The production index file beside the table: tag definitions are read from it at open, and it
// is rewritten from the table's data whenever the tags change and at close.

#include "platform/dbf/dbfvalue.h"
#include "platform/dbf/mdxfile.h"
#include "platform/dbf/tdbfimpl.h"
#include "platform/files/atomicfile.h"
#include "platform/shared/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// A tag name is 1 to 10 ASCII characters: a letter first, then letters, digits or underscores.
// "Date_1" passes; "1DATE" and "DATE-1" fail.
bool validTagName(const QString &tag)
{
    if (tag.isEmpty() || tag.size() > 10 || !tag.front().isLetter())
        return false;
    for (QChar c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

constexpr int kMaxTags = 47; // tag-table entries of a dBase IV multiple index file

// A larger index file is not read at open, and the table then has no tags.
constexpr qint64 kMaxIndexFileSize = qint64(64) << 20; // far above the two tags of any archive

} // namespace

// The tag list is assigned only after every tag has passed. A missing, oversized, unreadable or
// damaged file leaves no tags, and so does any tag whose expression names no field or whose key
// type is not C for text and N otherwise.
void TDbf::Impl::loadTags()
{
    tags.clear();
    indexDirty = false;
    QFile file(indexFilePath());
    if (!file.exists() || file.size() > kMaxIndexFileSize || !file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QList<MdxTagInfo>> found = readMdxTags(file.readAll());
    if (!found)
        return; // a damaged index file is ignored; the next change of the tags replaces it
    QList<DbfTag> loaded;
    for (const MdxTagInfo &info : *found) {
        const int field = tagField(info.expression);
        if (field < 0)
            return;
        const bool text = layout.fields[field].programType == TFieldType::ftString;
        if (info.keyType != (text ? 'C' : 'N'))
            return;
        loaded.append({info.name, field, info.descending, *parseDbfTagExpression(info.expression)});
    }
    tags = loaded;
    // The keys may be stale (the file may come from a crash); the tags are rebuilt from the
    // data, and the file is rewritten at the next change or at close.
    indexDirty = !tags.isEmpty();
}

// With no tags left the file is removed instead of written. Each tag's keys are sorted with
// keyLess over the key and the record number.
void TDbf::Impl::flushIndexFile()
{
    if (!indexDirty || state == State::Inactive)
        return;
    const QString target = indexFilePath();
    if (tags.isEmpty()) {
        QFile::remove(target);
        indexDirty = false;
        return;
    }
    QList<MdxTagData> data;
    for (const DbfTag &tag : tags) {
        const DbfFieldLayout &f = layout.fields[tag.field];
        const bool text = f.programType == TFieldType::ftString;
        struct Entry
        {
            DbfKey key;
            int record;
            QByteArray bytes;
        };
        std::vector<Entry> entries;
        entries.reserve(size_t(physicalCount));
        // Every physical record gets one entry. Text fields keep the expression's raw key bytes;
        // numeric fields are stored through mdxNumberKey, with a blank field counting as "0".
        scanRecords(1, physicalCount, [&](int r, const char *record) {
            const char *field = record + f.offset;
            const QByteArray raw = tag.expression.keyOf(field, f.length);
            entries.push_back(
                {keyOfField(tag, field), r,
                 text ? raw
                      : mdxNumberKey(dbfIsBlank(raw.constData(), int(raw.size())) ? QByteArray("0")
                                                                                  : raw)});
        });
        std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            return keyLess(tag, a.key, a.record, b.key, b.record);
        });
        MdxTagData t;
        t.name = tag.name;
        t.expression = tag.expression.text();
        t.keyType = text ? 'C' : 'N';
        // Numeric keys always take 12 bytes; text keys take the length the expression gives for
        // the field.
        t.keyLength = text ? tag.expression.keyLength(f.length) : 12;
        t.descending = tag.descending;
        t.keys.reserve(entries.size());
        for (Entry &e : entries)
            t.keys.emplace_back(std::move(e.bytes), quint32(e.record));
        data.append(std::move(t));
    }
    // Written beside and renamed over the old file, so that a crash never leaves half a file.
    AtomicFile file(target);
    file.write(buildMdx(QFileInfo(tableName).completeBaseName(), data, QDate::currentDate()));
    file.commit();
    indexDirty = false;
}

// A tag whose name matches in any case is replaced, keeping its stored spelling. If writing the
// file throws, the earlier list is restored before the error passes on.
void TDbf::AddIndex(const QString &tag, const QString &field, bool descending)
{
    d->checkBrowseMode();
    if (!validTagName(tag))
        throw AppError(QStringLiteral("Недопустимое имя индекса «%1»").arg(tag));
    const int at = d->tagField(field);
    if (at < 0)
        throw AppError(QStringLiteral("Индекс «%1»: поле %2 не найдено").arg(tag, field));
    DbfTag fresh{tag, at, descending, *parseDbfTagExpression(field)};
    const QList<DbfTag> before = d->tags;
    auto existing = std::find_if(d->tags.begin(), d->tags.end(), [&](const DbfTag &t) {
        return t.name.compare(tag, Qt::CaseInsensitive) == 0;
    });
    if (existing != d->tags.end()) {
        fresh.name = existing->name;
        *existing = fresh;
    } else {
        // Only a new tag counts against the 47-entry limit.
        if (d->tags.size() >= kMaxTags)
            throw AppError(
                QStringLiteral("В индексном файле не может быть больше %1 индексов").arg(kMaxTags));
        d->tags.append(fresh);
    }
    d->indexDirty = true;
    try {
        d->flushIndexFile();
    } catch (const AppError &) {
        // The index file is as it was: so are the tags, and the order the table shows.
        d->tags = before;
        throw;
    }
    if (d->activeTag() && d->activeTag()->name.compare(tag, Qt::CaseInsensitive) == 0)
        Refresh();
}

void TDbf::DeleteIndex(const QString &tag)
{
    d->checkBrowseMode();
    const auto it = std::find_if(d->tags.begin(), d->tags.end(), [&](const DbfTag &t) {
        return t.name.compare(tag, Qt::CaseInsensitive) == 0;
    });
    if (it == d->tags.end())
        throw AppError(QStringLiteral("Индекс «%1» не найден").arg(tag));
    // Taken before the erase, while the pointer from activeTag still refers to a live element.
    const bool wasActive = d->activeTag() == &*it;
    d->tags.erase(it);
    d->indexDirty = true;
    d->flushIndexFile();
    if (wasActive) {
        d->indexName.clear();
        Refresh();
    }
}

// Writes pending tag changes and drops the active order, refreshing only if there was one; the
// tags stay defined.
void TDbf::CloseIndexFile()
{
    d->checkBrowseMode();
    d->flushIndexFile();
    if (!d->indexName.isEmpty()) {
        d->indexName.clear();
        Refresh();
    }
}

// A closed table only remembers the name, unchecked. On an open one an unknown non-empty name
// throws, and a name differing only in case is stored without a refresh.
void TDbf::SetIndexName(const QString &tag)
{
    if (!Active()) {
        d->indexName = tag;
        return;
    }
    d->checkBrowseMode();
    if (!tag.isEmpty() && std::none_of(d->tags.begin(), d->tags.end(), [&](const DbfTag &t) {
            return t.name.compare(tag, Qt::CaseInsensitive) == 0;
        }))
        throw AppError(QStringLiteral("Индекс «%1» не найден").arg(tag));
    if (tag.compare(d->indexName, Qt::CaseInsensitive) == 0) {
        d->indexName = tag;
        return;
    }
    d->indexName = tag;
    Refresh();
}

QString TDbf::IndexName() const
{
    return d->indexName;
}

QStringList TDbf::IndexTags() const
{
    QStringList names;
    for (const DbfTag &t : d->tags)
        names.append(t.name);
    return names;
}

// Forces a rewrite whenever tags exist, even if none was marked changed.
void TDbf::RegenerateIndexes()
{
    d->checkBrowseMode();
    d->indexDirty |= !d->tags.isEmpty();
    d->flushIndexFile();
    Refresh();
}

QString TDbf::IndexFilePath() const
{
    return d->indexFilePath();
}

// Clearing indexDirty keeps any later flush from writing the file again. A closed table only loses
// its file.
void TDbf::DeleteIndexFile()
{
    if (Active()) {
        d->checkBrowseMode();
        const bool ordered = !d->indexName.isEmpty();
        d->tags.clear();
        d->indexName.clear();
        d->indexDirty = false;
        if (ordered)
            Refresh();
    }
    QFile::remove(IndexFilePath());
}
