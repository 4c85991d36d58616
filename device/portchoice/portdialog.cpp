/*
 * Shows the system's ports in a single-selection list with OK, Cancel and a refresh button in one
 * button box, and reports which port is selected. fill asks portChoiceRows for the rows, keeps
 * them in m_rows and adds one tree item per row in the same order, so an item's index is also its
 * row's index. chosenPort relies on that match to read a row's device. Refreshing passes the
 * current choice back into fill so that the same port stays selected after the list is rebuilt.
 */
#include "device/portchoice/portdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

PortDialog::PortDialog(PortSource source, const QString &chosen, QWidget *parent)
    : QDialog(parent), m_source(std::move(source))
{
    setWindowTitle(QStringLiteral("Порт прибора"));
    PortList = new QTreeWidget(this);
    PortList->setRootIsDecorated(false);
    PortList->setSelectionMode(QAbstractItemView::SingleSelection);
    PortList->setHeaderLabels({QStringLiteral("Порт"), QStringLiteral("Описание"),
                               QStringLiteral("Производитель"), QStringLiteral("USB VID:PID")});

    Button1 = new QPushButton(QStringLiteral("Обновить"), this);
    // Without auto-default, the refresh button does not become the dialog's default button when it
    // has focus, so Enter does not relist the ports.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &PortDialog::Button1Click);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // The reset role puts the refresh button in the box's row without making it accept or reject:
    // the box emits accepted and rejected only for buttons in the accept and reject roles.
    buttons->addButton(Button1, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a port chooses it.
    connect(PortList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PortList);
    layout->addWidget(buttons);
    resize(760, 320);
    fill(chosen);
}

void PortDialog::fill(const QString &chosen)
{
    // With no source, portChoiceRows still builds the rows from an empty port list, so m_rows
    // always comes from the same function.
    m_rows = m_source ? portChoiceRows(m_source(), chosen) : portChoiceRows({}, chosen);
    PortList->clear();
    for (const PortChoiceRow &row : m_rows)
        PortList->addTopLevelItem(new QTreeWidgetItem(
            QStringList{row.port, row.description, row.manufacturer, row.usbId}));
    for (int column = 0; column < PortList->columnCount(); ++column)
        PortList->resizeColumnToContents(column);
    // The row that chosenRow picks for chosen becomes current; it is looked up in m_rows, which
    // matches the items just added one for one.
    PortList->setCurrentItem(PortList->topLevelItem(chosenRow(m_rows, chosen)));
}

QString PortDialog::chosenPort() const
{
    const int row = PortList->indexOfTopLevelItem(PortList->currentItem());
    // When no item is current, indexOfTopLevelItem gives -1 and QList::value returns a default
    // row, so the result is an empty device.
    return m_rows.value(row).device;
}

void PortDialog::Button1Click()
{
    // The current device is read before fill clears the list, because clearing would lose the
    // selection.
    fill(chosenPort());
}
