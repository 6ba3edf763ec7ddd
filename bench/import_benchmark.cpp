// Import benchmark: time and peak memory of reading a Pocket Query and building its image
// (trekora-cli image, the path Download takes), next to a bare expat walk of the same file, the
// practical limit. Each run is a fresh child process; the two programs take turns, and the
// figures are medians. Three files, every time: a generated 5001-cache query of 33 MB with five
// logs per cache, one of 100 MB with long descriptions, and the largest fixture. Times vary with
// the machine's load, so the instructions of one run of each program on each file are counted
// too, with callgrind when valgrind is there. Then the hostile files of the tests, and a few
// larger ones, each imported once: time and peak memory, against the bound of 2 s or 1.5 times
// the bare walk of the same bytes, whichever is larger.

#include "pocketquery/zippedquery.h"
#include "tests/pocketquery/markupbuilder.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/pocketquery/zipwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

// Targets: the import against the bare walk, and the whole process's peak memory.
constexpr double kTargetToExpat = 1.2;
constexpr double kTargetInstructionsToExpat = 1.10;
constexpr double kTargetValidMiB = 24.0;
constexpr double kTargetHostileMiB = 48.0;
constexpr double kTargetHostileSeconds = 2.0;
constexpr double kTargetHostileToExpat = 1.5;

struct Measurement
{
    double seconds = 0.0;      // wall clock
    double cpuSeconds = 0.0;   // user and system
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

// The instructions one run of a program executes, counted by callgrind; 0 when valgrind is
// missing or the run failed.
qint64 instructions(const QString &valgrind, const QStringList &command)
{
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    run.start(valgrind, QStringList{QStringLiteral("--tool=callgrind"),
                                    QStringLiteral("--callgrind-out-file=/dev/null")}
                            + command);
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return 0;
    // "==1234== Collected : 1234567"
    static const QRegularExpression collected(QStringLiteral("Collected : (\\d+)"));
    const QRegularExpressionMatch match =
        collected.match(QString::fromLocal8Bit(run.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

template <typename T> T median(std::vector<T> values)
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

    template <typename T> std::vector<T> collect(T Measurement::*field) const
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
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.gpx")}, QDir::Files, QDir::Size);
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
    std::printf("\n%s: %s, %.1f MB\n", qPrintable(input.label),
                qPrintable(QFileInfo(input.path).fileName()), QFileInfo(input.path).size() / 1e6);
    for (const Program &program : programs) {
        std::printf("  %-24s median cpu %6.3f s   wall %6.3f s   peak memory %7.1f MiB\n",
                    program.label, program.cpu(), program.wall(), program.peakKilobytes() / 1024.0);
    }
    const Program &ours = programs[0];
    for (size_t i = 1; i < programs.size(); ++i) {
        const Program &other = programs[i];
        std::printf("  import / %-15s cpu %.2f   wall %.2f   peak memory %.2f\n", other.label,
                    ours.cpu() / other.cpu(), ours.wall() / other.wall(),
                    double(ours.peakKilobytes()) / double(other.peakKilobytes()));
    }
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// Files no geocaching site would send: each must end at a bound, or as plain XML, soon and small.
std::vector<Input> writeHostileFiles(const QTemporaryDir &scratch)
{
    std::vector<std::pair<QString, QByteArray>> files;
    constexpr int kMiB = 1024 * 1024;
    files.push_back({QStringLiteral("100,000 unclosed elements"), repeated("<a>", 100000)});
    files.push_back(
        {QStringLiteral("3,000 prefixed attributes"),
         "<gpx xmlns:g=\"urn:g\"><desc" + numbered(" g:a", "=\"1\"", 3000) + "/></gpx>"});
    files.push_back(
        {QStringLiteral("30,000 attribute lists"),
         "<!DOCTYPE gpx [" + numbered("<!ATTLIST gpx a", " CDATA #IMPLIED>", 30000) + "]><gpx/>"});
    files.push_back({QStringLiteral("3 million distinct element names"),
                     "<gpx>" + numbered("<n", "/>", 3000000) + "</gpx>"});
    files.push_back({QStringLiteral("attribute value of 20 MiB"),
                     "<gpx a=\"" + QByteArray(20 * kMiB, 'x') + "\"/>"});
    files.push_back({QStringLiteral("comment of 20 MiB"),
                     "<gpx><!--" + QByteArray(20 * kMiB, 'x') + "--></gpx>"});
    files.push_back({QStringLiteral("10,000 references to a 4,000-character entity"),
                     "<!DOCTYPE gpx [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><gpx><name>"
                         + repeated("&e;", 10000) + "</name></gpx>"});
    QByteArray laughs = "<!ENTITY l0 \"lol\">";
    for (int level = 1; level <= 9; ++level)
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \""
                  + repeated("&l" + QByteArray::number(level - 1) + ";", 10) + "\">";
    files.push_back({QStringLiteral("billion laughs"),
                     "<!DOCTYPE gpx [" + laughs + "]><gpx><name>&l9;</name></gpx>"});
    // 255 namespaces in effect, and elements with 250 prefixed attributes each, 100 MB in all.
    QByteArray prefixes;
    for (int i = 0; i < 255; ++i)
        prefixes += " xmlns:p" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
    QByteArray element = "<e";
    for (int i = 0; i < 250; ++i)
        element += " p" + QByteArray::number(i) + ":a=\"1\"";
    element += "/>";
    files.push_back(
        {QStringLiteral("255 namespaces, 250 prefixed attributes per element, 100 MB"),
         "<gpx" + prefixes + ">" + repeated(element, int(100e6 / element.size())) + "</gpx>"});

    // The longest namespace name the reader takes, in every element name of 100 MB.
    const QByteArray longNamespace = "urn:" + QByteArray(252, 'n');
    files.push_back({QStringLiteral("a 256-character namespace in each of 100 MB of elements"),
                     "<gpx xmlns:p=\"" + longNamespace + "\">" + repeated("<p:e/>", int(100e6 / 6))
                         + "</gpx>"});
    files.push_back({QStringLiteral("one prefixed attribute in each of 100 MB of elements"),
                     "<gpx xmlns:p=\"" + longNamespace + "\">"
                         + repeated("<e p:a=\"1\"/>", int(100e6 / 12)) + "</gpx>"});

    std::vector<Input> inputs;
    for (const auto &[label, bytes] : files) {
        const QString path = scratch.filePath(QStringLiteral("hostile-%1.gpx").arg(inputs.size()));
        if (!writeBytes(path, bytes))
            return {};
        inputs.push_back({label, path});
    }
    // Archives: 200 MB of empty elements in 200 KB, its last tag cut; 100,000 entries.
    const QString bomb = scratch.filePath(QStringLiteral("hostile-bomb.zip"));
    const QByteArray empties = "<gpx>" + repeated("<a/>", 50000000) + "</gp";
    if (!writeZip(bomb, {{QStringLiteral("bomb.gpx"), empties}}))
        return {};
    inputs.push_back({QStringLiteral("zip: 200 MB of empty elements, cut"), bomb});
    ZipEntries many;
    for (int i = 0; i < 100000; ++i)
        many.append({QStringLiteral("%1.gpx").arg(i), QByteArray("<gpx/>")});
    const QString crowded = scratch.filePath(QStringLiteral("hostile-entries.zip"));
    if (!writeZip(crowded, many))
        return {};
    inputs.push_back({QStringLiteral("zip: 100,000 entries"), crowded});
    // Archives just below the bound on what they unpack to, packed no tighter than real files.
    // Two queries are read with every cache's code compared: the costliest markup per byte is
    // then nothing but tiny caches.
    const int tinyCaches = int((kMaxZippedQueryBytes / 2 - 1024) / 56);
    const QString tiny = scratch.filePath(QStringLiteral("hostile-tiny.zip"));
    if (!writeZip(
            tiny,
            {{QStringLiteral("1.gpx"),
              "<gpx>"
                  + numbered("<wpt lat=\"1.5\" lon=\"2.5\"><name>GCA", "</name></wpt>", tinyCaches)
                  + "</gpx>"},
             {QStringLiteral("2.gpx"),
              "<gpx>"
                  + numbered("<wpt lat=\"1.5\" lon=\"2.5\"><name>GCB", "</name></wpt>", tinyCaches)
                  + "</gpx>"}}))
        return {};
    inputs.push_back({QStringLiteral("zip: two queries of tiny caches at the bound"), tiny});
    const QString tinyOne = scratch.filePath(QStringLiteral("hostile-tiny-one.zip"));
    if (!writeZip(tinyOne, {{QStringLiteral("1.gpx"),
                             "<gpx>"
                                 + numbered("<wpt lat=\"1.5\" lon=\"2.5\"><name>GCA",
                                            "</name></wpt>", 2 * tinyCaches)
                                 + "</gpx>"}}))
        return {};
    inputs.push_back({QStringLiteral("zip: one query of tiny caches at the bound"), tinyOne});
    return inputs;
}

// A child inherits the peak memory its parent had when it forked, so the hostile files are
// made in a child of their own, and this process stays as small as it was.
std::vector<Input> writeHostileFilesApart(const QTemporaryDir &scratch)
{
    const QString list = scratch.filePath(QStringLiteral("hostile.txt"));
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        QFile out(list);
        if (!out.open(QIODevice::WriteOnly))
            _exit(1);
        for (const Input &input : writeHostileFiles(scratch))
            out.write((input.label + QLatin1Char('\t') + input.path + QLatin1Char('\n')).toUtf8());
        out.close();
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return {};
    QFile in(list);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    std::vector<Input> inputs;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            inputs.push_back({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
    }
    return inputs;
}

}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help"))) {
        std::printf(
            "Usage: import_benchmark [RUNS] [--cli PATH] [--fixtures DIR]\n"
            "Times trekora-cli image and a bare expat walk on three Pocket Queries, in turns;\n"
            "medians of RUNS (default %d). Targets: import cpu at most %.1f x the expat walk's,\n"
            "instructions (callgrind) at most %.2f x, peak memory at most %.0f MiB; then each\n"
            "hostile file once: at most %.0f s or %.1f x the walk's cpu, %.0f MiB.\n",
            kDefaultRuns, kTargetToExpat, kTargetInstructionsToExpat, kTargetValidMiB,
            kTargetHostileSeconds, kTargetHostileToExpat, kTargetHostileMiB);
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
            std::fprintf(stderr, "%s not found (build the trekora-cli and expat_walk targets)\n",
                         qPrintable(program));
            return 1;
        }
    }

    QTemporaryDir scratch;
    std::vector<Input> inputs{{QStringLiteral("5001 caches, five logs each"),
                               scratch.filePath(QStringLiteral("logs.gpx"))},
                              {QStringLiteral("5001 caches, long descriptions"),
                               scratch.filePath(QStringLiteral("descriptions.gpx"))}};
    if (!writeGenerated(inputs[0].path, 2200, 5, 300)
        || !writeGenerated(inputs[1].path, 18500, 1, 300)) {
        std::fprintf(stderr, "cannot write the generated Pocket Queries in %s\n",
                     qPrintable(scratch.path()));
        return 1;
    }
    const QString fixture = largestFixture(fixtures);
    if (fixture.isEmpty())
        std::printf("No fixtures in %s: the largest fixture is left out\n", qPrintable(fixtures));
    else
        inputs.push_back({QStringLiteral("largest fixture"), fixture});

    const QString image = scratch.filePath(QStringLiteral("image.bin"));
    const std::vector<Program> programTemplate{
        {"trekora-cli image",
         {cliPath, QStringLiteral("image"), QStringLiteral("%1"), QStringLiteral("-o"), image},
         {}},
        {"expat walk", {expatWalk, QStringLiteral("%1")}, {}}};
    std::vector<std::vector<Program>> results(inputs.size(), programTemplate);

    // Turns: every program on every file once per round, so that a busy moment hits all alike.
    for (int run = 0; run < runs; ++run) {
        for (size_t file = 0; file < inputs.size(); ++file) {
            for (Program &program : results[file]) {
                const Measurement m = measure(withInput(program.command, inputs[file].path));
                if (!m.succeeded) {
                    std::fprintf(stderr, "%s failed on %s\n", program.label,
                                 qPrintable(inputs[file].path));
                    return 1;
                }
                program.runs.push_back(m);
            }
        }
    }

    std::printf("Medians of %d runs each. Targets: import cpu at most %.1f x the expat walk's, "
                "peak memory at most "
                "%.0f MiB.\n",
                runs, kTargetToExpat, kTargetValidMiB);
    for (size_t file = 0; file < inputs.size(); ++file)
        printSummary(inputs[file], results[file]);

    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("\nvalgrind not found: no instruction counts.\n");
    } else {
        std::printf("\nInstructions of one run (callgrind). Target: the import at most %.2f x the "
                    "bare walk's.\n",
                    kTargetInstructionsToExpat);
        for (size_t file = 0; file < inputs.size(); ++file) {
            const qint64 ours =
                instructions(valgrind, withInput(programTemplate[0].command, inputs[file].path));
            const qint64 walk =
                instructions(valgrind, withInput(programTemplate[1].command, inputs[file].path));
            std::printf("  %-32s import %14lld   expat walk %14lld   ratio %s\n",
                        qPrintable(inputs[file].label), static_cast<long long>(ours),
                        static_cast<long long>(walk),
                        ours > 0 && walk > 0
                            ? qPrintable(QString::number(double(ours) / double(walk), 'f', 3))
                            : "(a run failed)");
        }
    }

    const std::vector<Input> hostile = writeHostileFilesApart(scratch);
    if (hostile.empty()) {
        std::fprintf(stderr, "cannot write the hostile files in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    std::printf(
        "\nHostile files, trekora-cli image once each. Targets: cpu at most %.0f s or %.1f x "
        "the bare walk's, whichever is larger, and %.0f MiB.\n",
        kTargetHostileSeconds, kTargetHostileToExpat, kTargetHostileMiB);
    for (const Input &input : hostile) {
        const Measurement m = measure(withInput(programTemplate[0].command, input.path));
        // The walk takes an archive for the bytes it is, as it would any other file.
        const Measurement walk = measure(withInput(programTemplate[1].command, input.path));
        const double bound =
            std::max(kTargetHostileSeconds, kTargetHostileToExpat * walk.cpuSeconds);
        std::printf("  %-62s %6.1f MB  cpu %6.3f s (bound %5.2f s)  wall %6.3f s  peak memory "
                    "%6.1f MiB  %s\n",
                    qPrintable(input.label), QFileInfo(input.path).size() / 1e6, m.cpuSeconds,
                    bound, m.seconds, m.peakKilobytes / 1024.0,
                    m.succeeded ? "image written" : "refused");
    }
    return 0;
}
