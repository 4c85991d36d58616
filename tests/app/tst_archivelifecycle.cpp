// The archive's life cycle in the main window, offscreen with scripted dialogs: create (up to the
// reception), open, close, the import's window steps and the statistics in the footers.

#include "app/main/tform1.h"
#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "archive/lifecycle/archivefile.h"
#include "device/import/recordimport.h"
#include "device/receive/tform2.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "platform/shared/apperror.h"
#include "tests/support/filebytes.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testimage.h"
#include "tests/support/testworkspace.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

using Kind = ScriptedDialogService::Kind;

// The main window with its reception dialog, as the program creates them.
struct Window
{
    // Publishes the reception dialog through the global Form2, parented to the main window so the
    // window's destruction also deletes it.
    Window()
    {
        Form2 = new TForm2(&form);
        form.show();
    }
    // Only clears the global: the TForm2 itself belongs to form, and form is destroyed after this
    // body runs, so Form2 is already null by the time the dialog goes.
    ~Window() { Form2 = nullptr; }
    TForm1 form;
};

// Reads the footer shown under the grid column bound to the named table field, such as "P", "R" or
// "N".
QString footer(TDBGridPro &grid, const char *field)
{
    return grid.Columns().FindByFieldName(QString::fromLatin1(field))->FooterText();
}

// Reads the header caption of the column at a zero-based position among the grid's columns.
QString caption(TDBGridPro &grid, int column)
{
    return grid.Columns().Items(column)->Caption();
}

// Two rows of each kind, so each tab shows two rows while the table holds four.
QList<TestRow> bothKinds()
{
    // Adhesion rows first: P 10 and 12.35; pull-off rows P 1.5 and 7.1 with an empty R.
    return {{0, 10.0, 2.0, 1}, {0, 12.35, 3.5, 2}, {1, 1.5, {}, 1}, {1, 7.1, 4.0, 2}};
}

} // namespace

class TestArchiveLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void appendStandsBetweenOpenAndSave();
    void cancelledCreateLeavesNoArchive_data();
    void cancelledCreateLeavesNoArchive();
    void failedCreateLeavesNoArchive();
    void cancelledOpenKeepsTheArchive();
    void openingRefused_data();
    void openingRefused();
    void openingTellsWhatWasMended();
    void openingSetsCaptionAndDeviceType_data();
    void openingSetsCaptionAndDeviceType();
    void restoredSortMarkIsTheOrder();
    void closeAsksOnlyAfterAnEdit_data();
    void closeAsksOnlyAfterAnEdit();
    void importWindowSteps_data();
    void importWindowSteps();
    void importOnClosedTableDoesNothing();
    void footersFollowTheSelection();
    void footersAfterDeletion();

private:
    // A fresh temporary folder for each test, made in init and removed in cleanup.
    std::unique_ptr<TestWorkspace> m_dir;
};

void TestArchiveLifecycle::init()
{
    // The Russian locale gives the decimal commas the footers and captions are compared against,
    // such as "11,2". cleanup restores the C locale so later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::Russian));
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
    // No instrument anywhere: a reception that is not cancelled ends after its time-outs.
    qputenv("LK7_COM1", "/nonexistent/lk7-com1");
    qputenv("LK7_COM2", "/nonexistent/lk7-com2");
}

void TestArchiveLifecycle::cleanup()
{
    QLocale::setDefault(QLocale::c());
    m_dir.reset();
}

void TestArchiveLifecycle::appendStandsBetweenOpenAndSave()
{
    Window w;
    QStringList items;
    for (const QAction *item : w.form.menuBar()->actions().first()->menu()->actions())
        items.append(item->objectName());
    // The first four entries of the first menu must be N2, N3, N4, N5 in that order. The
    // objectName values are compared, so captions may change without failing this test.
    QCOMPARE(items.mid(0, 4), QStringList({"N2", "N3", "N4", "N5"}));
    // No archive is open here, so N4 must be shown and usable even with no archive.
    QVERIFY(w.form.N4->isVisible());
    QVERIFY(w.form.N4->isEnabled());
}

void TestArchiveLifecycle::cancelledCreateLeavesNoArchive_data()
{
    QTest::addColumn<bool>("chooseFile");
    QTest::newRow("save dialog cancelled") << false;
    // Either the save dialog is cancelled, or a file is chosen and the reception is then
    // cancelled.
    QTest::newRow("reception cancelled") << true;
}

void TestArchiveLifecycle::cancelledCreateLeavesNoArchive()
{
    QFETCH(bool, chooseFile);
    const QString previous = makeTestArchive(m_dir->path(), "old.db", bothKinds());
    const QString target = m_dir->filePath("new.db");
    StrictDialogs dialogs;
    // Answers are used in order: the first goes to the open dialog, the second to the save dialog.
    // An empty QVariant cancels the save dialog.
    dialogs.answer(previous);
    dialogs.answer(chooseFile ? QVariant(target) : QVariant());
    Window w;
    w.form.N3->trigger();
    // An archive is open before the create starts, so the test also shows that a cancelled create
    // closes it.
    QVERIFY(ArchiveOpen);

    bool receptionShown = false;
    // Runs once the event loop turns inside the create. It records whether the reception window is
    // up, then clicks Button1 to end the reception.
    QTimer::singleShot(0, Form2, [&] {
        receptionShown = Form2->isVisible();
        Form2->Button1->click();
    });
    // The reception window is expected only in the chosen-file row, so only that row lets the next
    // window through.
    if (chooseFile)
        dialogs.showNextWindow();
    w.form.N2->trigger();

    QCOMPARE(receptionShown, chooseFile);
    QVERIFY(!QFile::exists(target));
    QVERIFY(!ArchiveOpen);
    QVERIFY(!w.form.Dbf1->Active());
    QVERIFY(!w.form.PageControl1->isVisible());
    // The Dark palette colour is how the form looks with no archive; an opened archive turns it to
    // the Button colour.
    QCOMPARE(w.form.Color(), QApplication::palette().color(QPalette::Dark));
    // Only the open and save dialogs were shown. Entry 1 is the save dialog, whose filter, suffix,
    // overwrite prompt and empty starting name are checked.
    QCOMPARE(dialogs.shown().size(), 2);
    const auto &save = dialogs.shown().at(1);
    QCOMPARE(save.kind, Kind::SaveFile);
    QCOMPARE(save.file.filter, QStringLiteral("Файлы данных (*.db)"));
    QCOMPARE(save.file.defaultSuffix, QStringLiteral("db"));
    QVERIFY(save.file.confirmOverwrite);
    QVERIFY(save.file.fileName.isEmpty());
}

void TestArchiveLifecycle::failedCreateLeavesNoArchive()
{
    StrictDialogs dialogs;
    Window w;
    // A one-record image is put in place of a real reception, so Create_DB gets as far as writing
    // the file.
    receiveInProcess(deviceImageOf({{100, 50, 0, 1, {}, QDateTime({2011, 3, 9}, {14, 30, 5})}}));
    // The folder "missing" is never made, so creating the table must fail with AppError. Nothing
    // may be left open afterwards.
    QVERIFY_THROWS_EXCEPTION(AppError, w.form.Create_DB(m_dir->filePath("missing/new.db")));
    QVERIFY(!ArchiveOpen);
    QVERIFY(!w.form.Dbf1->Active());
    // N5 stays disabled because no archive came up.
    QVERIFY(!w.form.N5->isEnabled());
    QCOMPARE(w.form.Color(), QApplication::palette().color(QPalette::Dark));
}

void TestArchiveLifecycle::cancelledOpenKeepsTheArchive()
{
    const QString path = makeTestArchive(m_dir->path(), "bridge.db", bothKinds());
    StrictDialogs dialogs;
    dialogs.answer(path);
    // The second open dialog is cancelled with an empty QVariant.
    dialogs.answer(QVariant());
    Window w;
    w.form.N3->trigger();
    // The caption is built from the file's base name, so "bridge.db" gives "bridge".
    QCOMPARE(w.form.windowTitle(), QStringLiteral("bridge - Ortan - LK7"));
    w.form.N3->trigger();
    QVERIFY(ArchiveOpen);
    QVERIFY(w.form.Dbf1->Active());
    QCOMPARE(w.form.windowTitle(), QStringLiteral("bridge - Ortan - LK7"));
    // The count is 2, not 4: RecordCount follows the shown tab's filter, and bothKinds puts two
    // rows on each tab.
    QCOMPARE(w.form.Dbf1->RecordCount(), 2);
    // Entry 0 is the first open dialog; entry 1 is the cancelled one, whose options must match.
    const auto &open = dialogs.shown().at(1);
    QCOMPARE(open.kind, Kind::OpenFile);
    QCOMPARE(open.file.filter, QStringLiteral("Базы данных (*.db)"));
    QCOMPARE(open.file.defaultSuffix, QStringLiteral("db"));
}

void TestArchiveLifecycle::openingRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file named .db") << "text";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("held by another program") << "locked";
    // Each row names one way an open is refused; all must end in the same error box and leave the
    // file's bytes as they were.
    QTest::newRow("DEV_TYPE beyond a byte") << "devtype";
}

void TestArchiveLifecycle::openingRefused()
{
    QFETCH(QString, kind);
    const QString previous = makeTestArchive(m_dir->path(), "old.db", bothKinds());
    // The bad file lives in its own folder, so the test can check that DefaultDirectory moves to
    // the chosen folder even when the open is refused.
    QVERIFY(QDir(m_dir->path()).mkdir("other"));
    const QString other = m_dir->filePath("other");
    QString path = QDir(other).filePath("bad.db");
    // Declared outside the branches so that, in the "locked" row, the file stays held for the
    // whole test.
    TDbf holder;
    if (kind == "text") {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Протокол испытаний\r\nне таблица\r\n");
    } else if (kind == "locked") {
        path = makeTestArchive(other, "bad.db", bothKinds());
        openTestArchive(holder, path);
    } else if (kind == "devtype") {
        // The first row of the kind the previous archive showed last (adhesion).
        TestRow row{0, 5.0, 1.0, 1};
        // 300 is beyond what one byte holds.
        row.devType = 300;
        path = makeTestArchive(other, "bad.db", {row});
    }
    // Taken before the window opens anything, so the last check proves a refused open writes
    // nothing to the file.
    const QByteArray before = fileBytes(path);
    StrictDialogs dialogs;
    dialogs.answer(previous);
    dialogs.answer(path);
    // Answers the error box. The two answers before it go to the two open dialogs.
    dialogs.answer(DialogService::Button::Ok);
    Window w;
    w.form.N3->trigger();
    w.form.N3->trigger();

    QCOMPARE(dialogs.shown().size(), 3);
    const auto &box = dialogs.shown().at(2);
    QCOMPARE(box.kind, Kind::MessageBox);
    QCOMPARE(box.text, QStringLiteral("База данных повреждена !"));
    QCOMPARE(box.caption, QStringLiteral("Ошибка"));
    QCOMPARE(box.icon, DialogService::Icon::Error);
    QCOMPARE(box.buttons, DialogService::Buttons::Ok);
    // The archive opened first is closed by the refused open, not kept.
    QVERIFY(!ArchiveOpen);
    QVERIFY(!w.form.Dbf1->Active());
    QVERIFY(!w.form.PageControl1->isVisible());
    QCOMPARE(w.form.windowTitle(), ApplicationTitle);
    QCOMPARE(DefaultDirectory, other);
    QCOMPARE(fileBytes(path), before);
}

// Rows after a lowered count are shown, and the user is told once.
void TestArchiveLifecycle::openingTellsWhatWasMended()
{
    const QString path = makeTestArchive(m_dir->path(), "lowered.db", bothKinds());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes 1 into the four-byte row count at offset 4 while the file holds four rows, so 3
        // rows are not counted. That 3 is the number the warning must report.
        QVERIFY(file.seek(4));
        QVERIFY(file.write(QByteArray("\x01\0\0\0", 4)) == 4);
    }
    StrictDialogs dialogs;
    dialogs.answer(path);
    // The Ok answers the warning. The second path is for the reopen at the end.
    dialogs.answer(DialogService::Button::Ok);
    dialogs.answer(path);
    Window w;
    w.form.N3->trigger();
    QVERIFY(ArchiveOpen);
    // Only the low byte is read; after mending it is 4, one for each row of both kinds.
    QCOMPARE(int(fileBytes(path).at(4)), 4); // every row counted again, both kinds shown
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(1).kind, Kind::MessageDlg);
    QCOMPARE(dialogs.shown().at(1).dlgType, DialogService::DlgType::Warning);
    QVERIFY2(dialogs.shown().at(1).text.contains(QStringLiteral("не учтенных в заголовке: 3")),
             qPrintable(dialogs.shown().at(1).text));
    w.form.N3->trigger();
    // The reopen adds only its open dialog and no warning. So the first open wrote the true count
    // back to the file.
    QCOMPARE(dialogs.shown().size(), 3); // the file was mended by the first open
}

void TestArchiveLifecycle::openingSetsCaptionAndDeviceType_data()
{
    QTest::addColumn<QList<TestRow>>("rows");
    QTest::addColumn<int>("deviceType");
    TestRow foreign{1, 5.0, 1.0, 1};
    // A DEV_TYPE other than 80 must still be taken into DeviceTypeCode as it stands, here 15. An
    // empty table gives 0.
    foreign.devType = 15;
    QTest::newRow("DEV_TYPE 80") << bothKinds() << 80;
    QTest::newRow("another instrument") << QList<TestRow>{foreign} << 15;
    QTest::newRow("no rows") << QList<TestRow>{} << 0;
}

void TestArchiveLifecycle::openingSetsCaptionAndDeviceType()
{
    QFETCH(QList<TestRow>, rows);
    QFETCH(int, deviceType);
    const QString path = makeTestArchive(m_dir->path(), "bridge.db", rows);
    StrictDialogs dialogs;
    dialogs.answer(path);
    // Both globals are set to values opening must overwrite, so the checks below cannot pass on
    // leftover state.
    DeviceTypeCode = 99;
    TablesModified = true;
    Window w;
    // Column 8 is set to "x" so the test can tell whether opening rewrote it. The checks below
    // expect captions "F1, Н" at column 8 up to "F60, Н" at column 67, sixty columns in all.
    w.form.DBGridPro2->Columns().Items(8)->SetCaption("x");
    w.form.N3->trigger();

    QVERIFY(ArchiveOpen);
    QVERIFY(!TablesModified);
    QCOMPARE(int(DeviceTypeCode), deviceType);
    QCOMPARE(w.form.windowTitle(), QStringLiteral("bridge - Ortan - LK7"));
    QCOMPARE(w.form.Color(), QApplication::palette().color(QPalette::Button));
    QVERIFY(w.form.N5->isEnabled());
    QVERIFY(w.form.PageControl1->isVisible());
    QCOMPARE(caption(*w.form.DBGridPro2, 8), QStringLiteral("F1, Н"));
    QCOMPARE(caption(*w.form.DBGridPro2, 67), QStringLiteral("F60, Н"));
    // After an open, DefaultDirectory is the folder of the chosen file.
    QCOMPARE(DefaultDirectory, m_dir->path());
    RegistryKey key;
    // Opening stores values under Table1 and Table2 in the registry key.
    QVERIFY(key.valueExists(RegistryKey::Table1));
    QVERIFY(key.valueExists(RegistryKey::Table2));
}

// Sorted by "Fср" on "Вырыв", closed and opened again: the restored mark is the rows' order.
void TestArchiveLifecycle::restoredSortMarkIsTheOrder()
{
    const QString path = makeTestArchive(m_dir->path(), "bridge.db", bothKinds());
    StrictDialogs dialogs;
    dialogs.answer(path);
    // One path for each of the two opens in this test.
    dialogs.answer(path);
    Window w;
    w.form.N3->trigger();
    w.form.PageControl1->setCurrentWidget(w.form.TabSheet2);
    TgpColumn *force = w.form.DBGridPro2->Columns().FindByFieldName("P");
    w.form.DBGridPro2->TitleClick(force->Index(), Qt::NoModifier);
    QCOMPARE(force->TitleState(), TTitleState::tsUp);
    // No edit was made, so N7 closes with no question; otherwise the script would need an answer.
    w.form.N7->trigger();
    QVERIFY(!ArchiveOpen);

    w.form.N3->trigger();
    w.form.PageControl1->setCurrentWidget(w.form.TabSheet2);
    // Looked up again after reopening rather than reusing the pointer held from before the close.
    force = w.form.DBGridPro2->Columns().FindByFieldName("P");
    QCOMPARE(force->TitleState(), TTitleState::tsUp);
    // The mark up is the descending order: P 7.1 (record 4) before P 1.5 (record 3).
    QCOMPARE(w.form.shownRows().records, QList<int>({4, 3}));
}

void TestArchiveLifecycle::closeAsksOnlyAfterAnEdit_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("after an edit") << true;
    QTest::newRow("without an edit") << false;
}

void TestArchiveLifecycle::closeAsksOnlyAfterAnEdit()
{
    QFETCH(bool, edit);
    const QString path = makeTestArchive(m_dir->path(), "bridge.db", bothKinds());
    StrictDialogs dialogs;
    dialogs.answer(path);
    // Answers the save question with No. In the row without an edit this answer is never asked
    // for.
    dialogs.answer(DialogService::Button::No);
    Window w;
    w.form.N3->trigger();
    // Clicking a title sorts the grid and makes an index file beside the table. The close must
    // then delete that file but keep the archive.
    w.form.DBGridPro1->TitleClick(3, Qt::NoModifier);
    const QString index = w.form.Dbf1->IndexFilePath();
    QVERIFY(QFile::exists(index));
    if (edit) {
        QTableView *view = w.form.DBGridPro1->View();
        // Edits column 6 of the first row through the view's own line editor, the path a user's
        // typing takes.
        const QModelIndex cell = view->model()->index(0, 6);
        view->setCurrentIndex(cell);
        view->edit(cell);
        QLineEdit *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("исправлено"));
    }
    w.form.N7->trigger();

    QStringList expected{};
    if (edit)
        expected.append(QStringLiteral("Сохранить изменения в таблицах ?"));
    // mid(1) skips the open dialog's entry. Only the row with an edit may have asked the save
    // question.
    QCOMPARE(dialogs.texts().mid(1), expected);
    QVERIFY(!ArchiveOpen);
    QVERIFY(!QFile::exists(index));
    QVERIFY(QFile::exists(path));
    QCOMPARE(w.form.windowTitle(), ApplicationTitle);
    // N7 is disabled once nothing is open.
    QVERIFY(!w.form.N7->isEnabled());
}

void TestArchiveLifecycle::importWindowSteps_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("warning");
    // The columns are: records in the image, the count the image announces, the device type code,
    // the rows expected to be written, and the expected warning text.
    QTest::newRow("3 records") << 3 << 3 << 80 << 3 << QString();
    QTest::newRow("C = 0") << 0 << 0 << 80 << 0 << QString();
    // A type code of 15 instead of 80 writes no rows and shows no warning.
    QTest::newRow("another instrument") << 3 << 3 << 15 << 0 << QString();
    // When 5 records are announced but only 2 arrive, the 2 are written and the warning names both
    // numbers.
    QTest::newRow("count beyond the received records")
        << 2 << 5 << 80 << 2
        << QStringLiteral("Прибор сообщил о 5 записях, а принято только 2. "
                          "В архив записаны принятые записи.");
}

// What flash2nira does in the window around the rows: the force captions, the warning of a short
// image, and the page and filter steps that end on "Вырыв" with every row shown.
void TestArchiveLifecycle::importWindowSteps()
{
    QFETCH(int, records);
    QFETCH(int, announced);
    QFETCH(int, typeCode);
    QFETCH(int, rows);
    QFETCH(QString, warning);
    QList<ImageRecord> image;
    for (int i = 0; i < records; ++i)
        image.append({quint16(100 + i), 50, 0, 1, {5, 6}, QDateTime({2012, 1, 1}, {10, 0, i})});
    // The image announces announced records while holding only records of them. It goes into the
    // reception as if received, with the row's type code.
    receiveInProcess(deviceImageOf(image, announced), quint8(typeCode));
    // An adhesion row is there already; the import must not hide it.
    const QString path = makeTestArchive(m_dir->path(), "a.db", {{0, 1.0, 1.0, 1}});
    StrictDialogs dialogs;
    if (!warning.isEmpty())
        dialogs.answer(DialogService::Button::Ok);
    Window w;
    // Opened straight into the window's table, so no open dialog appears and the list of shown
    // dialogs stays empty unless a warning comes.
    openTestArchive(*w.form.Dbf1, path);
    // The test starts on the first tab, so it can check that the import switches to TabSheet2.
    w.form.PageControl1->setCurrentWidget(w.form.TabSheet1);
    // The caption is set to "x" so the test can show that captions are rewritten only when rows
    // were written.
    w.form.DBGridPro2->Columns().Items(8)->SetCaption("x");

    const ImportOutcome outcome = w.form.flash2nira(false);

    QCOMPARE(outcome.written, rows);
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet2);
    QCOMPARE(w.form.Dbf1->Filter(), QString());
    // The filter is cleared, so the count covers the earlier adhesion row as well as each written
    // row.
    QCOMPARE(w.form.Dbf1->RecordCount(), 1 + rows);
    QCOMPARE(caption(*w.form.DBGridPro2, 8), rows > 0 ? QStringLiteral("F1, Н") : "x");
    if (warning.isEmpty()) {
        QVERIFY(dialogs.shown().isEmpty());
    } else {
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().at(0).kind, Kind::MessageDlg);
        QCOMPARE(dialogs.shown().at(0).dlgType, DialogService::DlgType::Warning);
        QCOMPARE(dialogs.shown().at(0).text, warning);
    }
}

void TestArchiveLifecycle::importOnClosedTableDoesNothing()
{
    receiveInProcess(deviceImageOf({{100, 50, 0, 1, {}, QDateTime({2012, 1, 1}, {10, 0, 0})}}));
    Window w;
    w.form.PageControl1->setCurrentWidget(w.form.TabSheet1);
    // The table was never opened. This filter and tab must survive untouched, showing the import
    // stopped before any window step.
    w.form.Dbf1->SetFilter(QStringLiteral("NB_TYPE=0"));
    QCOMPARE(w.form.flash2nira(false).written, 0);
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet1);
    QCOMPARE(w.form.Dbf1->Filter(), QStringLiteral("NB_TYPE=0"));
}

// The figures describe the rows of the shown tab, N counts them; two selected rows show their own
// figures, one selected row the tab's again.
void TestArchiveLifecycle::footersFollowTheSelection()
{
    const QString path = makeTestArchive(m_dir->path(), "a.db", bothKinds());
    StrictDialogs dialogs;
    dialogs.answer(path);
    Window w;
    // With no archive open, the statistics equal a default-built TableStatistics.
    QCOMPARE(w.form.tableStatistics(), TableStatistics{});
    w.form.N3->trigger();
    TDBGridPro &grid = *w.form.DBGridPro1;
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet1);

    // Min/mean/max of P 10 and 12.35: the mean 11.175 shows as "11,2". For R 2 and 3.5 the mean
    // 2.75 shows as "2,8".
    const QString tabP = QStringLiteral("10/11,2/12,35");
    QCOMPARE(footer(grid, "P"), tabP);
    QCOMPARE(footer(grid, "R"), QStringLiteral("2/2,8/3,5"));
    QCOMPARE(footer(grid, "N"), QStringLiteral("2"));

    // Records 2 and 1 are the tab's only two rows, so selecting both gives the same figures as the
    // whole tab.
    grid.SelectRecord(2);
    grid.SelectRecord(1);
    QCOMPARE(footer(grid, "P"), tabP);
    QCOMPARE(footer(grid, "N"), QStringLiteral("2"));
    // Unselecting record 1 leaves one selected row, and the footers fall back to the whole tab.
    grid.SelectRecord(1, false);
    QCOMPARE(footer(grid, "P"), tabP);

    // The pull-off tab: its own rows, an empty R counting as 0.
    w.form.PageControl1->setCurrentWidget(w.form.TabSheet2);
    // P 1.5 and 7.1 give a mean of 4.3. R counts the empty value as 0 next to 4, so its mean is 2.
    QCOMPARE(footer(*w.form.DBGridPro2, "P"), QStringLiteral("1,5/4,3/7,1"));
    QCOMPARE(footer(*w.form.DBGridPro2, "R"), QStringLiteral("0/2/4"));
    QCOMPARE(footer(*w.form.DBGridPro2, "N"), QStringLiteral("2"));
}

void TestArchiveLifecycle::footersAfterDeletion()
{
    const QString path = makeTestArchive(m_dir->path(), "a.db", bothKinds());
    StrictDialogs dialogs;
    dialogs.answer(path);
    Window w;
    w.form.N3->trigger();
    TDBGridPro &grid = *w.form.DBGridPro1;
    // Record 2 is the P 12.35 row; deleting it leaves record 1, with P 10 and R 2.
    grid.SelectRecord(2);
    grid.DeleteSelectedRows();
    // Recomputed under the filter of the shown tab: the one adhesion row left.
    const TableStatistics left{10, 10, 10, 2, 2, 2};
    // With one row, each minimum, mean and maximum equals that row's value.
    QCOMPARE(w.form.tableStatistics(), left);
    QCOMPARE(footer(grid, "P"), QStringLiteral("10/10/10"));
    QCOMPARE(footer(grid, "N"), QStringLiteral("1"));
}

QTEST_MAIN(TestArchiveLifecycle)
#include "tst_archivelifecycle.moc"
