// Load benchmark: `trekora-cli load` of a full Pocket Query (5001 caches) into `trekora-sim
// --throttle`, whose line passes every byte at the pace of its rate. Prints the wall time next to
// the least time the protocol allows: the bytes' time on the line plus the mandated waits.
//
// Usage: load_benchmark [BUILD_DIR]   (default: the build this program belongs to)

#include "device/versionquery.h"
#include "loader/programmingpace.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kCacheCount = 5001;
// A realistic file: listings and logs make it large, though only the caches reach the image.
constexpr int kDescriptionLength = 400;
constexpr int kLogsPerCache = 2;
constexpr int kLogLength = 200;
constexpr int kBitsPerByte = 10;
constexpr double kTargetRatio = 1.03;
constexpr int kSimStartTimeoutMs = 10000;
constexpr int kLoadTimeoutMs = 600000;

// Waits the protocol mandates besides the pacing of the chunks, in milliseconds.
constexpr double kBootSwitchWaitMs = 1500;    // after the flash-update command
constexpr double kRunModeResetWaitMs = 900;   // lines low 400, RTS high 500, after programming

struct LineTime
{
    double milliseconds = 0;
    QStringList lines;   // one description per rate
};

// Sums the simulator's "line-stats RATE HOST-BYTES RECEIVER-BYTES" lines.
LineTime lineTimeOf(const QString &simulatorErrors)
{
    LineTime time;
    static const QRegularExpression pattern(QStringLiteral("^line-stats (\\d+) (\\d+) (\\d+)$"),
                                            QRegularExpression::MultilineOption);
    auto matches = pattern.globalMatch(simulatorErrors);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const double rate = match.captured(1).toDouble();
        const qint64 bytes = match.captured(2).toLongLong() + match.captured(3).toLongLong();
        const double ms = bytes * kBitsPerByte * 1000.0 / rate;
        time.milliseconds += ms;
        time.lines << QStringLiteral("  line at %1 bit/s: %2 bytes (host %3, receiver %4) = %5 ms")
                          .arg(match.captured(1))
                          .arg(bytes)
                          .arg(match.captured(2))
                          .arg(match.captured(3))
                          .arg(ms, 0, 'f', 1);
    }
    return time;
}

// The machine's load, since a busy machine stretches every turn-around of the exchange.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QStringLiteral("unknown");
}

int fail(const QString &message)
{
    std::fprintf(stderr, "load_benchmark: %s\n", qPrintable(message));
    return 1;
}

}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString buildDir =
        app.arguments().size() > 1 ? app.arguments()[1] : QStringLiteral(TREKORA_BINARY_DIR);
    const QString simPath = buildDir + "/sim/trekora-sim";
    const QString cliPath = buildDir + "/cli/trekora-cli";

    QTemporaryDir scratch;
    const QString gpxPath = scratch.filePath(QStringLiteral("benchmark-5001.gpx"));
    const QString imagePath = scratch.filePath(QStringLiteral("image.bin"));
    PocketQueryOptions query;
    query.caches = kCacheCount;
    query.name = QStringLiteral("Load benchmark");
    query.descriptionLength = kDescriptionLength;
    query.logsPerCache = kLogsPerCache;
    query.logLength = kLogLength;
    if (!scratch.isValid() || !writePocketQuery(gpxPath, query))
        return fail(QStringLiteral("cannot write the Pocket Query"));

    QElapsedTimer importClock;
    importClock.start();
    QProcess image;
    image.start(cliPath, {"image", gpxPath, "-o", imagePath});
    if (!image.waitForFinished(kLoadTimeoutMs) || image.exitCode() != 0)
        return fail(QStringLiteral("trekora-cli image failed"));
    const double importMs = importClock.nsecsElapsed() / 1e6;
    const qint64 imageSize = QFileInfo(imagePath).size();
    const qint64 chunks = chunkCountFor(qint32(imageSize));

    QProcess simulator;
    simulator.start(simPath, {"--throttle", "--line-stats"});
    if (!simulator.waitForStarted(kSimStartTimeoutMs))
        return fail(QStringLiteral("cannot start ") + simPath);
    while (!simulator.canReadLine() && simulator.waitForReadyRead(kSimStartTimeoutMs)) {
    }
    const QString port = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    if (port.isEmpty())
        return fail(QStringLiteral("the simulator offered no device"));

    QProcess load;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TREKORA_PORT"), port);
    load.setProcessEnvironment(environment);
    QElapsedTimer wall;
    wall.start();
    load.start(cliPath, {"load", gpxPath});
    // The clock stops at the run's result line: the pause and the versions read after a
    // load are not part of it.
    QByteArray printed;
    double wallMs = -1;
    while (wallMs < 0 && load.waitForReadyRead(kLoadTimeoutMs)) {
        printed += load.readAllStandardOutput();
        if (printed.contains("Flash Programming Done."))
            wallMs = wall.nsecsElapsed() / 1e6;
    }
    const bool finished = load.waitForFinished(kLoadTimeoutMs);

    simulator.terminate();
    if (!simulator.waitForFinished(kSimStartTimeoutMs) || simulator.exitCode() != 0)
        return fail(QStringLiteral("the simulator did not stop cleanly: ")
                    + simulator.readAllStandardError());
    const QString output = QString::fromLocal8Bit(printed + load.readAllStandardOutput()).trimmed();
    if (!finished || load.exitCode() != 0 || wallMs < 0)
        return fail(QStringLiteral("the load failed: ") + output);

    const LineTime line = lineTimeOf(QString::fromLocal8Bit(simulator.readAllStandardError()));
    const double waitsMs = kOutputSettleMs + kBootSwitchWaitMs + kFirstChunkDelayMs
                           + kChunkDelayMs * (chunks - 1) + kRunModeResetWaitMs;
    const double minimumMs = line.milliseconds + waitsMs;
    const double ratio = wallMs / minimumMs;

    QTextStream out(stdout);
    out << "load of " << kCacheCount << " caches: image " << imageSize << " bytes, " << chunks
        << " chunks\n"
        << line.lines.join('\n') << "\n"
        << QStringLiteral("  time on the line:  %1 ms\n").arg(line.milliseconds, 0, 'f', 1)
        << QStringLiteral("  mandated waits:    %1 ms (probe %2, boot switch %3, first chunk %4, "
                          "%5 x %6 between "
                          "chunks, run-mode reset %7)\n")
               .arg(waitsMs, 0, 'f', 1)
               .arg(kOutputSettleMs)
               .arg(kBootSwitchWaitMs)
               .arg(kFirstChunkDelayMs)
               .arg(chunks - 1)
               .arg(kChunkDelayMs)
               .arg(kRunModeResetWaitMs)
        << QStringLiteral("  minimum:           %1 ms\n").arg(minimumMs, 0, 'f', 1)
        << QStringLiteral("  wall time:         %1 ms\n").arg(wallMs, 0, 'f', 1)
        << QStringLiteral("  own share:         %1 ms (for scale: trekora-cli image of the same "
                          "file took %2 ms)\n")
               .arg(wallMs - minimumMs, 0, 'f', 1)
               .arg(importMs, 0, 'f', 1)
        << QStringLiteral("  load average:      %1\n").arg(loadAverage())
        << QStringLiteral("  ratio:             %1 (target <= %2: %3)\n")
               .arg(ratio, 0, 'f', 4)
               .arg(kTargetRatio)
               .arg(ratio <= kTargetRatio ? "met" : "missed");
    return 0;
}
