/*
 * Holds the grid's column definitions and the collection that owns them. Each setter stores its
 * value and reports one of three kinds of change to the owner. The collection emits
 * structureChanged, widthsChanged or lookChanged at once, or, between BeginUpdate and EndUpdate,
 * once per kind at the outermost EndUpdate. Column layouts are copied between collections either
 * in source order or matched by field name, and are saved to and read from JSON text. FromText
 * changes nothing unless every saved entry is valid.
 */
#include "platform/dbgrid/tgpcolumn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

void TgpColumn::changed(Change change)
{
    // A column without an owner reports nothing.
    if (m_owner)
        m_owner->notify(change);
}

void TgpColumn::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    // m_fieldName and the layout's field name are always set together. A field change is a
    // Structure change because it alters which data the column shows.
    m_fieldName = name;
    m_layout.fieldName = name;
    changed(Change::Structure);
}

void TgpColumn::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed(Change::Look);
}

void TgpColumn::SetTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    changed(Change::Look);
}

void TgpColumn::SetWidth(int width)
{
    // Negative widths are stored as 0, so -5 becomes 0. A width that ends up unchanged sends no
    // notice.
    width = std::max(width, 0);
    if (width == m_layout.width)
        return;
    m_layout.width = width;
    changed(Change::Widths);
}

void TgpColumn::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed(Change::Structure);
}

void TgpColumn::SetColor(const QColor &color)
{
    // An invalid colour is stored as the default QColor, which toJson writes as null.
    m_layout.color = color.isValid() ? color : QColor();
    changed(Change::Look);
}

void TgpColumn::SetAlignment(Qt::Alignment alignment)
{
    m_layout.alignment = alignment;
    changed(Change::Look);
}

void TgpColumn::SetFont(const std::optional<QFont> &font)
{
    m_layout.font = font;
    changed(Change::Look);
}

void TgpColumn::SetVisualOptions(int options)
{
    m_layout.visualOptions = options;
    changed(Change::Look);
}

void TgpColumn::SetFooterText(const QString &text)
{
    if (text == m_footerText)
        return;
    m_footerText = text;
    changed(Change::Look);
}

void TgpColumn::SetView(TCellView view)
{
    m_view = view;
    changed(Change::Look);
}

void TgpColumn::SetNumericFormat(const QString &format)
{
    m_numericFormat = format;
    changed(Change::Look);
}

void TgpColumn::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    changed(Change::Look);
}

void TgpColumn::SetFixedWidth(bool fixed)
{
    if (fixed == m_fixedWidth)
        return;
    m_fixedWidth = fixed;
    changed(Change::Widths);
}

void TgpColumn::SetTitleState(TTitleState state)
{
    m_layout.titleState = state;
    // A column with no sort direction has no place in the sort sequence, so the sequence drops to
    // 0.
    if (state == TTitleState::tsNone)
        m_layout.sortSeq = 0;
    changed(Change::Look);
}

void TgpColumn::SetSortSeq(int seq)
{
    // Negative sequence numbers are stored as 0.
    m_layout.sortSeq = std::max(seq, 0);
    changed(Change::Look);
}

int TgpColumn::Index() const
{
    // Without an owner the column reports position 0. IndexOf gives -1 if the owner does not hold
    // it.
    return m_owner ? m_owner->IndexOf(this) : 0;
}

void TgpColumn::SetIndex(int index)
{
    // Move ignores a bad source position and clamps the target to the collection's range.
    if (m_owner)
        m_owner->Move(Index(), index);
}

ColumnLayout TgpColumn::Layout() const
{
    // The position is not kept in m_layout. Both the position and the field name are filled from
    // the column's live state.
    ColumnLayout layout = m_layout;
    layout.fieldName = m_fieldName;
    layout.index = Index();
    return layout;
}

void TgpColumn::SetLayout(const ColumnLayout &layout)
{
    // The column keeps its own field name, so applying another column's layout never renames it.
    const QString fieldName = m_fieldName;
    const int width = m_layout.width;
    m_layout = layout;
    m_layout.fieldName = fieldName;
    m_layout.width = std::max(layout.width, 0);
    if (m_layout.titleState == TTitleState::tsNone)
        m_layout.sortSeq = 0;
    // A Widths notice is sent only when the width really changed. Look is always sent, and a
    // Structure notice follows from Move if the position changes.
    if (m_layout.width != width)
        changed(Change::Widths);
    changed(Change::Look);
    SetIndex(layout.index);
}

TgpColumns::TgpColumns(QObject *parent) : QObject(parent) {}

TgpColumns::~TgpColumns() = default;

TgpColumn *TgpColumns::FindByFieldName(const QString &name) const
{
    // Names are compared case-insensitively, and the first match wins.
    for (const auto &column : m_columns)
        if (column->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

int TgpColumns::IndexOf(const TgpColumn *column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].get() == column)
            return int(i);
    return -1;
}

TgpColumn *TgpColumns::Add(const QString &fieldName)
{
    // The collection owns each column through unique_ptr. The field name is set directly rather
    // than through SetFieldName, so adding sends a single Structure notice.
    m_columns.push_back(std::unique_ptr<TgpColumn>(new TgpColumn(this)));
    TgpColumn *column = m_columns.back().get();
    column->m_fieldName = fieldName;
    column->m_layout.fieldName = fieldName;
    notify(TgpColumn::Change::Structure);
    return column;
}

void TgpColumns::Move(int from, int to)
{
    // An out-of-range source is ignored, and the target is clamped. For example, with 4 columns
    // Move(1, 9) becomes Move(1, 3), which puts the column at the end.
    const int last = Count() - 1;
    if (from < 0 || from > last)
        return;
    to = std::clamp(to, 0, last);
    if (from == to)
        return;
    auto column = std::move(m_columns[size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(column));
    notify(TgpColumn::Change::Structure);
}

void TgpColumns::Clear()
{
    if (m_columns.empty())
        return;
    // All columns are destroyed here, so pointers to them held elsewhere no longer refer to live
    // columns.
    m_columns.clear();
    notify(TgpColumn::Change::Structure);
}

void TgpColumns::CopyLayoutAsNew(const TgpColumns &source)
{
    // Between BeginUpdate and EndUpdate, the clear and all the adds collapse into one notice per
    // kind.
    BeginUpdate();
    Clear();
    for (const auto &from : source.m_columns) {
        ColumnLayout layout = from->Layout();
        // The index is set to the new column's own place at the end, so SetLayout's move leaves
        // source order intact.
        layout.index = Count();
        Add(from->FieldName())->SetLayout(layout);
    }
    EndUpdate();
}

void TgpColumns::CopyLayoutByFieldName(const TgpColumns &source)
{
    // Each column the layout names goes to the place it has there; places beyond this set's end
    // are drawn in just enough to keep the named columns in their saved order. The columns the
    // layout does not name keep their order in the places left.
    const int count = Count();
    // Each own column is paired with the first source column of its name. Later duplicates, and
    // names this set lacks, are skipped.
    std::vector<std::pair<const TgpColumn *, TgpColumn *>> named; // saved, own
    std::vector<int> savedPlaces;
    for (int saved = 0; saved < source.Count(); ++saved) {
        TgpColumn *to = FindByFieldName(source.Items(saved)->FieldName());
        if (!to || std::any_of(named.begin(), named.end(),
                               [to](const auto &entry) { return entry.second == to; }))
            continue;
        named.emplace_back(source.Items(saved), to);
        savedPlaces.push_back(saved);
    }
    std::vector<TgpColumn *> placed(size_t(count), nullptr);
    for (size_t k = 0; k < named.size(); ++k) {
        // Saved places only rise, and the cap leaves room for the named columns still to come, so
        // places never collide. For example, with 5 columns and saved places 1 and 8, the first
        // goes to min(1,3)=1 and the second to min(8,4)=4.
        const int place = std::min(savedPlaces[k], count - int(named.size() - k));
        placed[size_t(place)] = named[k].second;
        ColumnLayout layout = named[k].first->Layout();
        layout.index = place;
        // SetLayout also moves the column within m_columns at once. Moving one column leaves the
        // others in their order, and the reordering below sets the final order.
        named[k].second->SetLayout(layout);
    }
    auto free = placed.begin();
    for (const auto &column : m_columns) {
        if (std::any_of(named.begin(), named.end(),
                        [&column](const auto &entry) { return entry.second == column.get(); }))
            continue;
        // The unnamed columns fill the empty slots in their current order. Their number equals the
        // free slots, so every slot ends up filled.
        free = std::find(free, placed.end(), nullptr);
        *free = column.get();
    }
    std::vector<std::unique_ptr<TgpColumn>> ordered;
    for (TgpColumn *column : placed) {
        const auto owner = std::find_if(m_columns.begin(), m_columns.end(),
                                        [column](const auto &c) { return c.get() == column; });
        // Every slot holds a column of this set, so each find succeeds. Ownership moves into
        // `ordered` in the new order.
        ordered.push_back(std::move(*owner));
    }
    BeginUpdate();
    // The whole reordering is reported as a single Structure notice.
    m_columns = std::move(ordered);
    notify(TgpColumn::Change::Structure);
    EndUpdate();
}

namespace {

const char *stateName(TTitleState state)
{
    // tsNone, and any value outside the three, is written as "none".
    switch (state) {
    case TTitleState::tsUp:
        return "up";
    case TTitleState::tsDown:
        return "down";
    case TTitleState::tsNone:
        break;
    }
    return "none";
}

std::optional<TTitleState> stateFromName(const QString &name)
{
    // An unknown name gives no state, and fromJson then rejects the entry.
    if (name == QLatin1String("none"))
        return TTitleState::tsNone;
    if (name == QLatin1String("up"))
        return TTitleState::tsUp;
    if (name == QLatin1String("down"))
        return TTitleState::tsDown;
    return std::nullopt;
}

// These are the only accepted bits. A saved value with any other bit set rejects the entry.
constexpr int KnownAlignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
constexpr int KnownVisualOptions = voTitleWordWrap | voCellEllipsis;

QJsonObject toJson(const ColumnLayout &layout)
{
    QJsonObject o;
    o["field"] = layout.fieldName;
    o["width"] = layout.width;
    o["level"] = layout.level;
    o["index"] = layout.index;
    o["titleState"] = stateName(layout.titleState);
    o["sortSeq"] = layout.sortSeq;
    // "text" is always written, and it is the only footer state fromJson accepts.
    o["footerState"] = "text";
    o["visualOptions"] = layout.visualOptions;
    // The colour is written as a hex RGB name, or null when none is set. The font is written as
    // QFont::toString, or null.
    o["color"] = layout.color.isValid() ? QJsonValue(layout.color.name(QColor::HexRgb))
                                        : QJsonValue(QJsonValue::Null);
    o["alignment"] = int(layout.alignment);
    o["font"] = layout.font ? QJsonValue(layout.font->toString()) : QJsonValue(QJsonValue::Null);
    return o;
}

// A whole number from 0 to limit.
bool isCount(const QJsonValue &v, int limit)
{
    // The value must be a JSON number that is whole and within range. A missing key is not a
    // number, so it fails. 12.5 fails because toInt gives 0 for it, while 3 passes.
    return v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= limit &&
           v.toDouble() == double(v.toInt());
}

// A column entry is taken only when every attribute is present and valid.
std::optional<ColumnLayout> fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    ColumnLayout layout;
    // The field name must be a non-empty string.
    if (!o["field"].isString() || o["field"].toString().isEmpty())
        return std::nullopt;
    layout.fieldName = o["field"].toString();
    // Sizes beyond these are not a layout any grid saved; taking them would wreck the grid.
    const std::pair<const char *, int> limits[] = {{"width", 10000},       {"level", 100},
                                                   {"index", 10000},       {"sortSeq", 10000},
                                                   {"visualOptions", 255}, {"alignment", 0xffff}};
    for (const auto &[key, limit] : limits)
        if (!isCount(o[key], limit))
            return std::nullopt;
    layout.width = o["width"].toInt();
    layout.level = o["level"].toInt();
    layout.index = o["index"].toInt();
    layout.sortSeq = o["sortSeq"].toInt();
    const auto state = stateFromName(o["titleState"].toString());
    if (!state || o["footerState"].toString() != QLatin1String("text"))
        return std::nullopt;
    layout.titleState = *state;
    // A sort sequence is dropped when the title has no sort state, matching SetTitleState.
    if (layout.titleState == TTitleState::tsNone)
        layout.sortSeq = 0;
    layout.visualOptions = o["visualOptions"].toInt();
    if (layout.visualOptions & ~KnownVisualOptions)
        return std::nullopt;
    const int alignment = o["alignment"].toInt();
    if (alignment & ~KnownAlignment)
        return std::nullopt;
    layout.alignment = Qt::Alignment(alignment);
    // A colour string must parse and null means no colour. Any other type, including a missing
    // key, rejects the entry; the font is checked the same way.
    if (o["color"].isString()) {
        layout.color = QColor::fromString(o["color"].toString());
        if (!layout.color.isValid())
            return std::nullopt;
    } else if (!o["color"].isNull()) {
        return std::nullopt;
    }
    if (o["font"].isString()) {
        QFont font;
        if (!font.fromString(o["font"].toString()))
            return std::nullopt;
        layout.font = font;
    } else if (!o["font"].isNull()) {
        return std::nullopt;
    }
    return layout;
}

} // namespace

QString TgpColumns::ToText() const
{
    QJsonArray columns;
    for (const auto &column : m_columns)
        columns.append(toJson(column->Layout()));
    QJsonObject root;
    root["columns"] = columns;
    // The "columns" array lists the columns in their current order, each with its position from
    // Layout().
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

bool TgpColumns::FromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object()["columns"].isArray())
        return false;
    // Every entry is parsed before anything changes. A bad entry returns false and leaves the
    // columns as they were.
    std::vector<ColumnLayout> layouts;
    for (const QJsonValue &entry : doc.object()["columns"].toArray()) {
        const auto layout = fromJson(entry);
        if (!layout)
            return false;
        layouts.push_back(*layout);
    }
    BeginUpdate();
    Clear();
    for (ColumnLayout &layout : layouts) {
        // Columns are placed in the order of the text, and any saved index is overridden. An empty
        // array clears all columns and returns true.
        layout.index = Count();
        Add(layout.fieldName)->SetLayout(layout);
    }
    EndUpdate();
    return true;
}

void TgpColumns::BeginUpdate()
{
    ++m_updateDepth;
}

void TgpColumns::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost one emits.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // The flags are cleared before emitting, so a change made by a connected slot gets its own
    // notice. Notices go out in the order structure, widths, look.
    const bool structure = std::exchange(m_pendingStructure, false);
    const bool widths = std::exchange(m_pendingWidths, false);
    const bool look = std::exchange(m_pendingLook, false);
    if (structure)
        emit structureChanged();
    if (widths)
        emit widthsChanged();
    if (look)
        emit lookChanged();
}

void TgpColumns::notify(TgpColumn::Change change)
{
    // During an update only the kinds of change are recorded. Repeated changes of one kind produce
    // a single emit later.
    if (m_updateDepth > 0) {
        m_pendingStructure |= change == TgpColumn::Change::Structure;
        m_pendingWidths |= change == TgpColumn::Change::Widths;
        m_pendingLook |= change == TgpColumn::Change::Look;
        return;
    }
    switch (change) {
    case TgpColumn::Change::Structure:
        emit structureChanged();
        break;
    case TgpColumn::Change::Widths:
        emit widthsChanged();
        break;
    case TgpColumn::Change::Look:
        emit lookChanged();
        break;
    }
}
