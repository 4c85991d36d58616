/*
 * These tests check the main window at start, in how it lays out its commands, when an archive
 * opens and closes, and when the whole program runs. makeArchive writes a small archive.
 * openInWindow opens it the way the window's own opening ends, without dialogs, and sets
 * ArchiveOpen itself. commentOf reads a record back from the file through a separate table. The
 * tests share program-wide state with the window: ArchiveOpen, TablesModified, DefaultDirectory,
 * the registry key and the globals Form1, Form5 and Form6. Dialog answers are queued through
 * StrictDialogs or ScriptedDialogService before the command that shows them. The last two tests
 * drive runProgram from a polling timer that ends it with N11.
 */
#include "app/about/tform6.h"
#include "app/logo/tform5.h"
#include "app/main/tform1.h"
#include "app/start/program.h"
#include "app/state/programstate.h"
#include "device/portchoice/portdialog.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "tables/statistics.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The eighteen commands that need an open archive. They are disabled after start, and they are
// exactly the ones enable_button and disable_button switch.
const QStringList ArchiveCommands = {
    "N5",  "N7",  "N8",  "N9",  "N27",    "N29",       "N30",         "N31",         "N33",
    "N34", "N39", "N37", "N36", "Excel1", "Protocol1", "ToolButton3", "ToolButton4", "ToolButton5"};

// An archive file with the given numbers of adhesion rows (NB_TYPE 0) and pull-off rows
// (NB_TYPE 1), adhesion rows first; row i has N = i, P = 10 + i and COMMENT "строка i".
QString makeArchive(const QString &dir, int adhesionRows, int pullOffRows)
{
    // makeArchive(dir, 2, 3) gives N 1 and 2 as adhesion rows with P 11 and 12, then N 3 to 5 as
    // pull-off rows with P 13 to 15. R is 2.5 throughout and the times run 10:00:01, 10:00:02, ….
    // The name is always объект.db, so two archives need two directories.
    QList<TestRow> rows;
    for (int i = 1; i <= adhesionRows + pullOffRows; ++i) {
        TestRow row{i <= adhesionRows ? 0 : 1, 10.0 + i, 2.5, i};
        row.date = QStringLiteral("15.03.2012");
        row.time = QStringLiteral("10:00:%1").arg(i, 2, 10, QChar('0'));
        row.comment = QStringLiteral("строка %1").arg(i);
        rows.append(row);
    }
    return makeTestArchive(dir, QStringLiteral("объект.db"), rows);
}

// What opening leaves behind, as far as the window's own part goes: the table open, the open
// look, the commands enabled and the tabs set up.
void openInWindow(TForm1 &form, const QString &path)
{
    // The table is opened before the look, the commands and the tabs are set, because the tab
    // set-up changes nothing while the table is closed.
    const QFileInfo file(path);
    form.Dbf1->SetFilePath(file.absolutePath());
    form.Dbf1->SetTableName(file.fileName());
    form.Dbf1->Open();
    ArchiveOpen = true;
    form.setLook(TForm1::Look::Open);
    form.enable_button();
    form.tab_vis_en();
}

QString commentOf(const QString &path, int recNo)
{
    TDbf table;
    table.SetFilePath(QFileInfo(path).absolutePath());
    table.SetTableName(QFileInfo(path).fileName());
    table.Open();
    // Records count from 1. A missing record yields a marker text, so the comparison fails and
    // shows which record it was.
    if (!table.GoToRecord(recNo))
        return QStringLiteral("(no record %1)").arg(recNo);
    return table.FieldByName("COMMENT")->AsString();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStart();
    void laterStartReadsDefaultDir();
    void commandTable_data();
    void commandTable();
    void enablingSwitchesExactlyTheArchiveCommands();
    void tabsFollowTheArchive_data();
    void tabsFollowTheArchive();
    void switchingTabsSetsTheFilter();
    void footersDescribeTheShownTab_data();
    void footersDescribeTheShownTab();
    void aboutAndHelpCommands();
    void portChoiceIsKept();
    void exitClosesLikeTheWindow_data();
    void exitClosesLikeTheWindow();
    void failedCloseKeepsTheWindow();
    void programStartsWithTheSplash();
    void programOpensTheArchiveItIsGiven();

private:
    std::unique_ptr<TestWorkspace> m_dir;
};

void TestMainWindow::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestMainWindow::cleanup()
{
    m_dir.reset();
}

void TestMainWindow::firstStart()
{
    StrictDialogs dialogs;
    TForm1 form;
    QCOMPARE(form.registry().readString(RegistryKey::DefaultDir), QDir::currentPath());
    // Written at once, not only when the window closes.
    QCOMPARE(RegistryKey().readString(RegistryKey::DefaultDir), QDir::currentPath());
    QCOMPARE(DefaultDirectory, QDir::currentPath());
    QCOMPARE(form.OpenDialog1.directory, QDir::currentPath());
    QCOMPARE(form.SaveDialog1.directory, QDir::currentPath());

    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QCOMPARE(form.windowTitle(), ApplicationTitle);
    // The closed look uses the palette's Dark colour; an open archive turns it to Button, as
    // tabsFollowTheArchive checks.
    QCOMPARE(form.Color(), QApplication::palette().color(QPalette::Dark));
    form.show();
    QVERIFY(!form.PageControl1->isVisible());
    QVERIFY(!ArchiveOpen);
    QVERIFY(!form.Dbf1->Active());
    QCOMPARE(form.DBGridPro1->BookmarkFields(), QStringLiteral("P;R"));
    QCOMPARE(form.DBGridPro2->BookmarkFields(), QStringLiteral("P;R"));

    // Only named, visible actions count. The disabled ones must be exactly ArchiveCommands,
    // compared as sorted lists.
    QStringList disabled;
    for (const QAction *action : form.findChildren<QAction *>())
        if (!action->objectName().isEmpty() && action->isVisible() && !action->isEnabled())
            disabled.append(action->objectName());
    disabled.sort();
    QStringList expected = ArchiveCommands;
    expected.sort();
    QCOMPARE(disabled, expected);
    QVERIFY(dialogs.shown().isEmpty());
}

void TestMainWindow::laterStartReadsDefaultDir()
{
    {
        RegistryKey key;
        key.writeString(RegistryKey::DefaultDir, m_dir->path());
    }
    TForm1 form;
    QCOMPARE(DefaultDirectory, m_dir->path());
    QCOMPARE(form.OpenDialog1.directory, m_dir->path());
    QCOMPARE(form.SaveDialog1.directory, m_dir->path());
}

void TestMainWindow::commandTable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("place"); // menu title, "PopupMenu1" or "ToolBar1"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("image");
    const auto row = [](const char *item, const char *place, const char *caption,
                        QKeySequence shortcut = {}, bool image = false) {
        QTest::newRow(item) << item << QString::fromUtf8(place) << QString::fromUtf8(caption)
                            << shortcut << image;
    };
    row("N2", "Файл", "Создать", QKeySequence(Qt::CTRL | Qt::Key_N), true);
    row("N3", "Файл", "Открыть", QKeySequence(Qt::CTRL | Qt::Key_O), true);
    row("N4", "Файл", "Дополнить");
    row("N5", "Файл", "Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S), true);
    row("N7", "Файл", "Закрыть");
    row("N8", "Файл", "Предварительный просмотр", {}, true);
    row("N9", "Файл", "Печать", QKeySequence(Qt::CTRL | Qt::Key_P), true);
    row("N11", "Файл", "Выход");
    row("N27", "Вид", "Выровнять столбцы");
    row("N29", "Вид", "Задать цвет");
    row("N30", "Вид", "Убрать цвет");
    row("N31", "Вид", "Убрать все цвета");
    row("N33", "Вид", "Убрать сортировку");
    row("N34", "Правка", "Удалить строки", {}, true);
    row("Excel1", "Сервис", "Экспорт в Excel");
    row("N37", "Сервис", "Перенумеровать строки");
    row("N36", "Сервис", "График");
    row("N39", "Сервис", "Экспорт графиков");
    row("Protocol1", "Сервис", "Протокол испытаний…");
    row("Port1", "Сервис", "Порт прибора…");
    row("N24", "Справка", "Помощь", QKeySequence(Qt::Key_F1), true);
    row("N26", "Справка", "О программе");
    row("N15", "PopupMenu1", "График");
    row("N22", "PopupMenu1", "Печать");
    row("N17", "PopupMenu1", "Задать цвет");
    row("N18", "PopupMenu1", "Убрать цвет");
    row("N19", "PopupMenu1", "Убрать все цвета");
    row("N23", "PopupMenu1", "Выровнять столбцы");
    row("N21", "PopupMenu1", "Удалить");
    // Toolbar buttons have no caption to compare, and each must carry an icon.
    for (const char *button :
         {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "ToolButton6"})
        QTest::newRow(button) << button << "ToolBar1" << QString() << QKeySequence() << true;
}

void TestMainWindow::commandTable()
{
    QFETCH(QString, item);
    QFETCH(QString, place);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, image);
    TForm1 form;

    QStringList menuTitles;
    for (const QAction *menu : form.menuBar()->actions())
        menuTitles.append(menu->text());
    // The menu bar's titles, in this order, are checked for every row.
    QCOMPARE(menuTitles, QStringList({"Файл", "Вид", "Правка", "Сервис", "Справка"}));

    QAction *action = form.findChild<QAction *>(item);
    QVERIFY(action);
    if (!caption.isEmpty())
        QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), image);
    QVERIFY(action->isVisible());

    QWidget *holder = nullptr;
    // The holder is the last menu or toolbar among the objects the action is attached to.
    for (QObject *object : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(object))
            holder = menu;
        else if (auto *bar = qobject_cast<QToolBar *>(object))
            holder = bar;
    QVERIFY(holder);
    // A menu-bar menu is identified by its title; PopupMenu1 and the toolbar by their object
    // names, which is what the place column holds.
    const QString holderName = qobject_cast<QMenu *>(holder) && holder != form.PopupMenu1
                                   ? static_cast<QMenu *>(holder)->title()
                                   : holder->objectName();
    QCOMPARE(holderName, place);
}

void TestMainWindow::enablingSwitchesExactlyTheArchiveCommands()
{
    TForm1 form;
    const auto enabledItems = [&form] {
        QStringList names;
        for (const QAction *action : form.findChildren<QAction *>())
            if (!action->objectName().isEmpty() && action->isEnabled())
                names.append(action->objectName());
        names.sort();
        return names;
    };
    const QStringList whileClosed = enabledItems();
    form.enable_button();
    // Each archive command appears once more in all, so the comparison also fails if any of them
    // was already enabled while closed.
    QStringList all = whileClosed + ArchiveCommands;
    all.sort();
    QCOMPARE(enabledItems(), all);
    form.disable_button();
    QCOMPARE(enabledItems(), whileClosed);
}

void TestMainWindow::tabsFollowTheArchive_data()
{
    QTest::addColumn<int>("adhesionRows");
    QTest::addColumn<int>("pullOffRows");
    QTest::addColumn<bool>("adhesionTab");
    QTest::addColumn<bool>("pullOffTab");
    QTest::addColumn<int>("activeTab"); // -1: none visible
    QTest::addColumn<QString>("filter");
    QTest::newRow("pull-off only") << 0 << 3 << false << true << 1 << "NB_TYPE=1";
    QTest::newRow("adhesion only") << 2 << 0 << true << false << 0 << "NB_TYPE=0";
    QTest::newRow("both") << 2 << 3 << true << true << 0 << "NB_TYPE=0";
    QTest::newRow("none") << 0 << 0 << false << false << -1 << "NB_TYPE=1";
}

void TestMainWindow::tabsFollowTheArchive()
{
    QFETCH(int, adhesionRows);
    QFETCH(int, pullOffRows);
    QFETCH(bool, adhesionTab);
    QFETCH(bool, pullOffTab);
    QFETCH(int, activeTab);
    QFETCH(QString, filter);
    TForm1 form;
    form.show();
    openInWindow(form, makeArchive(m_dir->path(), adhesionRows, pullOffRows));

    QVERIFY(form.PageControl1->isVisible());
    QCOMPARE(form.PageControl1->isTabVisible(0), adhesionTab);
    QCOMPARE(form.PageControl1->isTabVisible(1), pullOffTab);
    // With activeTab -1, as for the archive with no rows, the current index is not checked.
    if (activeTab >= 0)
        QCOMPARE(form.PageControl1->currentIndex(), activeTab);
    QCOMPARE(form.Dbf1->Filter(), filter);
    // Under the filter in force the table counts only rows of that NB_TYPE, e.g. 2 of the 5 in
    // "both".
    const int shown = filter == "NB_TYPE=0" ? adhesionRows : pullOffRows;
    QCOMPARE(form.Dbf1->RecordCount(), shown);
    QCOMPARE(form.Color(), QApplication::palette().color(QPalette::Button));

    form.tab_vis_dis();
    QVERIFY(!form.PageControl1->isVisible());
}

void TestMainWindow::switchingTabsSetsTheFilter()
{
    TForm1 form;
    form.show();
    openInWindow(form, makeArchive(m_dir->path(), 2, 3));
    // Each tab switch sets the filter for its tab, and the grid shows only those rows: 3 pull-off
    // rows, then 2 adhesion rows.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    QCOMPARE(form.Dbf1->Filter(), QStringLiteral("NB_TYPE=1"));
    QCOMPARE(form.DBGridPro2->View()->model()->rowCount(), 3);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QCOMPARE(form.Dbf1->Filter(), QStringLiteral("NB_TYPE=0"));
    QCOMPARE(form.DBGridPro1->View()->model()->rowCount(), 2);

    // With the table closed the tab set-up leaves everything as it is.
    form.Dbf1->Close();
    form.tab_vis_dis();
    form.tab_vis_en();
    QVERIFY(!form.PageControl1->isVisible());
}

void TestMainWindow::footersDescribeTheShownTab_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("pullOff"); // the tab shown afterwards
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("pMin");
    QTest::addColumn<double>("pMean");
    QTest::addColumn<double>("pMax");
    // 15 adhesion rows with P 11…25, then 5 pull-off rows with P 26…30.
    QTest::newRow("open") << "open" << false << 15 << 11.0 << 18.0 << 25.0;
    QTest::newRow("save") << "save" << false << 15 << 11.0 << 18.0 << 25.0;
    QTest::newRow("tab switch") << "tab" << true << 5 << 26.0 << 28.0 << 30.0;
    // Deleting takes away the row with P 11, leaving 14 rows with P 12 to 25 and mean (12 + 25) /
    // 2 = 18.5.
    QTest::newRow("delete") << "delete" << false << 14 << 12.0 << 18.5 << 25.0;
    // Saving and renumbering change no P, so the footers stay at 11, 18 and 25 over 15 rows.
    QTest::newRow("renumber") << "renumber" << false << 15 << 11.0 << 18.0 << 25.0;
}

void TestMainWindow::footersDescribeTheShownTab()
{
    QFETCH(QString, command);
    QFETCH(bool, pullOff);
    QFETCH(int, rows);
    QFETCH(double, pMin);
    QFETCH(double, pMean);
    QFETCH(double, pMax);
    StrictDialogs dialogs;
    TForm1 form;
    form.show();
    // A pull-off archive first, so that its filter is in force when the next one opens.
    QVERIFY(QDir(m_dir->path()).mkdir("x"));
    // A subdirectory is needed because makeArchive always uses the same file name.
    const QString pullOffOnly = makeArchive(m_dir->filePath("x"), 0, 7);
    form.Open_DB(pullOffOnly);
    form.Open_DB(makeArchive(m_dir->path(), 15, 5));
    // The second archive shows the adhesion tab, even though the previous one left the pull-off
    // filter in force.
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    if (command == "save")
        form.N5->trigger();
    else if (command == "tab")
        form.PageControl1->setCurrentWidget(form.TabSheet2);
    else if (command == "delete")
        form.N34->trigger();
    else if (command == "renumber")
        form.N37->trigger();
    // Events already posted by the command are handled before the footers are read.
    QCoreApplication::processEvents();

    QCOMPARE(form.PageControl1->currentWidget() == form.TabSheet2, pullOff);
    TDBGridPro &grid = pullOff ? *form.DBGridPro2 : *form.DBGridPro1;
    const auto footer = [&](const char *field) {
        return grid.Columns().FindByFieldName(QString::fromLatin1(field))->FooterText();
    };
    QCOMPARE(footer("N"), QString::number(rows));
    QCOMPARE(footer("P"), statisticText(pMin, pMean, pMax));
    // R is 2.5 in every row, so its minimum, mean and maximum are all 2.5 on either tab.
    QCOMPARE(footer("R"), statisticText(2.5, 2.5, 2.5));
    QVERIFY(dialogs.shown().isEmpty());
}

void TestMainWindow::aboutAndHelpCommands()
{
    StrictDialogs dialogs;
    TForm1 form;
    // Form6 is set before N26 runs, as a child of the form, so the timer below can reach the
    // dialog the command shows.
    Form6 = new Tform6(&form);
    bool aboutShown = false;
    // A zero timer fires only once an event loop runs, here while the dialog is shown. It records
    // whether Form6 is the active modal window and closes it with Button1.
    QTimer::singleShot(0, Form6, [&aboutShown] {
        aboutShown = QApplication::activeModalWidget() == Form6 && Form6->isVisible();
        Form6->Button1->click();
    });
    dialogs.showNextWindow();
    form.N26->trigger();
    QVERIFY(aboutShown);
    QVERIFY(!Form6->isVisible());
    QCOMPARE(Form6->result(), int(QDialog::Accepted));
    // The dialog goes with the form; only the global is cleared.
    Form6 = nullptr;

    // No manual lies beside the test program: the help command reports it and the program goes on.
    dialogs.answer(DialogService::Button::Ok);
    form.ToolButton6->trigger();
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(dialogs.shown().at(0).text.startsWith(
        QStringLiteral("Не найден файл руководства оператора")));
    QCOMPARE(dialogs.shown().at(0).icon, DialogService::Icon::Error);
}

// "Порт прибора…" offers the system's ports, keeps the one chosen in "Port_COM1" and offers it
// selected next time; "Автоматически" clears it, and Отмена changes nothing.
void TestMainWindow::portChoiceIsKept()
{
    // Two port paths separated by a colon. In the dialog, row 0 is "Автоматически" and rows 1 and
    // 2 are these paths, so row 2 is /dev/ttyLK7b.
    qputenv("LK7_PORTS", "/dev/ttyLK7a:/dev/ttyLK7b");
    ScriptedDialogService dialogs;
    TForm1 form;
    // Each pick queues the dialog answer first, then runs Port1Click. The answer reads the
    // preselected port before selecting the row, and its result decides whether the choice is
    // kept.
    const auto pick = [&](int row, int result, QString *offered = nullptr) {
        dialogs.answerModal([=](QDialog *window) {
            auto *dialog = qobject_cast<PortDialog *>(window);
            if (offered)
                *offered = dialog ? dialog->chosenPort() : QStringLiteral("no port dialog");
            if (dialog)
                dialog->PortList->setCurrentItem(dialog->PortList->topLevelItem(row));
            return result;
        });
        form.Port1Click();
    };
    QString offered = QStringLiteral("none");
    pick(2, QDialog::Accepted, &offered);
    // Nothing was saved yet, so no port was preselected.
    QVERIFY(offered.isEmpty());
    QCOMPARE(form.registry().readString(RegistryKey::PortCom1), QStringLiteral("/dev/ttyLK7b"));
    pick(0, QDialog::Rejected, &offered);
    QCOMPARE(offered, QStringLiteral("/dev/ttyLK7b"));
    QCOMPARE(form.registry().readString(RegistryKey::PortCom1), QStringLiteral("/dev/ttyLK7b"));
    pick(0, QDialog::Accepted);
    QVERIFY(form.registry().readString(RegistryKey::PortCom1).isEmpty());
    // Emptied so later tests in this process get no fixed port list.
    qputenv("LK7_PORTS", "");
}

void TestMainWindow::exitClosesLikeTheWindow_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer"); // DialogService::Button
    QTest::addColumn<QString>("comment");
    QTest::newRow("edit kept") << true << int(DialogService::Button::Yes) << "исправлено";
    QTest::newRow("edit dropped") << true << int(DialogService::Button::No) << "строка 2";
    QTest::newRow("nothing edited") << false << 0 << "строка 2";
}

void TestMainWindow::exitClosesLikeTheWindow()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(QString, comment);
    StrictDialogs dialogs;
    // An answer of 0 means no question is expected, so nothing is queued.
    if (answer)
        dialogs.answer(static_cast<DialogService::Button>(answer));
    TForm1 form;
    form.show();
    const QString archive = makeArchive(m_dir->path(), 2, 0);
    openInWindow(form, archive);
    // Sorting by a title click writes the index file beside the archive.
    form.DBGridPro1->TitleClick(3, Qt::NoModifier);
    const QString index = form.Dbf1->IndexFilePath();
    QVERIFY(QFile::exists(index));
    // With the sort, the first row shown is record 2, whose P is 12 against record 1's 11.
    QCOMPARE(form.Dbf1->RecordAt(0), 2);
    // Set here so the check below can see that the close writes it to the registry.
    DefaultDirectory = m_dir->path();

    bool openAtQuestion = false;
    dialogs.onShow([&](const ScriptedDialogService::Shown &) {
        // Records whether the window is still visible with the table open when the question shows,
        // so the question must come before the close.
        openAtQuestion = form.isVisible() && form.Dbf1->Active();
    });
    if (edit) {
        // The operator types into the comment cell of the first row shown (record 2, the larger
        // P first) and does not leave it.
        QTableView *view = form.DBGridPro1->View();
        const QModelIndex cell = view->model()->index(0, 6);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("исправлено"));
        // Typing into the editor alone marks the tables modified, before any commit.
        QVERIFY(TablesModified);
    }

    form.N11->trigger();

    if (edit) {
        QCOMPARE(dialogs.shown().size(), 1);
        const auto &question = dialogs.shown().at(0);
        QCOMPARE(question.text, QStringLiteral("Сохранить изменения в таблицах ?"));
        QCOMPARE(question.caption, ApplicationTitle);
        QCOMPARE(question.icon, DialogService::Icon::Question);
        QCOMPARE(question.buttons, DialogService::Buttons::YesNo);
        QVERIFY(openAtQuestion);
    } else {
        QVERIFY(dialogs.shown().isEmpty());
    }
    QVERIFY(!form.isVisible());
    QVERIFY(!ArchiveOpen);
    QVERIFY(!TablesModified);
    QVERIFY(!form.Dbf1->Active());
    // The index file made by the sort is removed on close; the archive itself stays.
    QVERIFY(!QFile::exists(index));
    QVERIFY(QFile::exists(archive));
    RegistryKey key;
    QCOMPARE(key.readString(RegistryKey::DefaultDir), m_dir->path());
    QVERIFY(key.valueExists(RegistryKey::Table1));
    QVERIFY(key.valueExists(RegistryKey::Table2));
    // Record 2 keeps the typed text only when Yes was answered; record 1 is unchanged in every
    // case.
    QCOMPARE(commentOf(archive, 2), comment);
    QCOMPARE(commentOf(archive, 1), QStringLiteral("строка 1"));
}

void TestMainWindow::failedCloseKeepsTheWindow()
{
    StrictDialogs dialogs;
    // Yes to the save question, then OK to the error that the save leads to.
    dialogs.answer(DialogService::Button::Yes);
    dialogs.answer(DialogService::Button::Ok);
    TForm1 form;
    form.show();
    const QString archive = makeArchive(m_dir->path(), 1, 0);
    openInWindow(form, archive);
    TablesModified = true;
    // The save reopens the archive, which someone has taken away meanwhile.
    QVERIFY(QFile::remove(archive));

    form.N11->trigger();
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(1).icon, DialogService::Icon::Error);
    // The failed save keeps the window open after the question and the error.
    QVERIFY(form.isVisible());

    // The operator has seen why; the next exit asks again and may go without saving.
    dialogs.clear();
    dialogs.answer(DialogService::Button::No);
    form.N11->trigger();
    // Answering No closes without saving, and no error follows.
    QCOMPARE(dialogs.texts(), QStringList({"Сохранить изменения в таблицах ?"}));
    QVERIFY(!form.isVisible());
}

void TestMainWindow::programStartsWithTheSplash()
{
    StrictDialogs dialogs;
    bool splashAlone = false; // the splash showed while the main window did not
    bool splashGone = false;  // when the main window showed, the splash no longer existed
    QTimer watch;
    // Polled every 20 ms inside runProgram's event loop. It notes when the splash shows alone,
    // then, once the main window shows, whether Form5 is already gone, and ends the program with
    // N11.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (Form5 && Form5->isVisible() && Form1 && !Form1->isVisible())
            splashAlone = true;
        if (Form1 && Form1->isVisible()) {
            splashGone = Form5 == nullptr;
            watch.stop();
            Form1->N11->trigger();
        }
    });
    watch.start(20);
    QCOMPARE(runProgram(), 0);
    QVERIFY(splashAlone);
    QVERIFY(splashGone);
    // After runProgram returns, the globals for the main and about windows are cleared.
    QCOMPARE(Form1, nullptr);
    QCOMPARE(Form6, nullptr);
    QVERIFY(dialogs.shown().isEmpty());
}

void TestMainWindow::programOpensTheArchiveItIsGiven()
{
    StrictDialogs dialogs;
    const QString archive = makeArchive(m_dir->path(), 0, 2);
    QString caption;
    bool open = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        // Waits until the window shows with an archive open, keeps its caption and whether the
        // tabs are visible, then exits.
        if (Form1 && Form1->isVisible() && ArchiveOpen) {
            caption = Form1->windowTitle();
            open = Form1->PageControl1->isVisible();
            watch.stop();
            Form1->N11->trigger();
        }
    });
    watch.start(20);
    QCOMPARE(runProgram(archive), 0);
    QCOMPARE(caption, QFileInfo(archive).completeBaseName() + " - Ortan - LK7");
    QVERIFY(open);
    // Opening the given archive moves DefaultDirectory to the archive's directory.
    QCOMPARE(DefaultDirectory, QFileInfo(archive).absolutePath());
    QVERIFY(dialogs.shown().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
