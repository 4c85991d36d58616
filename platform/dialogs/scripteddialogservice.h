#pragma once

#include "platform/dialogs/dialogservice.h"

#include <QList>
#include <QVariant>
#include <functional>

// A dialog service for tests: it records every dialog shown and answers from a queue, so that no
// test ever blocks on a modal window. Installs itself while it lives.
//
// Answers are taken in order: a Button for message boxes and dialogs, a QString (or an invalid
// QVariant for "cancelled") for file dialogs, a QColor (or invalid) for the colour dialog, a bool
// for the print dialog. With the queue empty a message is answered with its first button, file and
// colour dialogs are cancelled and printing is refused; in strict mode each such dialog is also
// reported to the failure hook, so a test that meets a dialog it did not expect fails.
// Modal windows get the queued window handlers in order; with none queued a window is shown for
// real (the test drives it) or, in strict mode, reported and answered with Cancel;
// progress dialogs count their steps and report a cancel at the step set by cancelProgressAt.
class ScriptedDialogService : public DialogService
{
public:
    enum class Kind
    {
        MessageBox,
        MessageDlg,
        OpenFile,
        SaveFile,
        Color,
        Print,
        PageSetup,
        Progress,
        Modal
    };

    struct Shown
    {
        Kind kind;
        QString text;    // message text, or the file dialog's title
        QString caption; // message box caption, message dialog caption, or the file filter
        Icon icon = Icon::None;
        DlgType dlgType = DlgType::Information;
        Buttons buttons = Buttons::Ok;
        FileRequest file; // file dialogs only
    };

    ScriptedDialogService();
    ~ScriptedDialogService() override;

    void answer(const QVariant &value) { m_answers.append(value); }
    void answer(Button button) { m_answers.append(QVariant::fromValue(static_cast<int>(button))); }
    // The save dialog's answer with the filter the user chose.
    void answerSaveChoice(const QString &path, int filterIndex)
    {
        m_answers.append(QVariant(QVariantList{path, filterIndex}));
    }
    // Answers the next print dialog as the user would: the handler may change the printer (its
    // paper, a file to print to) and returns whether to print.
    void answerPrint(std::function<bool(QPrinter *)> handler)
    {
        m_print.append(std::move(handler));
    }
    // Runs the next modal window instead of showing it; returns its modal result.
    void answerModal(std::function<int(QDialog *)> handler) { m_modal.append(std::move(handler)); }
    // The next progress dialogs report a cancel once their step reaches this value (-1: never).
    void cancelProgressAt(int step) { m_cancelAt = step; }
    // Strict mode: every dialog without a queued answer is reported here (with its text).
    void setStrict(std::function<void(const QString &)> fail) { m_fail = std::move(fail); }
    // Runs while a message box or dialog is "open", e.g. to check state at that moment.
    void onShow(std::function<void(const Shown &)> hook) { m_hook = std::move(hook); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    int pendingAnswers() const { return int(m_answers.size() + m_modal.size() + m_print.size()); }
    // The captions of the modal windows shown, in order (they are not among shown()).
    const QStringList &modalWindows() const { return m_windows; }
    // The steps reported by the progress dialogs, in order.
    const QList<int> &progressSteps() const { return m_steps; }
    void clear();

    Button messageBox(const QString &text, const QString &caption, Icon icon,
                      Buttons buttons) override;
    Button messageDlg(const QString &text, DlgType type, Buttons buttons) override;
    std::optional<QString> openFile(const FileRequest &request) override;
    std::optional<QString> saveFile(const FileRequest &request) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<FileChoice> saveFileChoice(const FileRequest &request) override;
    bool print(QPrinter *printer) override;
    std::optional<QPageLayout> pageSetup(const QPageLayout &layout) override;
    std::unique_ptr<Progress> progress(const QString &caption, const QString &text,
                                       int maximum) override;
    int execModal(QDialog *window) override;

private:
    Button nextButton(Buttons buttons);
    std::optional<QString> nextFile(Kind kind, const FileRequest &request);
    void record(const Shown &shown);
    // The next queued answer; an invalid QVariant when none is queued (reported in strict mode).
    QVariant nextAnswer(const Shown &shown);
    void unanswered(const Shown &shown);

    QList<QVariant> m_answers;
    QList<std::function<int(QDialog *)>> m_modal;
    QList<std::function<bool(QPrinter *)>> m_print;
    QList<int> m_steps;
    QStringList m_windows;
    int m_cancelAt = -1;
    std::function<void(const QString &)> m_fail;
    QList<Shown> m_shown;
    std::function<void(const Shown &)> m_hook;
};
