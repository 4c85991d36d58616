#include "app/main/tform1.h"
#include "app/state/devicestate.h"
#include "platform/dbf/tdbf.h"
#include "platform/reportpreview/reportpreview.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"

#include <QAction>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QtTest>

// The table report commands of the main window: which template each prepares on which tab and
// device type code, the preview through the modal-window seam, and cancelling.
class TestReportHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previewShowsFrReport3OnPullOff_data();
    void previewShowsFrReport3OnPullOff();
    void printPreparesTheChosenReport_data();
    void printPreparesTheChosenReport();
    void cancelledPreparationShowsNothing();

private:
    // An archive of 20 pull-off and 3 adhesion rows opened as "Открыть" opens it, the tab shown.
    void openArchive(TForm1 &form, bool pullOff, int deviceType);

    std::unique_ptr<TestWorkspace> m_dir;
};

void TestReportHandlers::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestReportHandlers::cleanup()
{
    m_dir.reset();
}

void TestReportHandlers::openArchive(TForm1 &form, bool pullOff, int deviceType)
{
    form.openChosenArchive(makeTestArchive(m_dir->path(), "archive.db", numberedRows(20, 3)));
    form.PageControl1->setCurrentWidget(pullOff ? form.TabSheet2 : form.TabSheet1);
    DeviceTypeCode = quint8(deviceType);
}

void TestReportHandlers::previewShowsFrReport3OnPullOff_data()
{
    QTest::addColumn<bool>("pullOff");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Вырыв, 80") << true << 80 << true;
    QTest::newRow("Вырыв, 5") << true << 5 << true;
    QTest::newRow("Адгезия, 5") << false << 5 << false;
}

void TestReportHandlers::previewShowsFrReport3OnPullOff()
{
    QFETCH(bool, pullOff);
    QFETCH(int, deviceType);
    QFETCH(bool, shown);
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form, pullOff, deviceType);
    const int current = form.Dbf1->RecNo();
    int pages = 0;
    QString title;
    QStringList captions;
    dialogs.answerModal([&](QDialog *window) {
        auto *preview = qobject_cast<ReportPreview *>(window);
        pages = preview->pageCount();
        title = preview->report().tmpl.title->cells.first().text;
        for (const report::Cell &cell : preview->report().tmpl.pageHeader->cells)
            captions << cell.text;
        preview->Exit->trigger();
        return preview->result();
    });
    form.N8->trigger();
    QCOMPARE(dialogs.modalWindows().size(), shown ? 1 : 0);
    QCOMPARE(dialogs.pendingAnswers(), shown ? 0 : 1);
    if (shown) {
        // frReport3 holds 21 rows on its first page: the 20 pull-off rows fit on one.
        QCOMPARE(pages, 1);
        QCOMPARE(title, QStringLiteral("Ortan-LK7 "));
        // frReport3 gives G in Н/кг where frReport1 gives it in Н/см.
        QVERIFY(captions.contains(QStringLiteral("G, Адгезия, Н/кг")));
        QVERIFY(!captions.join(' ').contains(QStringLiteral("Н/см")));
        QCOMPARE(dialogs.progressSteps().last(), 20);
    }
    QCOMPARE(form.Dbf1->RecNo(), current);
}

void TestReportHandlers::printPreparesTheChosenReport_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("pullOff");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("prepared");
    QTest::newRow("Печать, Вырыв, 80") << "N9" << true << 80 << true;
    QTest::newRow("Печать, Вырыв, 10") << "N9" << true << 10 << false;
    QTest::newRow("Печать, Адгезия, 80") << "N9" << false << 80 << false;
    QTest::newRow("Печать, Адгезия, 19") << "N9" << false << 19 << false;
    QTest::newRow("Печать, Адгезия, 5") << "N9" << false << 5 << true;
    QTest::newRow("pop-up, Адгезия, 5") << "N22" << false << 5 << true;
    QTest::newRow("pop-up, Вырыв, 5") << "N22" << true << 5 << false;
}

// With no printer installed (as in the tests) a prepared report opens no print dialog; the
// strict dialog service fails the test if one opens.
void TestReportHandlers::printPreparesTheChosenReport()
{
    QFETCH(QString, command);
    QFETCH(bool, pullOff);
    QFETCH(int, deviceType);
    QFETCH(bool, prepared);
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here");
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form, pullOff, deviceType);
    (command == "N9" ? form.N9 : form.N22)->trigger();
    QCOMPARE(dialogs.shown().size(), prepared ? 1 : 0);
    if (prepared)
        QCOMPARE(dialogs.shown().first().kind, ScriptedDialogService::Kind::Progress);
}

void TestReportHandlers::cancelledPreparationShowsNothing()
{
    StrictDialogs dialogs;
    TForm1 form;
    openArchive(form, true, 80);
    dialogs.cancelProgressAt(0);
    form.N8->trigger();
    QVERIFY(dialogs.modalWindows().isEmpty());
}

QTEST_MAIN(TestReportHandlers)
#include "tst_reporthandlers.moc"
