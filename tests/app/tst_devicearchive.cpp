// From the instrument to the archive on disk, end to end: lk7-sim on a pseudo-terminal serves a
// known memory image to the real serial component; "Создать" and "Дополнить" run in the main
// window offscreen with scripted dialogs, lk7 receive, append and info as processes. Every
// archive is read back by dbfread as well.

#include "app/main/tform1.h"
#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "archive/lifecycle/archivefile.h"
#include "device/receive/tform2.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"
#include "platform/registry/registrykey.h"
#include "tests/support/dbfreadrows.h"
#include "tests/support/filebytes.h"
#include "tests/support/simulator.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testimage.h"
#include "tests/support/testworkspace.h"

#include <QJsonObject>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

using Kind = ScriptedDialogService::Kind;

// Handed out as the second port, through LK7_COM2 in serve and through --com2 on the command line,
// so the simulator's device is the only port set to a path that exists.
const QString Absent = QStringLiteral("/nonexistent/lk7-port");
// Also the limit for how long runLk7 and the race test wait for an lk7 process, so one hung
// reception fails a test instead of stalling the run.
constexpr int Guard = 120000; // ms; a reception that hangs is cancelled so the test fails

// Returns step, 2·step, …, count·step; forcesUpTo(40, 10) gives 10, 20, …, 400. For the steps used
// here every value is non-zero, which matters because rowsMismatch expects a zero sample as an
// empty P field.
QList<quint16> forcesUpTo(int count, int step)
{
    QList<quint16> forces;
    for (int n = 1; n <= count; ++n)
        forces.append(quint16(n * step));
    return forces;
}

// Three tests: P 123.4, 10 and 50.5; R 25, 30 and 35.5; the first with samples 1 … 40 only.
QList<ImageRecord> firstDownload()
{
    // Each record lists meanForce, stripWidth, adhesion, interval, forces and moment, the names
    // rowsMismatch reads. The first three are stored in tenths, so 1234 is expected as P 123.4 and
    // 355 as R 35.5, while the interval goes to D100 unscaled.
    return {
        {1234, 250, 500, 30, forcesUpTo(40, 10), QDateTime({2011, 3, 9}, {14, 30, 5})},
        {100, 300, 0, 5, {7}, QDateTime({2011, 3, 10}, {8, 0, 0})},
        {505, 355, 42, 1, forcesUpTo(60, 3), QDateTime({2011, 3, 10}, {9, 15, 30})},
    };
}

// The same instrument later: the same tests, one newer and then one whose clock was set back.
QList<ImageRecord> secondDownload()
{
    // The first three records come first, so appending this image to an archive made from
    // firstDownload is expected to skip 3 records and add the last 2, the set-back one included.
    return firstDownload() +
           QList<ImageRecord>{
               {2000, 200, 10, 2, forcesUpTo(12, 100), QDateTime({2011, 3, 11}, {10, 0, 0})},
               {300, 150, 11, 3, {5, 6}, QDateTime({2011, 1, 1}, {0, 0, 1})},
           };
}

// The rows the import writes for records [first, first + count) of an image, numbered from
// `number`, compared field by field with what dbfread read; empty when they match.
QString rowsMismatch(const QJsonArray &rows, const QList<ImageRecord> &records, int first,
                     int count, int number)
{
    if (rows.size() != count)
        return QStringLiteral("%1 rows, %2 expected").arg(rows.size()).arg(count);
    for (int i = 0; i < count; ++i) {
        // Records are taken from `first` on while the expected N counts from `number`, so a slice
        // of an image can be checked against rows numbered from 1.
        const ImageRecord &r = records.at(first + i);
        const QJsonObject row = rows.at(i).toObject();
        // Only these keys and P1…P60 are compared; any other column dbfread returns is ignored.
        // SERIAL, COMMENT, P61 and D1 are expected empty for every imported row.
        QJsonObject expected{
            {"N", number + i},
            {"NB_TYPE", 1},
            {"DEV_TYPE", 80},
            {"DATE", r.moment.toString("dd.MM.yyyy")},
            {"TIME", r.moment.toString("HH:mm:ss")},
            {"P", r.meanForce / 10.0},
            {"R", r.stripWidth / 10.0},
            {"P100", r.adhesion / 10.0},
            {"D100", double(r.interval)},
            {"SERIAL", QJsonValue::Null},
            {"COMMENT", QJsonValue::Null},
            {"P61", QJsonValue::Null},
            {"D1", QJsonValue::Null},
        };
        for (int n = 1; n <= 60; ++n) {
            // A record with fewer than 60 samples leaves the rest empty. The second record, forces
            // {7}, expects P1 0.7 and P2 to P60 null; samples past the 60th are never looked at.
            const quint16 sample = n <= r.forces.size() ? r.forces[n - 1] : 0;
            expected.insert(QStringLiteral("P%1").arg(n),
                            sample ? QJsonValue(sample / 10.0) : QJsonValue(QJsonValue::Null));
        }
        for (auto field = expected.begin(); field != expected.end(); ++field) {
            // A column missing from the row comes back undefined, which equals neither null nor a
            // number, so it is reported as a mismatch.
            QJsonValue actual = row.value(field.key());
            // dbfread reads empty text fields as "" and empty numbers as null.
            if (actual == QJsonValue(QString()))
                actual = QJsonValue::Null;
            // Two numbers are compared fuzzily after adding 1, because qFuzzyCompare fails against
            // an exact zero. Anything else, including a number against text, must be exactly
            // equal.
            if (actual.isDouble() && field.value().isDouble()
                    ? !qFuzzyCompare(1 + actual.toDouble(), 1 + field.value().toDouble())
                    : actual != field.value())
                return QStringLiteral("row %1, %2: %3, expected %4")
                    .arg(i + 1)
                    .arg(field.key(), actual.toVariant().toString(),
                         field.value().toVariant().toString());
        }
    }
    return {};
}

// The outcome of one lk7 process. exitCode stays -1 and both texts stay empty when the process did
// not end normally within the guard time.
struct Lk7Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Lk7Run runLk7(const QStringList &arguments)
{
    QProcess lk7;
    lk7.start(lk7Program(), arguments);
    Lk7Run run;
    // On a timeout or a crash nothing is read, and -1 makes any comparison with 0 or 1 fail. The
    // QProcess destructor then kills a process that is still running.
    if (!lk7.waitForFinished(Guard) || lk7.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = lk7.exitCode();
    run.out = QString::fromUtf8(lk7.readAllStandardOutput());
    run.err = QString::fromUtf8(lk7.readAllStandardError());
    return run;
}

// The main window with its reception dialog, as the program creates them; a reception that
// hangs is cancelled after the guard time.
struct Window
{
    // Form2 is the program's global pointer to the reception dialog. The form is its parent, so
    // the dialog is destroyed with the form.
    Window()
    {
        Form2 = new TForm2(&form);
        // On timeout the dialog's own Button1Click handler is called, so a hung reception ends and
        // the test reaches its checks.
        QObject::connect(&guard, &QTimer::timeout, Form2, &TForm2::Button1Click);
        guard.setInterval(Guard);
        // Any close of the dialog stops the timer, so a reception that ends in time is never
        // cancelled later.
        QObject::connect(Form2, &QDialog::finished, &guard, &QTimer::stop);
        form.show();
    }
    // Only the global is cleared; the dialog goes with the form. guard is declared after form and
    // so is destroyed first, before the dialog its timeout is connected to.
    ~Window() { Form2 = nullptr; }
    void trigger(QAction *command)
    {
        // The guard runs only while the command runs. It can fire only if the command processes
        // events meanwhile, and it is stopped as soon as the command returns.
        guard.start();
        command->trigger();
        guard.stop();
    }
    TForm1 form;
    QTimer guard;
};

QString footer(TDBGridPro &grid, const char *field)
{
    // field must name a column of the grid, because the result of FindByFieldName is used
    // directly.
    return grid.Columns().FindByFieldName(QString::fromLatin1(field))->FooterText();
}

} // namespace

class TestDeviceArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createFromTheInstrument();
    void receiveOnTheCommandLine();
    void twoReceptionsRaceForOneName();
    void commandLineTellsBusyFromDamaged_data();
    void commandLineTellsBusyFromDamaged();
    void appendInTheWindow();
    void appendPassesOverAnImpossibleDate();
    void appendOnTheCommandLine_data();
    void appendOnTheCommandLine();

private:
    // lk7-sim serving the image from a file; COM1 is mapped to it, COM2 to nothing.
    bool serve(const QByteArray &image);

    std::unique_ptr<TestWorkspace> m_dir;
    std::unique_ptr<Simulator> m_sim;
    int m_images = 0;
};

void TestDeviceArchive::init()
{
    // Every test runs under the Russian default locale. The window footers below are expected with
    // decimal commas, as in "10/61,3/123,4", while the lk7 info text keeps points.
    QLocale::setDefault(QLocale(QLocale::Russian));
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestDeviceArchive::cleanup()
{
    // The simulator is stopped before the port variables are emptied. The workspace holding its
    // image file goes last.
    m_sim.reset();
    qputenv("LK7_COM1", "");
    qputenv("LK7_COM2", "");
    QLocale::setDefault(QLocale::c());
    m_dir.reset();
}

bool TestDeviceArchive::serve(const QByteArray &image)
{
    // Every call writes a new numbered file, image1.bin, image2.bin, …, so a second serve in one
    // test does not rewrite the file of the simulator it replaces.
    const QString file = m_dir->filePath(QStringLiteral("image%1.bin").arg(++m_images));
    if (!writeImageFile(file, image))
        return false;
    // The assignment destroys the previous simulator before the new one is started.
    m_sim = std::make_unique<Simulator>(QStringList{"--image", file});
    if (!m_sim->start())
        return false;
    // The window and every lk7 child read the ports from these variables, since QProcess passes
    // the environment on. The runLk7 calls without --com1 rely on them.
    qputenv("LK7_COM1", m_sim->device().toLocal8Bit());
    qputenv("LK7_COM2", Absent.toLocal8Bit());
    return true;
}

void TestDeviceArchive::createFromTheInstrument()
{
    QVERIFY(serve(deviceImageOf(firstDownload())));
    const QString path = m_dir->filePath("объект.db");
    StrictDialogs dialogs;
    dialogs.answer(path);
    // The save dialog gets the archive path. showNextWindow lets the reception window appear, and
    // that window is not counted among the shown dialogs checked below.
    dialogs.showNextWindow();
    Window w;
    // Column 8 first gets a wrong caption, so the check below shows that creating the archive sets
    // the captions again.
    w.form.DBGridPro2->Columns().Items(8)->SetCaption("x");
    // N2 is "Создать". All the checks follow trigger, so the reception and the import happen
    // within it.
    w.trigger(w.form.N2);

    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().at(0).kind, Kind::SaveFile);
    QCOMPARE(Form2->result(), 1);
    // What the reception read is the program's device state now.
    QCOMPARE(int(DeviceTypeCode), 80);
    QCOMPARE(DeviceImage.left(DeviceImageDecoded), deviceImageOf(firstDownload()));
    QVERIFY(ArchiveOpen);
    QVERIFY(!TablesModified);
    // The caption names the new archive, as after "Открыть".
    QCOMPARE(w.form.windowTitle(), QFileInfo(path).completeBaseName() + " - " + ApplicationTitle);
    QCOMPARE(w.form.Color(), QApplication::palette().color(QPalette::Button));
    QVERIFY(w.form.N5->isEnabled());
    QVERIFY(w.form.PageControl1->isVisible());
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet2);
    // Tab 0 stays hidden because every imported row is a pull-off row.
    QVERIFY(!w.form.PageControl1->isTabVisible(0));
    QCOMPARE(w.form.Dbf1->Filter(), QStringLiteral("NB_TYPE=1"));
    QCOMPARE(w.form.DBGridPro2->View()->model()->rowCount(), 3);
    QCOMPARE(w.form.DBGridPro2->Columns().Items(8)->Caption(), QStringLiteral("F1, Н"));
    for (TDBGridPro *grid : {w.form.DBGridPro1, w.form.DBGridPro2}) {
        // From P 123.4, 10 and 50.5: minimum 10, mean 183.9 / 3 = 61.3, maximum 123.4. R's mean is
        // 90.5 / 3 ≈ 30.17, shown as 30,2. Both grids carry the same footers.
        QCOMPARE(footer(*grid, "P"), QStringLiteral("10/61,3/123,4"));
        QCOMPARE(footer(*grid, "R"), QStringLiteral("25/30,2/35,5"));
        QCOMPARE(footer(*grid, "N"), QStringLiteral("3"));
    }
    RegistryKey key;
    QVERIFY(key.valueExists(RegistryKey::Table2));

    // On disk while the archive is open (every row was posted), and after the close.
    QString error;
    QString mismatch = rowsMismatch(dbfreadRows(path, &error), firstDownload(), 0, 3, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));
    w.form.N7->trigger();
    TDbf table;
    // After N7 ("Закрыть"), opening the file anew must find all three records.
    openTestArchive(table, path);
    QCOMPARE(table.RecordCount(), 3);
    mismatch = rowsMismatch(dbfreadRows(path, &error), firstDownload(), 0, 3, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));
}

void TestDeviceArchive::receiveOnTheCommandLine()
{
    QVERIFY(serve(deviceImageOf(firstDownload())));
    const QString path = m_dir->filePath("объект.db");
    const QStringList ports{"--com1", m_sim->device(), "--com2", Absent};

    Lk7Run run = runLk7(QStringList{"receive"} + ports + QStringList{path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(QStringLiteral("Количество записей: 3\n")));
    QString error;
    const QString mismatch = rowsMismatch(dbfreadRows(path, &error), firstDownload(), 0, 3, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));

    run = runLk7({"info", path});
    QCOMPARE(run.exitCode, 0);
    // info prints the P mean with a point, 61.3, where the window footer shows 61,3.
    for (const char *line : {"Строк адгезии (NB_TYPE=0): 0\n", "Строк вырыва (NB_TYPE=1): 3\n",
                             "Код типа прибора первой строки: 80\n", "Первая дата: 09.03.2011\n",
                             "Последняя дата: 10.03.2011\n", "P мин/сред/макс: 10/61.3/123.4\n",
                             "R мин/сред/макс: 25/30.2/35.5\n"})
        QVERIFY2(run.out.contains(QString::fromUtf8(line)), qPrintable(run.out));

    // An existing file is replaced only when asked to.
    const QByteArray archive = fileBytes(path);
    run = runLk7(QStringList{"receive"} + ports + QStringList{path});
    // The refusal comes before the instrument is contacted: exit code 1, no wait message, and the
    // file's bytes unchanged.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("файл уже существует")));
    QVERIFY(!run.err.contains(QStringLiteral("Ожидание готовности прибора")));
    QCOMPARE(fileBytes(path), archive);
    // Cut to 10 bytes, the file is no longer a readable archive, yet --force still replaces it
    // with a new one of three rows.
    QVERIFY(QFile::resize(path, 10));
    run = runLk7(QStringList{"receive", "--force"} + ports + QStringList{path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(dbfreadRows(path).size(), 3);

    QFile text(m_dir->filePath("text.db"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("не таблица\n");
    text.close();
    for (const char *command : {"info", "append"}) {
        run = runLk7({command, text.fileName()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(QStringLiteral("База данных повреждена !")));
        // The instrument is not asked for anything when the archive cannot take its tests.
        QVERIFY(!run.err.contains(QStringLiteral("Ожидание готовности прибора")));
    }
}

// Both commands find the name free before their receptions; only the first to create the file
// gets it, the other is refused instead of replacing it.
void TestDeviceArchive::twoReceptionsRaceForOneName()
{
    const QString image = m_dir->filePath("race.bin");
    QVERIFY(writeImageFile(image, deviceImageOf(firstDownload())));
    // Two simulators, each run with --pace, serve the same image file; each lk7 process gets one
    // of them.
    Simulator first({"--image", image, "--pace"});
    Simulator second({"--image", image, "--pace"});
    QVERIFY(first.start() && second.start());
    const QString path = m_dir->filePath("race.db");
    QProcess a, b;
    a.start(lk7Program(), {"receive", "--com1", first.device(), "--com2", Absent, path});
    b.start(lk7Program(), {"receive", "--com1", second.device(), "--com2", Absent, path});
    QVERIFY(a.waitForFinished(Guard) && b.waitForFinished(Guard));
    // Exactly one of the two exit codes may be 0.
    QCOMPARE(QList<int>({a.exitCode(), b.exitCode()}).count(0), 1);
    // The refused process is the one with a non-zero code, and its error text is checked.
    const QString refused = QString::fromUtf8((a.exitCode() ? a : b).readAllStandardError());
    QVERIFY2(refused.contains(QStringLiteral("уже существует")), qPrintable(refused));
    QCOMPARE(dbfreadRows(path).size(), 3);
    // No hidden *.tmp file may be left in the workspace, whichever process won.
    QVERIFY(QDir(m_dir->path()).entryList({"*.tmp"}, QDir::Hidden | QDir::Files).isEmpty());
}

void TestDeviceArchive::commandLineTellsBusyFromDamaged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("held by another program")
        << "locked" << QStringLiteral("занят другой программой");
    QTest::newRow("missing") << "missing" << QStringLiteral("не найден");
    QTest::newRow("damaged") << "damaged" << DamagedArchiveText;
}

void TestDeviceArchive::commandLineTellsBusyFromDamaged()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QString path = m_dir->filePath("missing.db");
    TDbf holder;
    if (kind == "locked") {
        path = makeTestArchive(m_dir->path(), "held.db", {{1, 5.0, 1.0, 1}});
        // holder keeps the archive open in this process until the test ends, while the lk7
        // processes try to use it.
        openTestArchive(holder, path);
    } else if (kind == "damaged") {
        path = makeTestArchive(m_dir->path(), "damaged.db", {{1, 5.0, 1.0, 1}});
        QFile file(path);
        // One byte at offset 8 of the file is overwritten with 0xFF.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(8) && file.write("\xFF", 1) == 1);
    }
    for (const char *command : {"info", "append"}) {
        const Lk7Run run = runLk7({command, path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(told), qPrintable(run.err));
        // Only the damaged case begins with DamagedArchiveText; a held or missing file must not be
        // reported as damaged.
        QCOMPARE(run.err.startsWith(DamagedArchiveText), kind == "damaged");
    }
}

void TestDeviceArchive::appendInTheWindow()
{
    QVERIFY(serve(deviceImageOf(firstDownload())));
    const QString path = m_dir->filePath("объект.db");
    StrictDialogs dialogs;
    dialogs.answer(path);
    dialogs.showNextWindow();
    Window w;
    w.trigger(w.form.N2);
    QCOMPARE(w.form.Dbf1->RecordCount(), 3);
    w.form.DBGridPro2->TitleClick(1, Qt::NoModifier); // sorted by date

    // The new simulator serves five records, and the first three are the same as before.
    QVERIFY(serve(deviceImageOf(secondDownload())));
    dialogs.clear();
    dialogs.showNextWindow();
    dialogs.answer(DialogService::Button::Ok);
    w.trigger(w.form.N4);
    // The open archive takes the download, and the operator hears how many tests came.
    QCOMPARE(dialogs.texts(), QStringList({QStringLiteral("Добавлено испытаний: 2.")}));
    QCOMPARE(dialogs.shown().at(0).dlgType, DialogService::DlgType::Information);
    QCOMPARE(Form2->result(), 1);
    QVERIFY(ArchiveOpen);
    // The title-click sort is gone after the append: no index is in force.
    QVERIFY(w.form.Dbf1->IndexName().isEmpty());
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet2);
    QCOMPARE(w.form.DBGridPro2->View()->model()->rowCount(), 5);
    // P over all five is 10, 123.4, 50.5, 200 and 30. That gives minimum 10, mean 413.9 / 5 ≈
    // 82.78 (shown as 82,8) and maximum 200.
    QCOMPARE(footer(*w.form.DBGridPro2, "P"), QStringLiteral("10/82,8/200"));
    QCOMPARE(footer(*w.form.DBGridPro2, "N"), QStringLiteral("5"));
    QString error;
    // The five rows follow the image's order, numbered 1 to 5, even though the grid was sorted by
    // date before.
    const QString mismatch = rowsMismatch(dbfreadRows(path, &error), secondDownload(), 0, 5, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));

    // Again: the instrument holds nothing newer now.
    const QByteArray archive = fileBytes(path);
    dialogs.clear();
    dialogs.showNextWindow();
    dialogs.answer(DialogService::Button::Ok);
    w.trigger(w.form.N4);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().at(0).kind, Kind::MessageDlg);
    QCOMPARE(dialogs.shown().at(0).dlgType, DialogService::DlgType::Information);
    QCOMPARE(dialogs.shown().at(0).text, NothingNewerText);
    QCOMPARE(w.form.DBGridPro2->View()->model()->rowCount(), 5);
    w.form.N7->trigger();
    // After the close the file is byte for byte what it was: a download with nothing newer writes
    // nothing.
    QCOMPARE(fileBytes(path), archive);
}

// An archive made from an instrument that stored 31 February can be appended to: the row takes
// no part in finding the latest test.
void TestDeviceArchive::appendPassesOverAnImpossibleDate()
{
    // A pull-off row with P 5, R 1 and N 1, in the field order makeArchive in the main window
    // tests uses; its date is made impossible below.
    TestRow impossible{1, 5.0, 1.0, 1};
    impossible.date = QStringLiteral("31.02.2011");
    const QString path = makeTestArchive(m_dir->path(), "a.db", {impossible});
    QVERIFY(serve(deviceImageOf(secondDownload())));
    StrictDialogs dialogs;
    dialogs.answer(path);
    dialogs.showNextWindow();
    dialogs.answer(DialogService::Button::Ok);
    Window w;
    w.trigger(w.form.N4); // no archive open: the open dialog first

    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(0).kind, Kind::OpenFile);
    // All five records are added, because with the only pull-off row undated nothing in the image
    // counts as already present.
    QCOMPARE(dialogs.shown().at(1).text, QStringLiteral("Добавлено испытаний: 5."));
    QVERIFY(ArchiveOpen);
    QCOMPARE(w.form.DBGridPro2->View()->model()->rowCount(), 6);
    w.form.N7->trigger();
    QString error;
    QJsonArray added = dbfreadRows(path, &error);
    // The first row is the one made above; the added rows are expected to be numbered 1 to 5
    // again.
    added.removeFirst();
    const QString mismatch = rowsMismatch(added, secondDownload(), 0, 5, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));

    // The command-line tool takes the archive as well, and finds nothing newer now.
    const QByteArray archive = fileBytes(path);
    // No port options are given: the tool finds the simulator through the variables serve set.
    const Lk7Run run = runLk7({"append", path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(NothingNewerText));
    QCOMPARE(fileBytes(path), archive);
}

void TestDeviceArchive::appendOnTheCommandLine_data()
{
    QTest::addColumn<bool>("fromFirstDownload"); // else an archive of adhesion rows only
    QTest::addColumn<int>("skipped");
    // skipped is how many image records the append must pass over; the rest of the five are added.
    QTest::newRow("same tests plus new ones") << true << 3;
    QTest::newRow("no pull-off rows: every record") << false << 0;
}

void TestDeviceArchive::appendOnTheCommandLine()
{
    QFETCH(bool, fromFirstDownload);
    QFETCH(int, skipped);
    const QString path = m_dir->filePath("объект.db");
    if (fromFirstDownload) {
        QVERIFY(serve(deviceImageOf(firstDownload())));
        QCOMPARE(runLk7({"receive", path}).exitCode, 0);
    } else {
        // Adhesion rows of a later date do not count: only pull-off rows hold the instrument's.
        TestRow adhesion{0, 1.0, 1.0, 1};
        adhesion.date = QStringLiteral("01.01.2020");
        // makeTestArchive writes into the workspace under path's file name, so the later commands
        // find the archive at path.
        makeTestArchive(m_dir->path(), QFileInfo(path).fileName(), {adhesion, adhesion});
    }
    QVERIFY(serve(deviceImageOf(secondDownload())));

    Lk7Run run = runLk7({"append", path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Пропущено записей: %1, добавлено строк: %2")
                                  .arg(skipped)
                                  .arg(5 - skipped)),
             qPrintable(run.out));
    QString error;
    const QJsonArray rows = dbfreadRows(path, &error);
    // The two adhesion rows made above come first in the file; only the rows after them come from
    // the instrument.
    const int before = fromFirstDownload ? 0 : 2;
    QJsonArray pullOff;
    for (int i = before; i < rows.size(); ++i)
        pullOff.append(rows[i]);
    const QString mismatch = rowsMismatch(pullOff, secondDownload(), 0, 5, 1);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + error));

    const QByteArray archive = fileBytes(path);
    // A second append of the same image finds nothing newer and leaves the file unchanged byte for
    // byte.
    run = runLk7({"append", path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(NothingNewerText));
    QCOMPARE(fileBytes(path), archive);
}

QTEST_MAIN(TestDeviceArchive)
#include "tst_devicearchive.moc"
