// Editing in the grid: a typed value is held as pending until the cursor leaves its row, then
// posted to the table.

#include "platform/dbgrid/tdbgridpro.h"

#include "platform/dbf/dbfvalue.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/gridfooter.h"
#include "platform/dbgrid/gridheader.h"
#include "platform/dbgrid/gridmodel.h"
#include "platform/dbgrid/gridview.h"
#include "platform/guard/commandguard.h"
#include "platform/shared/apperror.h"

#include <QEvent>
#include <cmath>

// Editing -------------------------------------------------------------------------------------

bool TDBGridPro::cellEditable(int column) const
{
    return !m_readOnly && m_table && m_table->Active() && column >= 0 &&
           column < m_columns->Count() && !m_columns->Items(column)->ReadOnly();
}

std::optional<QVariant> TDBGridPro::pendingValue(int recNo, int fieldIndex) const
{
    if (!m_pending || m_pending->recNo != recNo)
        return std::nullopt;
    const auto it = m_pending->values.find(fieldIndex);
    if (it == m_pending->values.end())
        return std::nullopt;
    return it->second;
}

namespace {

// The typed value an edited text stands for in the field; throws AppError when the field
// cannot hold it.
QVariant fieldValueOf(const TField &field, const QString &typed)
{
    if (field.DataType() == TFieldType::ftString)
        return typed.left(field.Length());
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // The table's own reading of a typed number: "," and "." are both the decimal point.
    const std::optional<double> parsed = dbfParseUserNumber(text);
    if (!parsed || !std::isfinite(*parsed))
        throw AppError(QStringLiteral("«%1» не является числом.").arg(text));
    const double number = *parsed;
    const bool integral = field.DataType() != TFieldType::ftFloat;
    if (integral && number != std::trunc(number))
        throw AppError(
            QStringLiteral("В поле %1 допускается только целое число.").arg(field.FieldName()));
    const QString stored =
        integral ? QString::number(qint64(number)) : QString::number(number, 'f', field.Decimals());
    if (stored.size() > field.Length())
        throw AppError(
            QStringLiteral("Значение %1 не помещается в поле %2.").arg(text, field.FieldName()));
    return integral ? QVariant(qint64(number)) : QVariant(number);
}

} // namespace

bool TDBGridPro::setPendingValue(int row, int column, const QVariant &value)
{
    const int fieldIndex = m_model->fieldIndex(column);
    const int recNo = m_model->recordAt(row);
    if (!cellEditable(column) || fieldIndex < 0 || recNo <= 0)
        return false;
    QVariant converted;
    if (!runGuarded(
            [&] { converted = fieldValueOf(*m_table->Fields(fieldIndex), value.toString()); }))
        return false;
    if (m_pending && m_pending->recNo != recNo)
        postPendingEdit();
    if (!m_pending)
        m_pending = PendingEdit{recNo, {}};
    m_pending->values[fieldIndex] = converted;
    return true;
}

void TDBGridPro::postPendingEdit()
{
    if (!m_pending)
        return;
    const PendingEdit edit = *std::exchange(m_pending, std::nullopt);
    if (!m_table || !m_table->Active())
        return;
    m_movingCursor = true;
    runGuarded([&] {
        if (!m_table->GoToRecord(edit.recNo))
            throw AppError(QStringLiteral("Изменения строки не записаны: строка не показывается."));
        m_table->Edit();
        // A value the table refuses is reported on its own; the row's other values are written.
        // A named pair rather than a structured binding: clang 14 cannot capture bindings.
        for (const auto &fieldValue : edit.values)
            runGuarded([&] { m_table->Fields(fieldValue.first)->SetValue(fieldValue.second); });
        try {
            m_table->Post();
        } catch (...) {
            m_table->Cancel();
            throw;
        }
    });
    m_movingCursor = false;
    m_model->rowValuesChanged(edit.recNo);
}

bool TDBGridPro::EditPending() const
{
    return m_pending.has_value() || static_cast<const GridView *>(m_view)->editing();
}

void TDBGridPro::CommitEdit()
{
    static_cast<GridView *>(m_view)->commitOpenEditor();
    postPendingEdit();
}

void TDBGridPro::editStarted()
{
    raise(OnInitEdit);
}

void TDBGridPro::fitRowHeight()
{
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
}

void TDBGridPro::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Rows, titles and footer take their heights from the grid's font.
        fitRowHeight();
        m_header->titlesChanged();
        m_footer->updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TDBGridPro::hideEvent(QHideEvent *event)
{
    // Whatever hides the grid (another tab shown) may next change the rows it shows.
    CommitEdit();
    QWidget::hideEvent(event);
}
