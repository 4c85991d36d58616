/*
 * Tests the main window's protocol command against a small generated archive. Each test gets a
 * fresh workspace from init and opens the archive through openArchive. It then queues
 * StrictDialogs answers before triggering Protocol1, in the order the windows are expected to
 * open: the protocol dialog first, then the report preview. The tests cover when the action is
 * enabled, which rows reach the PDF text, how the dialog validates and remembers its input, and
 * cancelling.
 */
#include "app/main/tform1.h"
#include "app/protocol/protocoldialog.h"
#include "app/state/devicestate.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/report/pageoutput.h"
#include "platform/reportpreview/reportpreview.h"
#include "tests/support/pdfread.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

// "Протокол испытаний…" of the main window: when it is offered, which rows it lists, what its
// dialog checks and remembers, and the preview it opens.
class TestProtocolHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offeredWhileAnArchiveIsOpen();
    void listsShownOrSelectedRows_data();
    void listsShownOrSelectedRows();
    void dialogRefusesABadRequiredStrengthAndRemembersTexts();
    void cancelShowsNothing();

private:
    // 20 pull-off rows (N 1…20, G = N / 10) and 3 adhesion rows, opened as "Открыть" opens them.
    void openArchive(TForm1 &form);

    // Created anew in init and dropped in cleanup, so each test's archive and exported PDF sit in
    // their own directory.
    std::unique_ptr<TestWorkspace> m_dir;
};

void TestProtocolHandler::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestProtocolHandler::cleanup()
{
    m_dir.reset();
}

void TestProtocolHandler::openArchive(TForm1 &form)
{
    form.openChosenArchive(makeTestArchive(m_dir->path(), "Мост7.db", numberedRows(20, 3)));
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    // DeviceTypeCode is global state, so it is set on every open rather than relying on an earlier
    // test's value.
    DeviceTypeCode = 80;
}

void TestProtocolHandler::offeredWhileAnArchiveIsOpen()
{
    StrictDialogs dialogs;
    TForm1 form;
    QVERIFY(!form.Protocol1->isEnabled());
    openArchive(form);
    QVERIFY(form.Protocol1->isEnabled());
    // Closing the archive must disable the action again, not just leave it as it was.
    form.Close_DB();
    QVERIFY(!form.Protocol1->isEnabled());
}

void TestProtocolHandler::listsShownOrSelectedRows_data()
{
    QTest::addColumn<QList<int>>("selected"); // record numbers
    QTest::addColumn<QStringList>("numbers"); // the N listed, in order
    // With no selection or a single selected row, all 20 rows of the shown tab are listed, so only
    // the first and last N are checked.
    QTest::newRow("no selection: the shown tab") << QList<int>{} << QStringList{"1", "20"};
    QTest::newRow("one row selected: still the tab") << QList<int>{5} << QStringList{"1", "20"};
    // The rows selected as 9, 2, 5 are expected in grid order: 2, 5, 9.
    QTest::newRow("three selected, in the shown order")
        << QList<int>{9, 2, 5} << QStringList{"2", "5", "9"};
}

void TestProtocolHandler::listsShownOrSelectedRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, numbers);
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    for (int recNo : selected)
        form.DBGridPro2->SelectRecord(recNo);
    // Saved so the end of the test can check that walking the rows leaves the table cursor where
    // it was.
    const int current = form.Dbf1->RecNo();
    QString object;
    bool curvesOffered = false;
    dialogs.answerModal([&](QDialog *window) {
        auto *dialog = qobject_cast<ProtocolDialog *>(window);
        object = dialog->Object->text();
        curvesOffered = dialog->Curves->isEnabled();
        // With a required strength of "1,0", the rows whose G falls below it get marked.
        dialog->Required->setText("1,0");
        dialog->accept();
        return dialog->result();
    });
    QStringList pages;
    dialogs.answerModal([&](QDialog *window) {
        auto *preview = qobject_cast<ReportPreview *>(window);
        const QString path = m_dir->path() + "/protocol.pdf";
        // The report is exported as a PDF and its text read back; if the export fails, pages stays
        // empty and the check below fails.
        if (report::writePages(preview->report(), report::PageFormat::Pdf, path))
            pages = pdfPageTexts(path);
        return 0;
    });
    form.Protocol1->trigger();
    // Exactly two modal windows are expected: the protocol dialog, then the preview.
    QCOMPARE(dialogs.modalWindows().size(), 2);
    QCOMPARE(object, QStringLiteral("Мост7"));
    QVERIFY(curvesOffered);
    QVERIFY(!pages.isEmpty());
    const QString page = pages.join(' ').simplified();
    // Three selected rows give a count of 3; otherwise the count is all 20 rows of the tab.
    const int count = selected.size() > 1 ? int(selected.size()) : 20;
    QVERIFY2(page.contains(QStringLiteral("Число испытаний: %1").arg(count)), qPrintable(page));
    qsizetype at = 0;
    for (const QString &n : numbers) {
        // Each search starts from the previous hit, so the numbers must appear in this order, each
        // followed by its row's date.
        at = page.indexOf(QStringLiteral(" %1 01.02.2024").arg(n), at);
        QVERIFY2(at >= 0, qPrintable(n));
    }
    // G below 1.0 N/cm: the rows N 1 to 9.
    QCOMPARE(page.count(QRegularExpression("\\d ниже")), selected.size() > 1 ? 3 : 9);
    QCOMPARE(form.Dbf1->RecNo(), current);
}

void TestProtocolHandler::dialogRefusesABadRequiredStrengthAndRemembersTexts()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    bool stillOpen = false;
    dialogs.answerModal([&](QDialog *window) {
        auto *dialog = qobject_cast<ProtocolDialog *>(window);
        dialog->Organisation->setText("ООО «Лаборатория»");
        dialog->Operator->setText("Иванов");
        dialog->Required->setText("полтора");
        dialog->accept();
        // The unparsable strength must keep the dialog open: only the message box has been shown
        // and the result is still 0.
        stillOpen = dialogs.shown().size() == 1 && dialog->result() == 0;
        dialog->Required->setText("1,5");
        dialog->Curves->setChecked(true);
        dialog->accept();
        return dialog->result();
    });
    // Answers the error message box; the next answer closes the preview.
    dialogs.answer(DialogService::Button::Ok);
    dialogs.answerModal([](QDialog *) { return 0; });
    form.Protocol1->trigger();
    QVERIFY(stillOpen);
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogService::Kind::MessageBox);
    QVERIFY(dialogs.shown().first().text.contains("Требуемая прочность"));

    // The next protocol starts from the texts confirmed last.
    ProtocolForm remembered;
    dialogs.answerModal([&](QDialog *window) {
        // Reading form() without accepting captures the values the dialog was prefilled with.
        remembered = qobject_cast<ProtocolDialog *>(window)->form();
        return 0;
    });
    form.Protocol1->trigger();
    QCOMPARE(remembered.organisation, QStringLiteral("ООО «Лаборатория»"));
    QCOMPARE(remembered.operatorName, QStringLiteral("Иванов"));
    QCOMPARE(remembered.required, QStringLiteral("1,5"));
    QVERIFY(remembered.curves);

    // A protocol of adhesion tests, which have no curves, leaves the curve choice as it was.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    // Starts as true so the check fails if the dialog never opens.
    bool curvesOffered = true;
    dialogs.answerModal([&](QDialog *window) {
        auto *dialog = qobject_cast<ProtocolDialog *>(window);
        curvesOffered = dialog->Curves->isEnabled();
        dialog->accept();
        return dialog->result();
    });
    // The accepted adhesion protocol still opens a preview, which needs an answer.
    dialogs.answerModal([](QDialog *) { return 0; });
    form.Protocol1->trigger();
    QVERIFY(!curvesOffered);
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    dialogs.answerModal([&](QDialog *window) {
        remembered = qobject_cast<ProtocolDialog *>(window)->form();
        return 0;
    });
    form.Protocol1->trigger();
    // Accepting the adhesion dialog with Curves disabled did not overwrite the remembered choice.
    QVERIFY(remembered.curves);
}

void TestProtocolHandler::cancelShowsNothing()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form);
    dialogs.answerModal([](QDialog *) { return int(QDialog::Rejected); });
    form.Protocol1->trigger();
    QCOMPARE(dialogs.modalWindows().size(), 1);
    // No progress dialog or message box appears after the rejected dialog.
    QVERIFY(dialogs.shown().isEmpty()); // no progress, no preview
}

QTEST_MAIN(TestProtocolHandler)
#include "tst_protocolhandler.moc"
