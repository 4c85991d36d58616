#pragma once

// The inner state of TDbf, shared by the table and its field objects.

#include "platform/dbf/dbfcolumns.h"
#include "platform/dbf/dbffilter.h"
#include "platform/dbf/dbfio.h"
#include "platform/dbf/dbflayout.h"
#include "platform/dbf/dbftagexpression.h"
#include "platform/dbf/tdbf.h"

#include <QByteArray>
#include <QHash>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QTextCodec;

// An index tag: one field, ascending or descending. Its order is rebuilt from the data whenever
// it is needed, so a stale or damaged index file never changes what the table shows.
struct DbfTag
{
    QString name;
    int field = -1; // layout field index
    bool descending = false;
    DbfTagExpression expression; // the field, or pieces of it
};

// Sort key of one record under a tag: numbers compare by value (blank is 0), text by its bytes.
struct DbfKey
{
    double number = 0;
    QByteArray text;
};

struct TDbf::Impl
{
    explicit Impl(TDbf *table) : q(table) {}

    TDbf *q;
    QString directory;
    QString tableName;
    QList<TFieldDef> defs;
    QString filterText;
    std::optional<DbfFilter> filter;
    int filterField = -1; // layout field index, -1 without filter
    DbfIoFactory ioFactory = openDbfFile;

    std::unique_ptr<DbfIo> io;
    DbfLayout layout;
    QStringList keptNumbers; // fields whose numbers stay in memory while the table is open
    DbfColumns columns{layout};
    QTextCodec *codec = nullptr;
    int physicalCount = 0; // whole records the file holds (the header's count after the open)
    bool readOnly = false; // opened for reading only: no byte of the file or beside it changes
    QString repairNotice;  // what the last open took back or cut off

    std::vector<int> visible;    // record numbers of the rows shown, in order
    std::vector<int> visibleRow; // record number -> position in visible, -1 when hidden
    int cursor = -1;
    bool eof = true;
    bool bof = true;

    State state = State::Inactive;
    mutable QByteArray buffer;    // the current row (or the row being appended)
    mutable int bufferRecord = 0; // record the buffer holds; 0 when not loaded
    QByteArray original;          // the row as it was when its edit began

    std::vector<std::unique_ptr<TField>> fields;  // program order
    std::vector<int> fieldLayout;                 // program field -> layout field
    mutable QHash<QString, TField *> fieldByName; // upper-case name; filled on first lookup

    QList<DbfTag> tags;
    QString indexName;
    bool indexDirty = false;

    // Records read for ValueAt, so that a view painting a screen reads each row once.
    struct CachedRecord
    {
        int record = 0;
        QByteArray bytes;
    };
    mutable std::array<CachedRecord, 64> cache;
    mutable int lastMiss =
        0; // a reader going through the file in order gets the next rows read ahead

    // Change notices. Outside an update each is sent at once; inside, they are gathered into the
    // one notice that describes them all (a reset when no single kind does).
    struct Notices
    {
        bool reset = false;
        int insertRow = -1;
        int insertCount = 0;
        QList<int> removed;
        QList<int> changed; // record numbers
        bool cursor = false;
    };
    int updateDepth = 0;
    Notices pending;

    void noticeReset();
    void noticeInserted(int row);
    void noticeRemoved(int row);
    void noticeChanged(int record);
    void noticeCursor();
    void sendNotices();

    QString path() const;
    QString shownPath() const;
    void open();
    void mendRows(qint64 size);
    void sealRows();
    void close();
    void create(bool replace);

    qint64 recordOffset(int record) const;
    void readRecord(int record, QByteArray &out) const;
    const char *recordBytes(int record) const; // valid until the next read or write
    void readBytes(int record, int offset, int length, char *out) const;
    // Visits the records first..last in file order, read in large blocks rather than one call a
    // record, for the passes that look at every row (visible rows, index keys).
    void scanRecords(int first, int last,
                     const std::function<void(int record, const char *bytes)> &visit) const;
    void writeAll(qint64 offset, const QByteArray &bytes);
    void invalidateCache(int record) const;

    const DbfFieldLayout &fieldOf(int programIndex) const;
    const char *currentBytes() const; // the current row; nullptr when there is none
    char *editableBytes();
    void loadCurrent() const;

    // The deletion mark and the filter, given the number the filter's field holds.
    bool passes(char flag, std::optional<double> filterValue) const;
    bool recordPasses(const char *record) const;
    DbfKey keyOfField(const DbfTag &tag, const char *fieldBytes) const;
    DbfKey keyOfRecord(const DbfTag &tag, int record) const;
    bool keyLess(const DbfTag &tag, const DbfKey &a, int ra, const DbfKey &b, int rb) const;
    const DbfTag *activeTag() const;
    // The field a tag expression reads, -1 when the expression does not fit the table.
    int tagField(const QString &expressionText) const;

    // The flags and the numbers of the kept fields, the filter's field and a numeric sort
    // field, read in one pass when they are not all held. visit, when given, forces a pass and
    // sees every record, its flags and numbers held by then.
    void loadColumns(const std::function<void(int record, const char *bytes)> &visit = {});
    bool heldPasses(int record) const;           // recordPasses, from the columns
    double heldKey(int field, int record) const; // keyOfField, from the columns
    void rebuildVisible();
    void rebuildVisibleRows(size_t from);            // positions of visible[from...]
    void placeRecord(int record, const char *bytes); // after a post: into visible, at its place
    void removeVisible(int record);
    void moveTo(int position);
    void checkBrowseMode();
    void postInsert();
    void postEdit();
    void requireActive() const;
    void bindFields();
    QVariant valueOf(const DbfFieldLayout &f, const char *record) const;

    QString indexFilePath() const;
    void loadTags();       // tag definitions of an index file beside the table, if it is sound
    void flushIndexFile(); // writes the index file when the tags or the rows changed
};
