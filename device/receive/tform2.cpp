/*
 * Builds the reception dialog's widgets and routes the button's clicks, the link timer's ticks and
 * the link port's data and port-lost signals through runGuarded to handlers that pass each event
 * to the ReceptionLink. Showing the dialog resets it and starts the link. The link reports back
 * through the ReceptionDisplay overrides, which write the labels and the progress bar. finish then
 * stores the outcome, shows any message and closes the dialog with the outcome's result as its
 * result code.
 */
#include "device/receive/tform2.h"

#include "device/receive/receptionmessages.h"
#include "platform/commport/portnames.h"
#include "platform/dialogs/dialogservice.h"
#include "platform/guard/commandguard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_link(*this)
{
    // m_link is built in the initializer list with the dialog as its display, so buildControls can
    // already take the link's timer and port.
    buildControls();
    // FormCreate runs after the controls exist, since it hides the check box that buildControls
    // creates.
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::buildControls()
{
    setWindowTitle(ReceptionText::Caption);
    setModal(true);

    StaticText2 = new QLabel(this);
    QFont bold = StaticText2->font();
    bold.setBold(true);
    StaticText2->setFont(bold);
    StaticText2->setAlignment(Qt::AlignCenter);
    // The status line names the port being tried; a long device name breaks onto a second line,
    // for which the fixed-size dialog keeps room.
    StaticText2->setWordWrap(true);
    StaticText2->setMinimumHeight(2 * QFontMetrics(bold).lineSpacing());

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    auto *group = new QGroupBox(QStringLiteral("Информация"), this);
    auto *grid = new QGridLayout(group);
    StaticText5 = new QLabel(group);
    StaticText1 = new QLabel(group);
    StaticText7 = new QLabel(group);
    StaticText8 = new QLabel(group);
    const QList<QPair<QString, QLabel *>> rows = {
        {QStringLiteral("Тип прибора:"), StaticText5},
        {QStringLiteral("Версия ПО:"), StaticText1},
        {QStringLiteral("Количество записей:"), StaticText7},
        {QStringLiteral("Порт:"), StaticText8}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows[row].first, group), row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    grid->setColumnStretch(1, 1);

    CheckBox1 = new QCheckBox(QStringLiteral("Сохранить двоичный файл"), this);
    Button1 = new QPushButton(QStringLiteral("Отмена"), this);
    // Not an auto-default button, so Enter in the dialog does not press Отмена and cancel the
    // reception.
    Button1->setAutoDefault(false);
    // Every event of the dialog runs through the command guard, as the main window's handlers do.
    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button1Click(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StaticText2);
    layout->addWidget(ProgressBar1);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // A fixed size and no window buttons: Отмена is the way out of a reception.
    setFixedSize(std::max(480, sizeHint().width()), sizeHint().height());

    // Timer1 and CommPortDriver1 are the link's own timer and port, taken by reference; the dialog
    // only connects to their signals.
    Timer1 = &m_link.timer();
    connect(Timer1, &QTimer::timeout, this, [this] { runGuarded([this] { Timer1Timer(); }); });

    CommPortDriver1 = &m_link.port();
    connect(CommPortDriver1, &TCommPortDriver::OnReceiveData, this, [this](const QByteArray &data) {
        runGuarded([this, &data] { CommPortDriver1ReceiveData(data); });
    });
    connect(CommPortDriver1, &TCommPortDriver::OnPortLost, this,
            [this] { runGuarded([this] { m_link.portLost(); }); });
}

void TForm2::FormCreate()
{
    CheckBox1->hide();
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program requests starts a reception; a spontaneous show from the window
    // system, such as a restore, does not restart it.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TForm2::FormShow()
{
    CheckBox1->setChecked(false);
    setWindowTitle(ReceptionText::Caption);
    // Cleared first, so that outcome() no longer holds the previous reception's result while this
    // one runs.
    m_outcome = {};
    m_link.setSearch({chosenPort(), {}, {}});
    // start comes after setSearch, since the link seeks the ports of the search it was last given.
    m_link.start();
}

void TForm2::FormClose()
{
    m_link.stopTimer();
}

void TForm2::done(int result)
{
    // The timer is stopped before the dialog closes by any path, so no search time-out reaches the
    // link once the dialog has ended.
    FormClose();
    QDialog::done(result);
}

void TForm2::Button1Click()
{
    m_link.cancel();
}

void TForm2::Timer1Timer()
{
    m_link.timeout();
}

void TForm2::CommPortDriver1ReceiveData(const QByteArray &data)
{
    m_link.deliver(data);
}

void TForm2::setStatus(const QString &text)
{
    StaticText2->setText(text);
}

void TForm2::setInformation(const QString &type, const QString &version, const QString &recordCount)
{
    StaticText5->setText(type);
    StaticText1->setText(version);
    StaticText7->setText(recordCount);
}

void TForm2::setProgress(int percent)
{
    ProgressBar1->setValue(percent);
}

void TForm2::setPort(const QString &label)
{
    StaticText8->setText(label);
}

void TForm2::finish(const ReceptionOutcome &outcome)
{
    // Stored before done, so that the caller can read it through outcome() once the dialog has
    // closed.
    m_outcome = outcome;
    const ReceptionMessage &message = outcome.message;
    switch (message.kind) {
    case ReceptionMessage::Kind::None:
        break;
    case ReceptionMessage::Kind::ErrorBox:
        // When the device was not found, the ReceptionText hint on choosing the port in the menu
        // follows the message after a blank line.
        showErrorBox(outcome.deviceNotFound
                         ? message.text + QStringLiteral("\n\n") + ReceptionText::ChoosePortInMenu
                         : message.text);
        break;
    case ReceptionMessage::Kind::ErrorDialog:
        DialogService::instance().messageDlg(message.text, DialogService::DlgType::Error,
                                             DialogService::Buttons::Ok);
        break;
    }
    // The outcome's result, as an integer, becomes the dialog's result code.
    done(int(outcome.result));
}
