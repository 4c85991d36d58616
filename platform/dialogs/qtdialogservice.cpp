#include "platform/dialogs/qtdialogservice.h"

#include "platform/dialogs/russianfilecolumns.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace {

QMessageBox::Icon toQtIcon(DialogService::Icon icon)
{
    switch (icon) {
    case DialogService::Icon::None:
        return QMessageBox::NoIcon;
    case DialogService::Icon::Information:
        return QMessageBox::Information;
    case DialogService::Icon::Warning:
        return QMessageBox::Warning;
    case DialogService::Icon::Error:
        return QMessageBox::Critical;
    case DialogService::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

DialogService::Button showBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                              DialogService::Buttons buttons)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    using B = DialogService::Button;
    struct Choice
    {
        B button;
        const char *label;
        QMessageBox::ButtonRole role;
    };
    QList<Choice> choices;
    switch (buttons) {
    case DialogService::Buttons::Ok:
        choices = {{B::Ok, "OK", QMessageBox::AcceptRole}};
        break;
    case DialogService::Buttons::OkCancel:
        choices = {{B::Ok, "OK", QMessageBox::AcceptRole},
                   {B::Cancel, "Отмена", QMessageBox::RejectRole}};
        break;
    case DialogService::Buttons::YesNo:
        choices = {{B::Yes, "Да", QMessageBox::YesRole}, {B::No, "Нет", QMessageBox::NoRole}};
        break;
    case DialogService::Buttons::YesNoCancel:
        choices = {{B::Yes, "Да", QMessageBox::YesRole},
                   {B::No, "Нет", QMessageBox::NoRole},
                   {B::Cancel, "Отмена", QMessageBox::RejectRole}};
        break;
    }
    QHash<QAbstractButton *, B> byWidget;
    for (const Choice &c : choices)
        byWidget.insert(box.addButton(QString::fromUtf8(c.label), c.role), c.button);
    box.exec();
    return byWidget.value(box.clickedButton(), choices.last().button);
}

} // namespace

DialogService::Button QtDialogService::messageBox(const QString &text, const QString &caption,
                                                  Icon icon, Buttons buttons)
{
    return showBox(text, caption, toQtIcon(icon), buttons);
}

DialogService::Button QtDialogService::messageDlg(const QString &text, DlgType type,
                                                  Buttons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (type) {
    case DlgType::Warning:
        icon = QMessageBox::Warning;
        break;
    case DlgType::Error:
        icon = QMessageBox::Critical;
        break;
    case DlgType::Information:
        icon = QMessageBox::Information;
        break;
    case DlgType::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    return showBox(text, dlgCaption(type), icon, buttons);
}

namespace {

// The program's own file dialog (the same on every desktop, in the program's language), wide
// enough for the detail view to show sizes and dates whole. A name typed without an extension
// takes the default one, when opening as when saving.
void setUpFileDialog(QFileDialog &dialog, const DialogService::FileRequest &request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new RussianFileColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(std::max(dialog.width(), 900), std::max(dialog.height(), 520));
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // Size, type and date take the room their texts need; the name takes the rest.
        QHeaderView *columns = details->header();
        columns->setStretchLastSection(false);
        columns->setSectionResizeMode(QHeaderView::ResizeToContents);
        columns->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

} // namespace

std::optional<QString> QtDialogService::openFile(const FileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    setUpFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogService::saveFile(const FileRequest &request)
{
    const std::optional<FileChoice> choice = saveFileChoice(request);
    return choice ? std::optional<QString>(choice->path) : std::nullopt;
}

std::optional<DialogService::FileChoice> QtDialogService::saveFileChoice(const FileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    setUpFileDialog(dialog, request);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // A name typed without an extension gets the one of the filter chosen last, so that the
    // question before replacing a file asks about the file that will be written.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &f) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        const QRegularExpressionMatch match = pattern.match(f);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    return FileChoice{dialog.selectedFiles().constFirst(),
                      int(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0))};
}

std::optional<QColor> QtDialogService::chooseColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtDialogService::print(QPrinter *printer)
{
    QPrintDialog dialog(printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QPageLayout> QtDialogService::pageSetup(const QPageLayout &layout)
{
    QPrinter printer;
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    // A page is laid out alone on its sheet: the dialog does not offer several on one.
    for (QWidget *child : dialog.findChildren<QWidget *>()) {
        if (child->objectName().startsWith(QLatin1String("pagesPerSheet")))
            child->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

namespace {

// QProgressDialog, shown at once and kept responsive: a step lets the Отмена button work. Steps
// may come for every row of a long table; the dialog is brought up to date at most every
// UpdateMs and at the last step, so that showing progress does not cost more than the work.
class QtProgress : public Progress
{
public:
    QtProgress(const QString &caption, const QString &text, int maximum)
        : m_dialog(text, QStringLiteral("Отмена"), 0, maximum, QApplication::activeWindow())
    {
        m_dialog.setWindowTitle(caption);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }
    bool step(int done) override
    {
        if (done < m_dialog.maximum() && m_updated.isValid() && m_updated.elapsed() < UpdateMs)
            return !m_dialog.wasCanceled();
        m_updated.start();
        m_dialog.setValue(done);
        QApplication::processEvents();
        return !m_dialog.wasCanceled();
    }
    bool cancelled() const override { return m_dialog.wasCanceled(); }

private:
    static constexpr qint64 UpdateMs = 50;
    QProgressDialog m_dialog;
    QElapsedTimer m_updated;
};

} // namespace

std::unique_ptr<Progress> QtDialogService::progress(const QString &caption, const QString &text,
                                                    int maximum)
{
    return std::make_unique<QtProgress>(caption, text, maximum);
}

int QtDialogService::execModal(QDialog *window)
{
    return window->exec();
}
