/*
 * Paints and edits the cells of a TDBGridPro. paint fills the selection or column colour, draws
 * the grid's CellText aligned inside margins, elides it when the column asks for that, and marks
 * focus with a dotted frame. Laid-out texts are cached per font to speed up repainting. Line-edit
 * editors for text fields are held to the field's length and to what the table's code page can
 * store. Tooltips show the full text only when it is wider than the cell.
 */
#include "platform/dbgrid/griddelegate.h"

#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QValidator>

namespace {
// The same margin on each side in paint and cutText, so the tooltip appears exactly when the
// painted text does not fit.
constexpr int CellMargin = 3;

class CodePageValidator : public QValidator
{
public:
    CodePageValidator(const TDbf *table, QObject *parent) : QValidator(parent), m_table(table) {}
    State validate(QString &input, int &) const override
    {
        // Invalid rejects the keystroke at once, and there is no intermediate state.
        return m_table->CanStore(input) ? Acceptable : Invalid;
    }

private:
    const TDbf *m_table;
};

// When the cache reaches this size it is emptied completely rather than entry by entry.
constexpr qsizetype MaxKeptTexts = 8192;
} // namespace

GridDelegate::GridDelegate(TDBGridPro *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

const QStaticText &GridDelegate::laidOut(const QString &text, const QFont &font) const
{
    // Only one font's texts are kept, so a font change empties the cache. The returned reference
    // is meant for immediate use, because a later call can clear or grow the table.
    if (font != m_textsFont || m_texts.size() >= MaxKeptTexts) {
        m_texts.clear();
        m_textsFont = font;
    }
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        it = m_texts.insert(text, laid);
    }
    return *it;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // Columns beyond the grid's column list draw nothing, not even a background or a focus frame.
    if (index.column() >= m_grid->Columns().Count())
        return;
    const TgpColumn *column = m_grid->Columns()[index.column()];
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else if (!column->IsDefaultColor())
        painter->fillRect(option.rect, column->Color());

    const QString text = m_grid->CellText(index.row(), index.column());
    if (!text.isEmpty()) {
        const QFont font = column->Font().value_or(option.font);
        const QRect area = option.rect.adjusted(CellMargin, 0, -CellMargin, 0);
        const QStaticText *laid = &laidOut(text, font);
        QStaticText elided;
        // Elision happens only for columns with voCellEllipsis. Otherwise the clip rectangle cuts
        // the text at the cell's edge. An elided text is laid out anew on every paint and is not
        // cached.
        if (laid->size().width() > area.width() && (column->VisualOptions() & voCellEllipsis)) {
            elided = QStaticText(QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
            elided.setTextFormat(Qt::PlainText);
            elided.prepare(QTransform(), font);
            laid = &elided;
        }
        const QSizeF size = laid->size();
        const Qt::Alignment align = column->Alignment();
        qreal x = area.left();
        // QRect::right is inclusive, hence the +1. For example, area.left 3 and width 94 with text
        // 40 wide give a centred x of 3 + 27 = 30. Vertical centring is the default, and top or
        // bottom override it.
        if (align & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        qreal y = area.top() + (area.height() - size.height()) / 2;
        if (align & Qt::AlignTop)
            y = area.top();
        else if (align & Qt::AlignBottom)
            y = area.bottom() + 1 - size.height();
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(font);
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawStaticText(QPointF(x, y), *laid);
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->save();
        painter->setPen(pen);
        // Inset by one pixel on the right and bottom so that the frame stays inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Only line-edit editors for text fields, found by the column's field name, get the length
    // limit and the validator. Other editors are left as they are.
    if (line && m_grid->DataSet() && index.column() < m_grid->Columns().Count()) {
        // A text longer than its field would be cut when stored; the editor takes no more.
        const TField *field =
            m_grid->DataSet()->FindField(m_grid->Columns()[index.column()]->FieldName());
        if (field && field->DataType() == TFieldType::ftString) {
            line->setMaxLength(field->Length());
            // Characters the archive's code page cannot hold are refused as they are typed,
            // rather than the whole entry when the row is posted.
            line->setValidator(new CodePageValidator(m_grid->DataSet(), line));
        }
    }
    // Called for every editor created, whatever its kind.
    m_grid->editStarted();
    return editor;
}

QString GridDelegate::cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() >= m_grid->Columns().Count())
        return {};
    const QString text = m_grid->CellText(index.row(), index.column());
    const QFont font = m_grid->Columns()[index.column()]->Font().value_or(option.font);
    // Uses the same font choice and margins as paint. Text wider than the room is returned whether
    // or not the column elides it, so clipped text also gets a tooltip.
    const int room = option.rect.width() - 2 * CellMargin;
    return QFontMetrics(font).horizontalAdvance(text) > room ? text : QString();
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = cutText(option, index);
    // When the text fits, any tooltip on show is hidden. When it does not, the tooltip is bound to
    // the cell's rectangle so it closes when the pointer leaves. Returning true marks the event as
    // handled.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view, option.rect);
    return true;
}
