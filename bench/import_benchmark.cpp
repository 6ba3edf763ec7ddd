// Import benchmark: time and peak memory of reading a realistic 5001-cache Pocket Query and
// building its image (trekora-cli image, the path Download takes), next to gpsbabel reading
// the same file. Each run is a fresh child process; figures are medians.

#include "tests/pocketquery/pocketquerywriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDefaultRuns = 5;
constexpr int kBenchmarkCaches = 5001;
constexpr int kDescriptionLength = 2200;
constexpr int kLogsPerCache = 5;
constexpr int kLogLength = 300;

struct Measurement
{
    double seconds = 0.0;       // wall clock
    double cpuSeconds = 0.0;    // user and system
    long peakKilobytes = 0;
    bool succeeded = false;
};

// Runs a program with its output discarded and measures it from fork to exit.
Measurement measure(const QStringList &command)
{
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    Measurement result;
    // The child must not inherit unwritten output and print it again.
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return result;
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peakKilobytes = usage.ru_maxrss;
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Summary
{
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    long peakKilobytes = 0;
};

bool measureRuns(const char *label, const QStringList &command, int runs, Summary *summary)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::vector<long> peaks;
    for (int run = 0; run < runs; ++run) {
        const Measurement m = measure(command);
        if (!m.succeeded) {
            std::fprintf(stderr, "%s failed: %s\n", label, qPrintable(command.join(QLatin1Char(' '))));
            return false;
        }
        times.push_back(m.seconds);
        cpuTimes.push_back(m.cpuSeconds);
        peaks.push_back(m.peakKilobytes);
    }
    summary->seconds = median(times);
    summary->cpuSeconds = median(cpuTimes);
    summary->peakKilobytes = median(peaks);
    std::printf("%-24s median wall %6.3f s   cpu %6.3f s   peak memory %7.1f MiB   (%d runs)\n", label,
                summary->seconds, summary->cpuSeconds, summary->peakKilobytes / 1024.0, runs);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help"))) {
        std::printf("Usage: import_benchmark [RUNS] [--cli PATH] [--keep FILE.gpx]\n"
                    "Generates a 5001-cache Pocket Query and reports time and peak memory of\n"
                    "trekora-cli image and of gpsbabel (when installed) on it; medians of RUNS (default %d).\n"
                    "  --keep FILE.gpx   write the generated Pocket Query there and keep it\n",
                    kDefaultRuns);
        return 0;
    }
    int runs = kDefaultRuns;
    QString cliPath = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
    QTemporaryDir scratch;
    QString input = scratch.filePath(QStringLiteral("benchmark.gpx"));
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--cli") && i + 1 < arguments.size())
            cliPath = arguments[++i];
        else if (arguments[i] == QLatin1String("--keep") && i + 1 < arguments.size())
            input = arguments[++i];
        else if (arguments[i].toInt() > 0)
            runs = arguments[i].toInt();
    }
    if (!QFileInfo(cliPath).isExecutable()) {
        std::fprintf(stderr, "trekora-cli not found at %s (build the trekora-cli target)\n", qPrintable(cliPath));
        return 1;
    }

    PocketQueryOptions options;
    options.caches = kBenchmarkCaches;
    options.name = QStringLiteral("Benchmark query");
    options.descriptionLength = kDescriptionLength;
    options.logsPerCache = kLogsPerCache;
    options.logLength = kLogLength;
    if (!writePocketQuery(input, options)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
        return 1;
    }
    std::printf("Pocket Query: %d caches, %.1f MB\n", kBenchmarkCaches, QFileInfo(input).size() / 1e6);

    Summary ours;
    if (!measureRuns("trekora-cli image", {cliPath, QStringLiteral("image"), input, QStringLiteral("-o"),
                                           scratch.filePath(QStringLiteral("image.bin"))},
                     runs, &ours))
        return 1;

    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (gpsbabel.isEmpty()) {
        std::printf("gpsbabel is not installed: no comparison\n");
        return 0;
    }
    Summary theirs;
    if (!measureRuns("gpsbabel gpx -> unicsv", {gpsbabel, QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"),
                                                 input, QStringLiteral("-o"), QStringLiteral("unicsv"),
                                                 QStringLiteral("-F"), QStringLiteral("/dev/null")},
                     runs, &theirs))
        return 1;
    std::printf("ratio to gpsbabel: wall %.2f, cpu %.2f (target at most 0.50); peak memory %.2f (target at most 0.25)\n",
                ours.seconds / theirs.seconds, ours.cpuSeconds / theirs.cpuSeconds,
                double(ours.peakKilobytes) / double(theirs.peakKilobytes));
    return 0;
}
