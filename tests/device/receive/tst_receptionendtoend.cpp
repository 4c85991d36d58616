// The reception against lk7-sim on a real pseudo-terminal, through the real serial component:
// the dialog offscreen with scripted message boxes, and the command-line tool.

#include "tests/support/simulator.h"

#include "device/receive/receptionmessages.h"
#include "device/receive/tform2.h"
#include "platform/commport/portnames.h"
#include "platform/commport/tcommportdriver.h"
#include "platform/dialogs/scripteddialogservice.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Runs the reception end to end against the simulator on a pseudo-terminal, in two ways. One is
// TForm2 offscreen, with ScriptedDialogService recording each message instead of showing it. The
// other is lk7 receive-image as a child process. PortMap points COM1, COM2 and the system port
// list at simulator devices or at Absent, a path that does not exist. runDialog and runLk7 bound
// each run by Guard. The cases check what is received, which messages appear, how long the search
// waits on each port, and that a failed run leaves no output file or image.
const QString Absent = QStringLiteral("/nonexistent/lk7-port");
constexpr int Guard = 120000; // ms; ends a reception that hangs so the test fails, not blocks

// COM1, COM2 and the system's port list (none unless given) for one test.
struct PortMap
{
    // Sets the variables for the dialog in this process and for any lk7 started while the object
    // lives. The destructor sets them to empty strings, so the next test starts with no mapping.
    PortMap(const QString &com1, const QString &com2, const QString &systemPorts = {})
    {
        qputenv("LK7_COM1", com1.toLocal8Bit());
        qputenv("LK7_COM2", com2.toLocal8Bit());
        qputenv("LK7_PORTS", systemPorts.toLocal8Bit());
    }
    ~PortMap()
    {
        qputenv("LK7_COM1", "");
        qputenv("LK7_COM2", "");
        qputenv("LK7_PORTS", "");
    }
};

// lk7 run to its end; false when it did not end within the guard time.
struct Lk7Run
{
    bool ended = false;
    // Stays -1 when lk7 was killed or crashed, since only a normal exit supplies a code.
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString out, err;
};

// Starts lk7 with the given arguments, waits up to Guard for it to end and kills it otherwise.
// Output is read after the end, so out and err hold everything it wrote.
Lk7Run runLk7(QProcess &lk7, const QStringList &arguments)
{
    Lk7Run run;
    QElapsedTimer clock;
    clock.start();
    lk7.start(lk7Program(), arguments);
    run.ended = lk7.waitForFinished(Guard);
    // Taken before any kill, so elapsedMs is the time lk7 ran on its own.
    run.elapsedMs = clock.elapsed();
    if (!run.ended)
        lk7.kill();
    run.exitCode = lk7.exitStatus() == QProcess::NormalExit ? lk7.exitCode() : -1;
    run.out = QString::fromUtf8(lk7.readAllStandardOutput());
    run.err = QString::fromUtf8(lk7.readAllStandardError());
    return run;
}

// Runs the dialog modally. After guardMs the single-shot timer calls Button1Click, so a hung
// reception ends with a result instead of blocking the test. The tests expect 1 from exec for a
// received image and 2 for a cancel or a refusal.
int runDialog(TForm2 &form, int guardMs = Guard)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &form, &TForm2::Button1Click);
    guard.start(guardMs);
    return form.exec();
}

// Adds this process's user and system CPU time in seconds. For example, 0 s 300000 µs of user time
// and 0 s 150000 µs of system time give 0.45.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class TestReceptionEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void dialogReceivesImage_data();
    void dialogReceivesImage();
    void dialogCancelInDataPhaseLeavesImage();
    void dialogRefusesWrongDevice();
    void dialogEndsWhenPortHangsUp();
    void commandLineReceivesImage_data();
    void commandLineReceivesImage();
    void commandLineRefusals_data();
    void commandLineRefusals();
    void commandLineReportsNoDevice();
    void commandLineEndsOnLostOrSilentLine_data();
    void commandLineEndsOnLostOrSilentLine();
    void deviceFoundOnCom2AfterTimeout_data();
    void deviceFoundOnCom2AfterTimeout();
    void noDeviceReportedAfterBothTimeouts();
    void dialogFindsInstrumentOnThirdPort();
    void commandLineSearch_data();
    void commandLineSearch();
    void commandLineNamesWhyPortFailed_data();
    void commandLineNamesWhyPortFailed();
    void dialogHasFixedSizeAndNoWindowButtons();
    void simulatorStaysWhenAskedTo_data();
    void simulatorStaysWhenAskedTo();

private:
    // Made once for the whole test object, so its files outlive each test function; init only
    // checks that it exists.
    QTemporaryDir m_dir;
};

// Runs before every test and fails it if the shared directory could not be made.
void TestReceptionEndToEnd::init()
{
    QVERIFY(m_dir.isValid());
}

void TestReceptionEndToEnd::dialogReceivesImage_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("options");
    // --chunk and --gap give the split writes the first row is named for; --pace gives the 115200
    // baud pacing of the second.
    QTest::newRow("3 records, split writes") << 3 << QStringList{"--chunk", "100", "--gap", "60"};
    QTest::newRow("492 records at 115200 baud") << 492 << QStringList{"--pace"};
}

void TestReceptionEndToEnd::dialogReceivesImage()
{
    QFETCH(int, records);
    QFETCH(QStringList, options);
    const QString imageFile = m_dir.filePath("image.bin");
    // writeTestImage returns the bytes it wrote, which the received image must equal at the end.
    const QByteArray image = writeTestImage(imageFile, records, 7);
    Simulator sim(QStringList{"--image", imageFile} + options);
    QVERIFY(sim.start());
    PortMap ports(sim.device(), Absent);
    ScriptedDialogService dialogs;

    TForm2 form;
    QVERIFY(form.CheckBox1->isHidden());
    // 1 is the dialog's result when the image came in; any message on the way would have been
    // recorded by dialogs.
    QCOMPARE(runDialog(form), 1);
    QVERIFY(dialogs.shown().isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Прием данных"));
    QCOMPARE(form.StaticText2->text(), QStringLiteral("Идет прием информации ..."));
    QCOMPARE(form.StaticText5->text(), QStringLiteral("Ortan - LK7"));
    QCOMPARE(form.StaticText1->text(), QStringLiteral("200100001"));
    QCOMPARE(form.StaticText7->text(), QString::number(records));
    QCOMPARE(form.ProgressBar1->value(), 100);
    QVERIFY(!form.CommPortDriver1->isOpen());
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(int(form.outcome().result), int(ReceptionResult::Ok));
    // With no --type-code the simulator reports 80; the refusal test sets 81, and the dialog
    // refuses that.
    QCOMPARE(int(form.outcome().typeCode.value_or(0)), 80);
    QCOMPARE(form.outcome().image, image);
}

void TestReceptionEndToEnd::dialogCancelInDataPhaseLeavesImage()
{
    Simulator sim({"--records", "492", "--pace"});
    QVERIFY(sim.start());
    PortMap ports(sim.device(), Absent);
    ScriptedDialogService dialogs;
    TForm2 form;
    QTimer watch;
    // Polls every 20 ms and presses Button1 once the bar reaches 10, a point inside the data
    // phase.
    connect(&watch, &QTimer::timeout, &form, [&] {
        if (form.ProgressBar1->value() >= 10)
            form.Button1->click();
    });
    watch.start(20);
    QCOMPARE(runDialog(form), 2);
    QVERIFY(dialogs.shown().isEmpty());
    // A cancel resets the bar and leaves the image empty, while the type code read during
    // identification stays.
    QCOMPARE(form.ProgressBar1->value(), 0);
    QVERIFY(!form.CommPortDriver1->isOpen());
    QCOMPARE(int(form.outcome().typeCode.value_or(0)), 80);
    QVERIFY(form.outcome().image.isEmpty());
}

void TestReceptionEndToEnd::dialogRefusesWrongDevice()
{
    Simulator sim({"--type-code", "81"});
    QVERIFY(sim.start());
    PortMap ports(sim.device(), Absent);
    ScriptedDialogService dialogs;
    TForm2 form;
    bool portOpenAtMessage = true;
    // Runs when the message is shown, so it records whether the port was still open at that
    // moment; the test requires it to be closed first.
    dialogs.onShow([&](const ScriptedDialogService::Shown &) {
        portOpenAtMessage = form.CommPortDriver1->isOpen();
    });
    QCOMPARE(runDialog(form), 2);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().kind, ScriptedDialogService::Kind::MessageDlg);
    QCOMPARE(dialogs.shown().first().dlgType, DialogService::DlgType::Error);
    QCOMPARE(dialogs.shown().first().text, QStringLiteral("Вы подключили не тот прибор !"));
    QVERIFY(!portOpenAtMessage);
    QCOMPARE(int(form.outcome().typeCode.value_or(0)), 81);
    QVERIFY(form.outcome().image.isEmpty());
}

// The adapter goes away in the middle of the data frame: the dialog says so at once, without
// spinning on the dead port, and leaves the image alone.
void TestReceptionEndToEnd::dialogEndsWhenPortHangsUp()
{
    Simulator sim({"--records", "492", "--hang-up-after", "3000"});
    QVERIFY(sim.start());
    PortMap ports(sim.device(), Absent);
    ScriptedDialogService dialogs;
    TForm2 form;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    // Uses a 5000 ms guard instead of Guard's two minutes, so a dialog stuck on the dead port ends
    // the test quickly.
    QCOMPARE(runDialog(form, 5000), 2);
    const double cpu = cpuSeconds() - cpuBefore;
    // The simulator hangs up 0.2 s after its last character.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    // Less than 0.5 s of CPU over the whole run shows the dialog waited rather than looped on the
    // dead port.
    QVERIFY2(cpu < 0.5, qPrintable(QString::number(cpu)));
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().dlgType, DialogService::DlgType::Error);
    // ReceptionText::PortLost is also the text the command line is expected to print for a
    // hang-up.
    QCOMPARE(dialogs.shown().first().text, ReceptionText::PortLost);
    QVERIFY(!form.CommPortDriver1->isOpen());
    QVERIFY(form.outcome().image.isEmpty());
}

void TestReceptionEndToEnd::commandLineReceivesImage_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("3 records at 115200 baud, restarts")
        << 3 << QStringList{"--pace", "--restart-ident", "2", "--restart-data", "1"};
    QTest::newRow("492 records, full input buffers") << 492 << QStringList{};
}

void TestReceptionEndToEnd::commandLineReceivesImage()
{
    QFETCH(int, records);
    QFETCH(QStringList, options);
    const QString imageFile = m_dir.filePath("image.bin");
    const QByteArray image = writeTestImage(imageFile, records, 11);
    Simulator sim(QStringList{"--image", imageFile} + options);
    QVERIFY(sim.start());

    const QString out = m_dir.filePath("received.bin");
    QProcess lk7;
    // COM1 is the simulator and COM2 a missing path; the output file is the last argument.
    lk7.start(lk7Program(), {"receive-image", "--com1", sim.device(), "--com2", Absent, out});
    QVERIFY(lk7.waitForFinished(Guard));
    const QString stdOut = QString::fromUtf8(lk7.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(lk7.readAllStandardError());
    // stderr goes into the failure message, so a failed run shows why.
    QVERIFY2(lk7.exitStatus() == QProcess::NormalExit && lk7.exitCode() == 0, qPrintable(stdErr));
    QVERIFY(stdOut.contains(QStringLiteral("Тип прибора: Ortan - LK7\n")));
    QVERIFY(stdOut.contains(QStringLiteral("Версия ПО: 200100001\n")));
    QVERIFY(stdOut.contains(QStringLiteral("Количество записей: %1\n").arg(records)));
    // Not a terminal: a line of its own for each step shown, never a line redrawn in place.
    QVERIFY(stdErr.contains(QStringLiteral("Прием: 100 %\n")));
    QVERIFY(!stdErr.contains(QLatin1Char('\r')));
    // Allows at most 11 progress lines, as many as a line at each of 0 %, 10 %, … 100 % would
    // make.
    QVERIFY(stdErr.count(QStringLiteral("Прием:")) <= 11);
    QFile received(out);
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), image);
}

void TestReceptionEndToEnd::commandLineRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong device") << QStringList{"--type-code", "81"}
                                  << QStringLiteral("Вы подключили не тот прибор !");
    QTest::newRow("no records") << QStringList{"--malformed", "zero-count"}
                                << QStringLiteral("Нет данных для передачи!");
    QTest::newRow("odd frame") << QStringList{"--malformed", "odd"} << ReceptionText::OddLength;
    QTest::newRow("empty frame") << QStringList{"--malformed", "empty"}
                                 << ReceptionText::EmptyFrame;
    QTest::newRow("P without S") << QStringList{"--malformed", "no-start"}
                                 << ReceptionText::EndWithoutStart;
    QTest::newRow("bad character")
        << QStringList{"--malformed", "bad-char"} << ReceptionText::BadCharacter.arg("41");
    // The oversize case needs the long 492-record image; the other refusals run without --records.
    QTest::newRow("oversize frame")
        << QStringList{"--records", "492", "--malformed", "oversize"} << ReceptionText::Oversize;
    QTest::newRow("bad identification")
        << QStringList{"--ident-malformed", "bad-char"} << ReceptionText::BadCharacter.arg("41");
}

void TestReceptionEndToEnd::commandLineRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Simulator sim(options);
    QVERIFY(sim.start());
    const QString out = m_dir.filePath("refused.bin");
    QProcess lk7;
    lk7.start(lk7Program(), {"receive-image", "--com1", sim.device(), "--com2", Absent, out});
    QVERIFY(lk7.waitForFinished(Guard));
    QCOMPARE(lk7.exitStatus(), QProcess::NormalExit);
    // Every refusal ends normally with a nonzero code, its text on stderr and no output file
    // written.
    QVERIFY(lk7.exitCode() != 0);
    QVERIFY(QString::fromUtf8(lk7.readAllStandardError()).contains(message));
    QVERIFY(!QFile::exists(out));
}

void TestReceptionEndToEnd::commandLineReportsNoDevice()
{
    const QString out = m_dir.filePath("none.bin");
    QProcess lk7;
    // Two different missing paths mean neither COM port opens, so exit code 1 and the no-device
    // text must follow.
    lk7.start(lk7Program(), {"receive-image", "--com1", Absent, "--com2", Absent + "2", out});
    QVERIFY(lk7.waitForFinished(Guard));
    QCOMPARE(lk7.exitCode(), 1);
    QVERIFY(QString::fromUtf8(lk7.readAllStandardError())
                .contains(QStringLiteral("Прибор не обнаружен! Проверте правильность подключения "
                                         "согласно инструкции!")));
    QVERIFY(!QFile::exists(out));
}

void TestReceptionEndToEnd::commandLineEndsOnLostOrSilentLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("withinMs");
    QTest::newRow("port hangs up mid-frame") << QStringList{"--hang-up-after", "3000"}
                                             << QStringList{} << ReceptionText::PortLost << 1500;
    // --timeout 1 goes to lk7 and reappears as the argument of the Silent text; the run must end
    // within 2500 ms.
    QTest::newRow("line silent mid-frame")
        << QStringList{"--stall-after", "3000"} << QStringList{"--timeout", "1"}
        << ReceptionText::Silent.arg(1) << 2500;
}

void TestReceptionEndToEnd::commandLineEndsOnLostOrSilentLine()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(int, withinMs);
    Simulator sim(QStringList{"--records", "492"} + options);
    QVERIFY(sim.start());
    const QString out = m_dir.filePath("cut.bin");
    QProcess lk7;
    QElapsedTimer clock;
    clock.start();
    lk7.start(lk7Program(), QStringList{"receive-image", "--com1", sim.device(), "--com2", Absent} +
                                arguments + QStringList{out});
    // Waits 10 s instead of Guard, since both cases must end well within that; a run past it is
    // killed and fails on ended.
    const bool ended = lk7.waitForFinished(10000);
    const qint64 elapsed = clock.elapsed();
    if (!ended)
        lk7.kill();
    QVERIFY2(ended && elapsed < withinMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(lk7.exitCode(), 1);
    QVERIFY(QString::fromUtf8(lk7.readAllStandardError()).contains(message));
    QVERIFY(!QFile::exists(out));
}

void TestReceptionEndToEnd::deviceFoundOnCom2AfterTimeout_data()
{
    QTest::addColumn<bool>("silentCom1");
    QTest::newRow("nothing on COM1") << false;
    QTest::newRow("silent device on COM1") << true;
}

void TestReceptionEndToEnd::deviceFoundOnCom2AfterTimeout()
{
    // The silent simulator starts only when COM1 is to hold a silent device; otherwise COM1 maps
    // to Absent.
    QFETCH(bool, silentCom1);
    Simulator silent({"--silent"});
    if (silentCom1)
        QVERIFY(silent.start());
    Simulator sim({"--records", "3"});
    QVERIFY(sim.start());
    PortMap ports(silentCom1 ? silent.device() : Absent, sim.device());
    ScriptedDialogService dialogs;

    TForm2 form;
    QElapsedTimer clock;
    qint64 identifiedAt = -1;
    QTimer watch;
    // Every 5 ms, notes the first moment the type name appears, which marks identification on
    // COM2.
    connect(&watch, &QTimer::timeout, &form, [&] {
        if (identifiedAt < 0 && !form.StaticText5->text().isEmpty())
            identifiedAt = clock.elapsed();
    });
    watch.start(5);
    clock.start();
    QCOMPARE(runDialog(form), 1);
    QVERIFY(dialogs.shown().isEmpty());
    // The search waits 3000 ms on COM1; the answer takes at most a poll or two after that.
    QVERIFY2(identifiedAt >= 2950 && identifiedAt < 5000,
             qPrintable(QString::number(identifiedAt)));
    // Once the instrument is found there, the driver keeps the COM2 name rather than the
    // simulator's device path.
    QCOMPARE(form.CommPortDriver1->portName(), Com2PortName);
}

void TestReceptionEndToEnd::noDeviceReportedAfterBothTimeouts()
{
    // Both COM ports are missing and there are no system ports, so the search waits on each port
    // and then reports.
    PortMap ports(Absent, Absent + "2");
    ScriptedDialogService dialogs;
    TForm2 form;
    QElapsedTimer clock;
    qint64 shownAt = -1;
    QString portAtMessage;
    dialogs.onShow([&](const ScriptedDialogService::Shown &) {
        shownAt = clock.elapsed();
        portAtMessage = form.CommPortDriver1->portName();
    });
    clock.start();
    QCOMPARE(runDialog(form), 2);
    // Two 3000 ms waits put the message at about 6000 ms; the lower bound of 5950 leaves 50 ms of
    // slack.
    QVERIFY2(shownAt >= 5950 && shownAt < 8500, qPrintable(QString::number(shownAt)));
    QCOMPARE(dialogs.shown().size(), 1);
    const ScriptedDialogService::Shown &box = dialogs.shown().first();
    QCOMPARE(box.kind, ScriptedDialogService::Kind::MessageBox);
    // The message lists each port tried as its device with its COM name and the reason, then says
    // where the port can be chosen.
    QCOMPARE(box.text, "Прибор не обнаружен! Проверте правильность подключения согласно "
                       "инструкции!\n\nПроверенные порты:\n" +
                           Absent + " (COM1) — порт отсутствует\n" + Absent +
                           "2 (COM2) — порт отсутствует\n\n"
                           "Порт прибора можно выбрать в меню «Сервис» → «Порт прибора…».");
    QCOMPARE(box.caption, QStringLiteral("Ошибка"));
    QCOMPARE(box.icon, DialogService::Icon::Error);
    QCOMPARE(box.buttons, DialogService::Buttons::Ok);
    // The driver holds the \\.\COM1 name both when the message shows and after the dialog ends,
    // although COM2 was the last port tried.
    QCOMPARE(portAtMessage, QStringLiteral("\\\\.\\COM1"));
    QCOMPARE(form.CommPortDriver1->portName(), QStringLiteral("\\\\.\\COM1"));
    QCOMPARE(form.ProgressBar1->value(), 0);
    QVERIFY(!form.Timer1->isActive());
    // No type code: nothing was identified.
    QVERIFY(!form.outcome().typeCode);
    QVERIFY(form.outcome().image.isEmpty());
}

// "Автоматически": nothing on COM1, a silent line on COM2, the instrument on the one port the
// system lists. The status line names each port in turn; the port found is shown.
void TestReceptionEndToEnd::dialogFindsInstrumentOnThirdPort()
{
    Simulator silent({"--silent"});
    QVERIFY(silent.start());
    Simulator sim({"--records", "3"});
    QVERIFY(sim.start());
    // The third argument is the system list, holding only the simulator, so the simulator is the
    // third port tried.
    PortMap ports(Absent, silent.device(), sim.device());
    ScriptedDialogService dialogs;
    TForm2 form;
    QStringList statuses;
    QTimer watch;
    // Records each new status text once, giving the order in which the status line named the
    // ports.
    connect(&watch, &QTimer::timeout, &form, [&] {
        const QString status = form.StaticText2->text();
        if (statuses.isEmpty() || statuses.last() != status)
            statuses.append(status);
    });
    watch.start(5);
    QCOMPARE(runDialog(form), 1);
    QVERIFY(dialogs.shown().isEmpty());
    const QString waiting = QStringLiteral("Ожидание готовности прибора на порту %1 ...");
    // COM ports carry their COM name in the status, while the listed port shows only its device.
    QCOMPARE(statuses.mid(0, 3),
             (QStringList{waiting.arg(Absent + " (COM1)"), waiting.arg(silent.device() + " (COM2)"),
                          waiting.arg(sim.device())}));
    QCOMPARE(form.StaticText8->text(), sim.device());
    QCOMPARE(form.outcome().port, sim.device());
    // For 3 records the memory image is 2 + 3 × 133 = 401 bytes.
    QCOMPARE(form.outcome().memory().image.size(), 2 + 3 * 133);
}

void TestReceptionEndToEnd::commandLineSearch_data()
{
    QTest::addColumn<QStringList>("arguments"); // SIM stands for the simulator's device
    QTest::addColumn<bool>("listed");           // the system lists the simulator's port
    QTest::addColumn<int>("portsTried");
    // Only the chosen port is tried, even though the system does not list it.
    QTest::newRow("--port: that port alone") << QStringList{"--port", "SIM"} << false << 1;
    QTest::newRow("automatic: third of three ports")
        << QStringList{"--com1", Absent, "--com2", Absent + "2"} << true << 3;
}

void TestReceptionEndToEnd::commandLineSearch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, listed);
    QFETCH(int, portsTried);
    Simulator sim({"--records", "2"});
    QVERIFY(sim.start());
    // Replaces only an argument that is exactly SIM with the device; the anchors leave every other
    // argument alone.
    arguments.replaceInStrings(QRegularExpression("^SIM$"), sim.device());
    PortMap ports(Absent, Absent + "2", listed ? sim.device() : QString());
    const QString out = m_dir.filePath("found.bin");
    QProcess lk7;
    const Lk7Run run = runLk7(lk7, QStringList{"receive-image"} + arguments + QStringList{out});
    QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.err));
    // Each port tried prints one waiting line. The timing check then needs, for 3 ports, at least
    // 2 × 2950 = 5900 ms and under 3 × 3000 + 2000 = 11000 ms; for one port it needs under 5000
    // ms.
    QCOMPARE(run.err.count(QStringLiteral("Ожидание готовности прибора на порту")), portsTried);
    QVERIFY(run.err.contains(QStringLiteral("Прибор найден на порту %1\n").arg(sim.device())));
    // 3000 ms for each port that did not answer.
    QVERIFY2(run.elapsedMs >= (portsTried - 1) * 2950 && run.elapsedMs < portsTried * 3000 + 2000,
             qPrintable(QString::number(run.elapsedMs)));
    QVERIFY(QFile::exists(out));
}

void TestReceptionEndToEnd::commandLineNamesWhyPortFailed_data()
{
    QTest::addColumn<bool>("busy"); // else: no permission
    QTest::addColumn<QString>("reason");
    QTest::newRow("held by another program")
        << true << QStringLiteral("порт занят другой программой");
    QTest::newRow("no permission")
        << false
        << QStringLiteral("нет прав доступа к порту: добавьте "
                          "пользователя в группу dialout и войдите снова");
}

// A real pseudo-terminal that lk7 cannot open. Busy: this process holds it, lock and all. No
// permission: its mode keeps others out, and lk7 runs as another user; root passes every
// permission check, so as root lk7 runs as nobody.
void TestReceptionEndToEnd::commandLineNamesWhyPortFailed()
{
    QFETCH(bool, busy);
    QFETCH(QString, reason);
    Simulator sim({"--records", "2"});
    QVERIFY(sim.start());
    // Made in both cases but opened only when busy, which holds the port in this process.
    QSerialPort holder(sim.device());
    QTemporaryDir outDir;
    QVERIFY(outDir.isValid());
    QProcess lk7;
    if (busy) {
        QVERIFY(holder.open(QIODevice::ReadWrite));
    } else {
        const bool root = ::geteuid() == 0;
        // For a non-root user the device gets no permission bits at all. As root it gets owner
        // read and write only, which shuts out the user lk7 will run as.
        QVERIFY(QFile::setPermissions(sim.device(), root ? QFile::ReadOwner | QFile::WriteOwner
                                                         : QFileDevice::Permissions()));
        QVERIFY(QFile::setPermissions(outDir.path(), QFileDevice::Permissions(0x7777)));
        if (root)
            lk7.setChildProcessModifier([] {
                // Drops groups, then group, then user, in that order, because setgroups and setgid
                // would fail once setuid has dropped root. Any failure exits with 126.
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(126);
                // A changed user leaves the process undumpable, which keeps the leak checker of
                // a sanitized build from inspecting it.
                ::prctl(PR_SET_DUMPABLE, 1);
            });
    }
    const Lk7Run run =
        runLk7(lk7, {"receive-image", "--port", sim.device(), outDir.filePath("refused.bin")});
    // Exit code 126 from the modifier, or lk7 failing to start, means this machine cannot run lk7
    // as another user.
    if (run.exitCode == 126 || lk7.error() == QProcess::FailedToStart)
        QSKIP("lk7 cannot be run as another user here");
    QVERIFY(run.ended);
    QCOMPARE(run.exitCode, 1);
    // The message names the device, a dash and the reason from the data row.
    QVERIFY2(run.err.contains(sim.device() + " — " + reason + "\n"), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral(
        "Порт прибора можно указать: --port УСТРОЙСТВО (порты системы: lk7 ports).")));
}

void TestReceptionEndToEnd::dialogHasFixedSizeAndNoWindowButtons()
{
    TForm2 form;
    // Equal minimum and maximum sizes fix the dialog's size.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags buttons =
        Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    QVERIFY(!(form.windowFlags() & buttons));
    // CustomizeWindowHint without any of the button hints leaves the title bar with no close,
    // minimize or maximize buttons.
    QVERIFY(form.windowFlags() & Qt::CustomizeWindowHint);
}

void TestReceptionEndToEnd::simulatorStaysWhenAskedTo_data()
{
    QTest::addColumn<bool>("stay");
    QTest::newRow("--stay") << true;
    QTest::newRow("plain") << false;
}

// Started in the background by a shell that then ends: with --stay it serves on, without it ends
// with its starter.
void TestReceptionEndToEnd::simulatorStaysWhenAskedTo()
{
    QFETCH(bool, stay);
    const QString out = m_dir.filePath("sim.txt");
    QProcess shell;
    // The shell starts the simulator in the background with its output in the file, prints the
    // simulator's pid from $!, sleeps 0.5 s and ends. That leaves the simulator without its
    // starter.
    shell.start("/bin/sh", {"-c", QStringLiteral("\"%1\" %2 > \"%3\" 2>&1 & echo $!; sleep 0.5")
                                      .arg(simulatorProgram(), stay ? "--stay" : "", out)});
    QVERIFY(shell.waitForFinished(5000));
    // toInt gives 0 for output that is not a number, which fails the next check.
    const pid_t pid = pid_t(shell.readAllStandardOutput().trimmed().toInt());
    QVERIFY(pid > 0);
    // Waits another 500 ms so that a simulator without --stay has time to end.
    QTest::qWait(500);
    // Running, not merely waiting to be reaped (a zombie still answers kill 0).
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // In /proc/<pid>/stat the state follows the command name in parentheses, and ') Z ' marks a
    // zombie. A file that cannot be opened counts as not alive.
    const bool alive = stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
    if (alive) {
        QFile path(out);
        QVERIFY(path.open(QIODevice::ReadOnly));
        // A simulator that stayed has written a path as its first line, and that path must exist;
        // the simulator is then sent SIGTERM so it does not outlive the test.
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path.readLine().trimmed())));
        ::kill(pid, SIGTERM);
    }
    QCOMPARE(alive, stay);
}

QTEST_MAIN(TestReceptionEndToEnd)
#include "tst_receptionendtoend.moc"
