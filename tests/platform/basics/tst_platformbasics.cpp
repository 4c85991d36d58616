/*
 * Exercises the platform layer's shared pieces: the command guard that turns escaping exceptions
 * into error dialogs, the registry key that keeps values in an ini file, the scripted dialog
 * service that answers dialogs from a queue, and the real Qt service's open-file dialog. Once a
 * ScriptedDialogService is constructed, it is what DialogService::instance() returns, as the
 * scripted test checks, so the guard and every service call reach its queue and its record of
 * shown dialogs. Each slot builds its own service or temporary directory, so the slots do not
 * depend on one another's order.
 */
#include "platform/dialogs/qtdialogservice.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/guard/commandguard.h"
#include "platform/registry/registrykey.h"
#include "platform/shared/apperror.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class TestPlatformBasics : public QObject
{
    Q_OBJECT

private slots:
    void guardShowsEscapingErrorAndGoesOn();
    void registryKeepsValuesAcrossOpenings();
    void scriptedDialogsAnswerInOrder();
    void strictDialogsReportWhatNobodyAnswered();
    void openDialogTakesTheDefaultExtension();
};

// runGuarded returns true when the callable finishes and false when it throws. Each throw shows
// one dialog with the Error icon, the exception's text and the caption set by setGuardCaption.
void TestPlatformBasics::guardShowsEscapingErrorAndGoesOn()
{
    const QString title = QStringLiteral("Ortan - LK7");
    setGuardCaption(title);
    ScriptedDialogService dialogs;
    // A callable that returns normally shows nothing.
    QVERIFY(runGuarded([] {}));
    QVERIFY(dialogs.shown().isEmpty());

    QVERIFY(!runGuarded([] { throw AppError(QStringLiteral("Файл занят")); }));
    // A plain std::runtime_error is reported through its what() text, so the guard catches more
    // than AppError.
    QVERIFY(!runGuarded([] { throw std::runtime_error("disk full"); }));
    QCOMPARE(dialogs.shown().size(), 2);
    const auto &first = dialogs.shown().at(0);
    QCOMPARE(first.text, QStringLiteral("Файл занят"));
    QCOMPARE(first.caption, title);
    QCOMPARE(first.icon, DialogService::Icon::Error);
    QCOMPARE(dialogs.shown().at(1).text, QStringLiteral("disk full"));
}

void TestPlatformBasics::registryKeepsValuesAcrossOpenings()
{
    QTemporaryDir dir;
    // Points RegistryKey at the temporary directory, so the test neither reads nor changes the
    // usual settings.
    RegistryKey::useDirectoryForTests(dir.path());
    {
        // This key is destroyed at the end of the block, before the second one is made, so the
        // value has to survive a reopening rather than live in one object.
        RegistryKey key;
        QVERIFY(!key.valueExists(RegistryKey::DefaultDir));
        key.writeString(RegistryKey::DefaultDir, QStringLiteral("/home/оператор"));
    }
    RegistryKey again;
    QVERIFY(again.valueExists(RegistryKey::DefaultDir));
    QCOMPARE(again.readString(RegistryKey::DefaultDir), QStringLiteral("/home/оператор"));
    // The values land in a file named KELM2.ini inside the redirected directory.
    QVERIFY(QFile::exists(dir.filePath("KELM2.ini")));
    // Passes an empty path before dir goes out of scope and its directory is removed.
    RegistryKey::useDirectoryForTests({});
}

void TestPlatformBasics::scriptedDialogsAnswerInOrder()
{
    ScriptedDialogService dialogs;
    DialogService &service = DialogService::instance();
    // The scripted service is the registered instance, so calls made through the DialogService
    // base reach its queue.
    QCOMPARE(&service, &dialogs);
    // Answers are taken in the order queued, whatever the dialog kind: the button goes to the
    // message box, the path to saveFile, and the null QVariant to openFile as a cancel.
    dialogs.answer(DialogService::Button::No);
    dialogs.answer(QStringLiteral("/tmp/a.db"));
    dialogs.answer(QVariant());
    QCOMPARE(service.messageBox("q", QStringLiteral("Ortan - LK7"), DialogService::Icon::Question,
                                DialogService::Buttons::YesNo),
             DialogService::Button::No);
    QCOMPARE(service.saveFile({}).value_or(QString()), QStringLiteral("/tmp/a.db"));
    QVERIFY(!service.openFile({}).has_value());
    // With nothing queued a message takes its first button and a file dialog is cancelled.
    QCOMPARE(service.messageDlg("x", DialogService::DlgType::Error, DialogService::Buttons::Ok),
             DialogService::Button::Ok);
    QVERIFY(!service.saveFile({}).has_value());
    // shown() records every dialog, file dialogs and unanswered ones included. Index 3 is the
    // messageDlg call, which takes no caption and gets Ошибка from its Error type.
    QCOMPARE(dialogs.shown().at(3).caption, QStringLiteral("Ошибка"));
}

// In strict mode each dialog that meets an empty queue passes a description holding its text or
// title to the callback, and still gets the default answer.
void TestPlatformBasics::strictDialogsReportWhatNobodyAnswered()
{
    ScriptedDialogService dialogs;
    QStringList reported;
    dialogs.setStrict([&](const QString &what) { reported << what; });
    DialogService &service = DialogService::instance();

    // The path and the filter index are queued together and come back together from
    // saveFileChoice.
    dialogs.answerSaveChoice(QStringLiteral("/tmp/b.xlsx"), 1);
    const auto choice = service.saveFileChoice({});
    QVERIFY(choice.has_value());
    QCOMPARE(choice->path, QStringLiteral("/tmp/b.xlsx"));
    QCOMPARE(choice->filterIndex, 1);
    QDialog window;
    window.setWindowTitle(QStringLiteral("График"));
    // A modal answer is a callable given the shown dialog, and its return value becomes
    // execModal's result: here the six characters of График.
    dialogs.answerModal([](QDialog *shown) { return shown->windowTitle().size(); });
    QCOMPARE(service.execModal(&window), 6);
    QVERIFY(reported.isEmpty());

    // Unanswered: reported with its text, and answered as a user who closes it would.
    QCOMPARE(service.messageBox(QStringLiteral("Неожиданно"), QStringLiteral("Ortan - LK7"),
                                DialogService::Icon::Error, DialogService::Buttons::Ok),
             DialogService::Button::Ok);
    // An unanswered execModal returns 2 and leaves the window hidden.
    QCOMPARE(service.execModal(&window), 2);
    QVERIFY(!window.isVisible());
    QCOMPARE(reported.size(), 2);
    QVERIFY(reported.at(0).contains(QStringLiteral("Неожиданно")));
    QVERIFY(reported.at(1).contains(QStringLiteral("График")));

    // With cancellation scripted at 3, steps 1 and 2 go on and step 3 returns false and marks the
    // progress cancelled. progressSteps records every value passed, the cancelling one included.
    dialogs.cancelProgressAt(3);
    const std::unique_ptr<Progress> progress = service.progress("Экспорт", "Страницы", 10);
    QVERIFY(progress->step(1));
    QVERIFY(progress->step(2));
    QVERIFY(!progress->step(3));
    QVERIFY(progress->cancelled());
    QCOMPARE(dialogs.progressSteps(), QList<int>({1, 2, 3}));
}

// Drives a real QFileDialog. A timer inspects the dialog's columns and entries, types a name
// without extension and accepts. openFile must then return the path with the db extension added.
void TestPlatformBasics::openDialogTakesTheDefaultExtension()
{
    QTemporaryDir dir;
    QFile bridge(dir.filePath("bridge.db"));
    // 1536 bytes is 1536 / 1024 = 1.5 KiB, so the size column must read exactly 1,5 КБ.
    QVERIFY(bridge.open(QIODevice::WriteOnly) && bridge.write(QByteArray(1536, ' ')) == 1536);
    bridge.close();
    // The subfolder gives the type column a folder entry beside the file.
    QVERIFY(QDir(dir.path()).mkdir("archive"));
    QtDialogService service;
    int width = 0;
    // openFile blocks this thread inside the dialog's modal loop, so this zero-delay timer runs
    // only once that loop is going and the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        width = dialog->width();
        const QHeaderView *columns = dialog->findChild<QTreeView *>("treeView")->header();
        QCOMPARE(columns->sectionResizeMode(1), QHeaderView::ResizeToContents); // size
        QCOMPARE(columns->sectionResizeMode(3), QHeaderView::ResizeToContents); // date
        // The details in Russian, whatever the system's language.
        const QAbstractItemModel *shown = columns->model();
        QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Размер"));
        QTreeView *tree = dialog->findChild<QTreeView *>("treeView");
        // The file system model fills its rows asynchronously, so this waits until both entries
        // are there.
        QTRY_VERIFY(shown->rowCount(tree->rootIndex()) >= 2);
        QStringList types;
        for (int row = 0; row < shown->rowCount(tree->rootIndex()); ++row) {
            const QModelIndex name = shown->index(row, 0, tree->rootIndex());
            types << shown->index(row, 2, tree->rootIndex()).data().toString();
            if (name.data().toString() == QLatin1String("bridge.db")) {
                QCOMPARE(shown->index(row, 1, tree->rootIndex()).data().toString(),
                         QStringLiteral("1,5 КБ"));
                // The date column must read as day.month.year hours:minutes.
                QVERIFY(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")
                            .match(shown->index(row, 3, tree->rootIndex()).data().toString())
                            .hasMatch());
            }
        }
        QVERIFY2(types.contains(QStringLiteral("Папка")), qPrintable(types.join(',')));
        QVERIFY2(types.contains(QStringLiteral("Файл DB")), qPrintable(types.join(',')));
        // Typed without extension: accepting must give bridge.db through the db suffix passed in
        // the options.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("bridge");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<QString> chosen =
        service.openFile({"Открыть", "Базы данных (*.db)", dir.path(), {}, "db"});
    QCOMPARE(chosen.value_or(QString()), dir.filePath("bridge.db"));
    // Checked after the dialog has closed. The width was captured inside the lambda and must be at
    // least 900 pixels.
    QVERIFY(width >= 900);
}

QTEST_MAIN(TestPlatformBasics)
#include "tst_platformbasics.moc"
