// Reception of the largest memory image from lk7-sim paced at 115200 baud, run in this process:
// wall time against the wire time that the characters need at 11520 a second, and the CPU time
// the reception costs.
//
//   bench_receive [--records N] [--runs K]

#include "device/receive/headlessreception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>

namespace {

// At 115200 baud this is 10 bits on the wire per character, the rate the wire time below is
// measured against.
constexpr double CharactersPerSecond = 11520;
// 34 characters of identification, counted ahead of the image in each run's character total.
constexpr int IdentificationChars = 2 + 2 * 16;

// User plus system CPU time of this process only, so the time spent in the lk7-sim child is not
// counted; seconds and microseconds are summed apart and the microsecond sum is scaled, so it may
// run past a million without harm.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The integer after the option's name; a value that is not a number reads as 0.
int option(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int records = option(args, "--records", 492);
    const int runs = option(args, "--runs", 1);

    QProcess sim;
    // lk7-sim is expected to print the port it serves as its first line, which is read below.
    sim.start(QStringLiteral(LK7_SIM), {"--records", QString::number(records), "--pace"});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_receive: lk7-sim did not start\n");
        return 1;
    }
    // The reception finds its ports through these variables: the simulator's port as COM1, and a
    // path that does not exist as COM2.
    qputenv("LK7_COM1", sim.readLine().trimmed());
    qputenv("LK7_COM2", "/nonexistent/lk7-com2");

    bool metTargets = true;
    for (int run = 1; run <= runs; ++run) {
        // A fresh reception each run, timed from just before it starts to its outcome.
        HeadlessReception reception;
        QElapsedTimer clock;
        const double cpuBefore = cpuSeconds();
        clock.start();
        const ReceptionOutcome outcome = reception.run();
        const double wall = double(clock.nsecsElapsed()) * 1e-9;
        const double cpu = cpuSeconds() - cpuBefore;
        if (outcome.result != ReceptionResult::Ok) {
            std::fprintf(stderr, "bench_receive: reception failed: %s\n",
                         qPrintable(outcome.message.text));
            return 1;
        }
        const int decoded = int(outcome.image.size());
        // Two characters per decoded byte plus 36 more; 1000 bytes give 2036 characters, 2036 /
        // 11520 = 0.177 s of wire time.
        const qint64 chars = IdentificationChars + 2 + 2 * qint64(decoded);
        const double wire = double(chars) / CharactersPerSecond;
        const double ratio = wall / wire;
        const double cpuShare = 100 * cpu / wall;
        // Once one run misses a target the verdict stays missed.
        metTargets = metTargets && ratio <= 1.05 && cpuShare <= 5;
        std::printf("run %d: %d records, %d bytes, %lld characters\n", run, records, decoded,
                    static_cast<long long>(chars));
        std::printf("  wall time      %8.3f s\n", wall);
        std::printf("  wire time      %8.3f s  (%lld characters at 11520/s)\n", wire,
                    static_cast<long long>(chars));
        std::printf("  wall/wire      %8.3f    (target <= 1.05)\n", ratio);
        std::printf("  receiver CPU   %8.3f s  = %.2f %% of wall (target <= 5 %%)\n", cpu,
                    cpuShare);
    }
    std::printf("%s\n", metTargets ? "targets met" : "TARGETS MISSED");
    sim.terminate();
    sim.waitForFinished();
    return metTargets ? 0 : 1;
}
