// Import benchmark: time and peak memory of reading a Pocket Query and building its image
// (trekora-cli image, the path Download takes), next to a bare expat walk of the same file, the
// practical limit. Each run is a fresh child process; the two programs take turns, and the
// figures are medians. Three files, every time: a generated
// 5001-cache query with five logs per cache, one with long descriptions, and the largest fixture.

#include "tests/pocketquery/pocketquerywriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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

// Target of the import against the bare walk.
constexpr double kTargetToExpat = 1.5;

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

struct Program
{
    const char *label;
    QStringList command;   // %1 stands for the Pocket Query
    std::vector<Measurement> runs;

    double cpu() const { return median(collect(&Measurement::cpuSeconds)); }
    double wall() const { return median(collect(&Measurement::seconds)); }
    long peakKilobytes() const { return median(collect(&Measurement::peakKilobytes)); }

    template<typename T>
    std::vector<T> collect(T Measurement::*field) const
    {
        std::vector<T> values;
        for (const Measurement &run : runs)
            values.push_back(run.*field);
        return values;
    }
};

struct Input
{
    QString label;
    QString path;
};

bool writeGenerated(const QString &path, int descriptionLength, int logsPerCache, int logLength)
{
    PocketQueryOptions options;
    options.caches = kBenchmarkCaches;
    options.name = QStringLiteral("Benchmark query");
    options.descriptionLength = descriptionLength;
    options.logsPerCache = logsPerCache;
    options.logLength = logLength;
    return writePocketQuery(path, options);
}

QString largestFixture(const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.gpx")}, QDir::Files, QDir::Size);
    return files.isEmpty() ? QString() : files.first().filePath();
}

QStringList withInput(const QStringList &command, const QString &input)
{
    QStringList filled;
    for (const QString &part : command)
        filled << (part == QLatin1String("%1") ? input : part);
    return filled;
}

void printSummary(const Input &input, const std::vector<Program> &programs)
{
    std::printf("\n%s: %s, %.1f MB\n", qPrintable(input.label), qPrintable(QFileInfo(input.path).fileName()),
                QFileInfo(input.path).size() / 1e6);
    for (const Program &program : programs) {
        std::printf("  %-24s median cpu %6.3f s   wall %6.3f s   peak memory %7.1f MiB\n", program.label,
                    program.cpu(), program.wall(), program.peakKilobytes() / 1024.0);
    }
    const Program &ours = programs[0];
    for (size_t i = 1; i < programs.size(); ++i) {
        const Program &other = programs[i];
        std::printf("  import / %-15s cpu %.2f   wall %.2f   peak memory %.2f\n", other.label, ours.cpu() / other.cpu(),
                    ours.wall() / other.wall(), double(ours.peakKilobytes()) / double(other.peakKilobytes()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help"))) {
        std::printf("Usage: import_benchmark [RUNS] [--cli PATH] [--fixtures DIR]\n"
                    "Times trekora-cli image and a bare expat walk on three Pocket Queries, in turns;\n"
                    "medians of RUNS (default %d). Target: import cpu at most %.1f x the expat walk's.\n",
                    kDefaultRuns, kTargetToExpat);
        return 0;
    }
    int runs = kDefaultRuns;
    QString cliPath = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
    QString fixtures = QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery");
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--cli") && i + 1 < arguments.size())
            cliPath = arguments[++i];
        else if (arguments[i] == QLatin1String("--fixtures") && i + 1 < arguments.size())
            fixtures = arguments[++i];
        else if (arguments[i].toInt() > 0)
            runs = arguments[i].toInt();
    }
    const QString expatWalk = QStringLiteral(TREKORA_BINARY_DIR "/bench/expat_walk");
    for (const QString &program : {cliPath, expatWalk}) {
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "%s not found (build the trekora-cli and expat_walk targets)\n", qPrintable(program));
            return 1;
        }
    }

    QTemporaryDir scratch;
    std::vector<Input> inputs{{QStringLiteral("5001 caches, five logs each"), scratch.filePath(QStringLiteral("logs.gpx"))},
                              {QStringLiteral("5001 caches, long descriptions"),
                               scratch.filePath(QStringLiteral("descriptions.gpx"))}};
    if (!writeGenerated(inputs[0].path, 2200, 5, 300) || !writeGenerated(inputs[1].path, 12000, 1, 300)) {
        std::fprintf(stderr, "cannot write the generated Pocket Queries in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    const QString fixture = largestFixture(fixtures);
    if (fixture.isEmpty())
        std::printf("No fixtures in %s: the largest fixture is left out\n", qPrintable(fixtures));
    else
        inputs.push_back({QStringLiteral("largest fixture"), fixture});

    const QString image = scratch.filePath(QStringLiteral("image.bin"));
    const std::vector<Program> programTemplate{
        {"trekora-cli image", {cliPath, QStringLiteral("image"), QStringLiteral("%1"), QStringLiteral("-o"), image}, {}},
        {"expat walk", {expatWalk, QStringLiteral("%1")}, {}}};
    std::vector<std::vector<Program>> results(inputs.size(), programTemplate);

    // Turns: every program on every file once per round, so that a busy moment hits all alike.
    for (int run = 0; run < runs; ++run) {
        for (size_t file = 0; file < inputs.size(); ++file) {
            for (Program &program : results[file]) {
                const Measurement m = measure(withInput(program.command, inputs[file].path));
                if (!m.succeeded) {
                    std::fprintf(stderr, "%s failed on %s\n", program.label, qPrintable(inputs[file].path));
                    return 1;
                }
                program.runs.push_back(m);
            }
        }
    }

    std::printf("Medians of %d runs each. Target: import cpu at most %.1f x the expat walk's.\n", runs,
                kTargetToExpat);
    for (size_t file = 0; file < inputs.size(); ++file)
        printSummary(inputs[file], results[file]);
    return 0;
}
