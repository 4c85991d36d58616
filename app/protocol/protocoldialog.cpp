/*
 * Builds the protocol dialog's fields from a remembered ProtocolForm and reads them back, trimmed,
 * through form() for saving and through options() for preparing the protocol. options() goes
 * through form(), so both see the same texts. The curve check box is usable only for pull-off
 * rows, and accept() keeps the dialog open while the required strength does not parse.
 */
#include "app/protocol/protocoldialog.h"

#include "platform/dialogs/dialogservice.h"
#include "protocol/requiredstrength.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

ProtocolDialog::ProtocolDialog(const ProtocolForm &form, const QString &strengthUnit,
                               bool curvesPossible, QWidget *parent)
    : QDialog(parent), Organisation(new QLineEdit(form.organisation, this)),
      Object(new QLineEdit(form.object, this)), Operator(new QLineEdit(form.operatorName, this)),
      Required(new QLineEdit(form.required, this)),
      Curves(new QCheckBox(QStringLiteral("Добавить график усилия для каждого испытания"), this)),
      m_curvesChosen(form.curves)
{
    setWindowTitle(QStringLiteral("Протокол испытаний"));
    Required->setPlaceholderText(QStringLiteral("пусто — без оценки соответствия"));
    // The remembered choice is shown only where curves are possible; on other rows the box is
    // unchecked and greyed out.
    Curves->setChecked(curvesPossible && form.curves);
    Curves->setEnabled(curvesPossible);
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Организация:"), Organisation);
    layout->addRow(QStringLiteral("Объект испытаний:"), Object);
    layout->addRow(QStringLiteral("Оператор:"), Operator);
    layout->addRow(QStringLiteral("Требуемая прочность, %1:").arg(strengthUnit), Required);
    layout->addRow(Curves);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ProtocolDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProtocolDialog::reject);
    layout->addRow(buttons);
    setMinimumWidth(460);
}

ProtocolForm ProtocolDialog::form() const
{
    // With the box disabled, m_curvesChosen is returned, so confirming the dialog on adhesion rows
    // saves the earlier pull-off choice unchanged rather than the blank box.
    return {Organisation->text().trimmed(), Object->text().trimmed(), Operator->text().trimmed(),
            Required->text().trimmed(), Curves->isEnabled() ? Curves->isChecked() : m_curvesChosen};
}

ProtocolOptions ProtocolDialog::options() const
{
    const ProtocolForm texts = form();
    // A disabled box gives no curve pages even when the remembered choice asked for them.
    return {texts.organisation, texts.object, texts.operatorName,
            parseRequiredStrength(texts.required).value, Curves->isEnabled() && texts.curves};
}

void ProtocolDialog::accept()
{
    // On a value that does not parse, the message is shown, the field gets the focus and
    // QDialog::accept is not reached, so the dialog stays open for correction.
    if (!parseRequiredStrength(Required->text()).valid) {
        DialogService::instance().messageBox(
            QStringLiteral("Требуемая прочность — число не меньше 0 (например, 1,5) или пусто."),
            windowTitle(), DialogService::Icon::Warning, DialogService::Buttons::Ok);
        Required->setFocus();
        return;
    }
    QDialog::accept();
}
