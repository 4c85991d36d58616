#pragma once

// The short dialog before a test protocol: organisation, object, operator, the required strength
// (empty: no acceptance) and whether to add a curve page per pull-off test. It only collects the
// texts; a required strength that is not a number keeps the dialog open with a message.

#include "app/protocol/protocolsettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class ProtocolDialog : public QDialog
{
    Q_OBJECT

public:
    // curvesPossible: the rows are pull-off tests, which have force curves.
    ProtocolDialog(const ProtocolForm &form, const QString &strengthUnit, bool curvesPossible,
                   QWidget *parent = nullptr);

    // The texts and the curve choice to remember; on rows without curves the choice made for
    // pull-off tests is kept as it was.
    ProtocolForm form() const;
    // The options the form gives; call after the dialog was accepted.
    ProtocolOptions options() const;

    QLineEdit *Organisation, *Object, *Operator, *Required;
    QCheckBox *Curves;

    void accept() override;

private:
    bool m_curvesChosen; // the remembered choice, for rows that cannot have curves
};
