/*
 * Records every dialog a handler opens and answers it from queues, with no window shown. Each
 * dialog method first records a Shown entry, which also runs the onShow hook. It then takes the
 * front of m_answers through nextAnswer or nextButton. print and execModal consult their own
 * handler queues before that. A missing answer goes to unanswered, which reports it only when a
 * strict-mode hook is set. The service installs itself on construction and calls install(nullptr)
 * on destruction.
 */
#include "platform/dialogs/scripteddialogservice.h"

#include <QDialog>

ScriptedDialogService::ScriptedDialogService()
{
    DialogService::install(this);
}

ScriptedDialogService::~ScriptedDialogService()
{
    DialogService::install(nullptr);
}

QStringList ScriptedDialogService::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

// Empties the queues and the records, but keeps the cancel step, the strict-mode hook and the
// onShow hook.
void ScriptedDialogService::clear()
{
    m_answers.clear();
    m_modal.clear();
    m_print.clear();
    m_shown.clear();
    m_windows.clear();
    m_steps.clear();
}

// For file dialogs the text reported is the dialog's title.
void ScriptedDialogService::unanswered(const Shown &shown)
{
    if (m_fail)
        m_fail(QStringLiteral("диалог без ответа: ") + shown.text);
}

QVariant ScriptedDialogService::nextAnswer(const Shown &shown)
{
    if (m_answers.isEmpty()) {
        unanswered(shown);
        return {};
    }
    return m_answers.takeFirst();
}

// The hook runs after the entry is appended and before any answer is taken, so it already sees
// this dialog in shown().
void ScriptedDialogService::record(const Shown &shown)
{
    m_shown.append(shown);
    if (m_hook)
        m_hook(shown);
}

// A queued value is cast to Button without checking it is one of the offered buttons. With an
// empty queue the first button wins: Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel.
// constLast() relies on record() having been called just before.
DialogService::Button ScriptedDialogService::nextButton(Buttons buttons)
{
    if (!m_answers.isEmpty())
        return static_cast<Button>(m_answers.takeFirst().toInt());
    unanswered(m_shown.constLast());
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Button::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Button::Yes;
    }
    return Button::Ok;
}

DialogService::Button ScriptedDialogService::messageBox(const QString &text, const QString &caption,
                                                        Icon icon, Buttons buttons)
{
    Shown s{Kind::MessageBox, text, caption, icon, DlgType::Information, buttons, {}};
    record(s);
    return nextButton(buttons);
}

DialogService::Button ScriptedDialogService::messageDlg(const QString &text, DlgType type,
                                                        Buttons buttons)
{
    Shown s{Kind::MessageDlg, text, dlgCaption(type), Icon::None, type, buttons, {}};
    record(s);
    return nextButton(buttons);
}

std::optional<QString> ScriptedDialogService::nextFile(Kind kind, const FileRequest &request)
{
    Shown s{kind,       request.title,        request.filter,
            Icon::None, DlgType::Information, Buttons::OkCancel,
            request};
    record(s);
    const QVariant v = nextAnswer(s);
    if (!v.isValid())
        return std::nullopt;
    // A list answer, as queued by answerSaveChoice, yields its first element, so a save choice
    // also answers a plain open or save dialog.
    return v.typeId() == QMetaType::QVariantList ? v.toList().value(0).toString() : v.toString();
}

std::optional<QString> ScriptedDialogService::openFile(const FileRequest &request)
{
    return nextFile(Kind::OpenFile, request);
}

std::optional<QString> ScriptedDialogService::saveFile(const FileRequest &request)
{
    return nextFile(Kind::SaveFile, request);
}

std::optional<QColor> ScriptedDialogService::chooseColor(const QColor &initial)
{
    Shown s{Kind::Color,          initial.name(),    {}, Icon::None,
            DlgType::Information, Buttons::OkCancel, {}};
    record(s);
    const QVariant v = nextAnswer(s);
    if (!v.isValid())
        return std::nullopt;
    return v.value<QColor>();
}

std::optional<DialogService::FileChoice>
ScriptedDialogService::saveFileChoice(const FileRequest &request)
{
    Shown s{Kind::SaveFile,       request.title,     request.filter, Icon::None,
            DlgType::Information, Buttons::OkCancel, request};
    record(s);
    const QVariant v = nextAnswer(s);
    if (!v.isValid())
        return std::nullopt;
    // A plain string answer counts as choosing filter 0.
    if (v.typeId() == QMetaType::QVariantList)
        return FileChoice{v.toList().value(0).toString(), v.toList().value(1).toInt()};
    return FileChoice{v.toString(), 0};
}

std::optional<QPageLayout> ScriptedDialogService::pageSetup(const QPageLayout &layout)
{
    Shown s{Kind::PageSetup,      layout.pageSize().name(), {}, Icon::None,
            DlgType::Information, Buttons::OkCancel,        {}};
    record(s);
    const QVariant v = nextAnswer(s);
    if (!v.isValid())
        return std::nullopt;
    return v.value<QPageLayout>();
}

bool ScriptedDialogService::print(QPrinter *printer)
{
    const Shown s{Kind::Print, {}, {}, Icon::None, DlgType::Information, Buttons::OkCancel, {}};
    record(s);
    // Queued print handlers take precedence over m_answers. With neither queue holding anything,
    // the invalid QVariant converts to false and printing is refused.
    if (!m_print.isEmpty())
        return m_print.takeFirst()(printer);
    return nextAnswer(s).toBool();
}

namespace {

// The cancel is sticky: once a step reaches m_cancelAt, every later step returns false, even a
// lower one. With cancelAt 3, steps 1, 2, 3 return true, true, false. Every step is recorded,
// including those after the cancel. The object holds a reference to the service's list, so it must
// not outlive the service.
class ScriptedProgress : public Progress
{
public:
    ScriptedProgress(QList<int> &steps, int cancelAt) : m_steps(steps), m_cancelAt(cancelAt) {}
    bool step(int done) override
    {
        m_steps.append(done);
        m_cancelled = m_cancelled || (m_cancelAt >= 0 && done >= m_cancelAt);
        return !m_cancelled;
    }
    bool cancelled() const override { return m_cancelled; }

private:
    QList<int> &m_steps;
    int m_cancelAt;
    bool m_cancelled = false;
};

} // namespace

std::unique_ptr<Progress> ScriptedDialogService::progress(const QString &caption,
                                                          const QString &text, int maximum)
{
    record(
        {Kind::Progress, text, caption, Icon::None, DlgType::Information, Buttons::OkCancel, {}});
    Q_UNUSED(maximum);
    // m_cancelAt is copied here, so calling cancelProgressAt later does not affect a progress
    // object that already exists.
    return std::make_unique<ScriptedProgress>(m_steps, m_cancelAt);
}

int ScriptedDialogService::execModal(QDialog *window)
{
    const Shown s{Kind::Modal,          window->windowTitle(), {}, Icon::None,
                  DlgType::Information, Buttons::OkCancel,     {}};
    // Modal windows go only to m_windows: they are not added to shown() and do not run the onShow
    // hook.
    m_windows.append(s.text);
    if (!m_modal.isEmpty())
        return m_modal.takeFirst()(window);
    if (!m_fail)
        return window->exec(); // a test that drives the window itself, by timers
    unanswered(s);
    // 2 equals the value of Button::Cancel.
    return 2; // Cancel, as a window closed without a choice
}
