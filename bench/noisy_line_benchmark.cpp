// Noisy-line benchmark: loads of a 5001-cache image into the in-process virtual receiver, whose
// reply bytes are changed at random at a given rate. Each load is a probe and a programming run
// of ReceiverWorker, as the window and the command line make them; after it the receiver's flash
// is compared with the image, so that a load reported successful over a wrong flash shows.
// Prints the loads that succeeded, the false successes, the failures by their text and the
// requests sent again.
//
// Usage: noisy_line_benchmark [--rate R] [--loads N] [--seed S]

#include "loader/downloadimport.h"
#include "loader/loadresult.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kCacheCount = 5001;
constexpr int kDatabaseArea = 3;
constexpr double kTargetSuccessShare = 0.95;

// As given on the command line, or their defaults there.
struct Options
{
    double rate = 0;
    int loads = 0;
    quint64 firstSeed = 0;
};

bool parseOptions(const QCoreApplication &application, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads into a virtual receiver whose replies are corrupted."));
    parser.addHelpOption();
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Share of reply bytes changed (0.001)."),
                                  QStringLiteral("R"), QStringLiteral("0.001"));
    const QCommandLineOption loads(QStringLiteral("loads"), QStringLiteral("Number of loads (200)."),
                                   QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Noise seed of the first load; each next load takes the next (1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions({rate, loads, seed});
    parser.process(application);
    bool rateOk = false;
    bool loadsOk = false;
    bool seedOk = false;
    options->rate = parser.value(rate).toDouble(&rateOk);
    options->loads = parser.value(loads).toInt(&loadsOk);
    options->firstSeed = parser.value(seed).toULongLong(&seedOk);
    return rateOk && loadsOk && seedOk && options->rate >= 0.0 && options->rate <= 1.0 && options->loads > 0;
}

QByteArray generatedImage(const QTemporaryDir &scratch)
{
    const QString gpxPath = scratch.filePath(QStringLiteral("noisy-line-5001.gpx"));
    PocketQueryOptions query;
    query.caches = kCacheCount;
    query.name = QStringLiteral("Noisy line benchmark");
    if (!writePocketQuery(gpxPath, query))
        return {};
    const DownloadImport imported = importForDownload({gpxPath}, false);
    return imported.imageBuilt() ? imported.image : QByteArray();
}

struct LoadOutcome
{
    LoadResult result;
    QString text;
    int queryRetries = 0;
    bool flashMatches = false;
    bool oldDatabaseKept = false;   // the area as it was before the run
    int corruptedBytes = 0;
};

LoadOutcome load(const QByteArray &image, double rate, quint64 seed)
{
    ReceiverConfig config;
    config.replyCorruptionRate = rate;
    config.corruptionSeed = seed;
    VirtualReceiver receiver(config);
    // TREKORA_PORT names the virtual receiver's port while it lives: no system port is listed.
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                          [] { return QList<SerialPortDescription>(); });
    LoadOutcome outcome;
    QObject::connect(&worker, &ReceiverWorker::programmed,
                     [&outcome](const LoadResult &result, const QString &text) {
                         outcome.result = result;
                         outcome.text = text;
                     });
    QObject::connect(&worker, &ReceiverWorker::probed,
                     [&outcome](const ReceiverReport &report) { outcome.queryRetries = report.retries; });
    worker.probe();
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    worker.program(image);
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    outcome.flashMatches = area.left(image.size()) == image;
    outcome.oldDatabaseKept = area == oldDatabase;
    outcome.corruptedBytes = receiver.model().corruptedByteCount();
    return outcome;
}

const char *stepName(LoadStep step)
{
    switch (step) {
    case LoadStep::Prepare:
        return "prepare";
    case LoadStep::WriteChunk:
        return "write";
    case LoadStep::Finish:
        return "finish";
    }
    return "?";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Options options;
    if (!parseOptions(application, &options)) {
        std::fprintf(stderr, "noisy_line_benchmark: --rate takes 0 to 1, --loads a positive count\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QByteArray image = scratch.isValid() ? generatedImage(scratch) : QByteArray();
    if (image.isEmpty()) {
        std::fprintf(stderr, "noisy_line_benchmark: cannot build the %d-cache image\n", kCacheCount);
        return 1;
    }

    std::printf("Noisy line: %d loads of %d caches (image %lld bytes) into the virtual receiver,\n"
                "reply bytes changed at a rate of %g, seeds %llu to %llu\n",
                options.loads, kCacheCount, static_cast<long long>(image.size()), options.rate,
                static_cast<unsigned long long>(options.firstSeed),
                static_cast<unsigned long long>(options.firstSeed + quint64(options.loads) - 1));
    int successes = 0;
    int falseSuccesses = 0;
    int failuresKeepingOldDatabase = 0;
    qint64 corruptedBytes = 0;
    qint64 queryRetries = 0;
    qint64 engineRetries = 0;
    QMap<QString, int> failures;
    QElapsedTimer wall;
    wall.start();
    for (int index = 0; index < options.loads; ++index) {
        const quint64 seed = options.firstSeed + quint64(index);
        const LoadOutcome outcome = load(image, options.rate, seed);
        corruptedBytes += outcome.corruptedBytes;
        queryRetries += outcome.queryRetries;
        engineRetries += outcome.result.retries;
        if (outcome.result.ok()) {
            ++successes;
            if (!outcome.flashMatches)
                ++falseSuccesses;
        } else {
            ++failures[QStringLiteral("%1 (%2)").arg(outcome.text, QLatin1String(stepName(outcome.result.step)))];
            if (outcome.oldDatabaseKept)
                ++failuresKeepingOldDatabase;
        }
        // The loads worth a closer look, with the seed that repeats them.
        if (!outcome.result.ok() || !outcome.flashMatches) {
            std::printf("  seed %llu: %s; %d bytes corrupted, retries %d query + %d engine; %s\n",
                        static_cast<unsigned long long>(seed), qPrintable(outcome.text), outcome.corruptedBytes,
                        outcome.queryRetries, outcome.result.retries,
                        outcome.flashMatches      ? "flash holds the image"
                        : outcome.oldDatabaseKept ? "old database intact"
                                                  : "flash differs from the image");
            std::fflush(stdout);
        }
    }

    const double share = double(successes) / options.loads;
    std::printf("rate:            %g of reply bytes (%lld bytes corrupted in all)\n", options.rate,
                static_cast<long long>(corruptedBytes));
    std::printf("loads:           %d\n", options.loads);
    std::printf("successes:       %d (%.1f%%)\n", successes, 100.0 * share);
    std::printf("false successes: %d\n", falseSuccesses);
    std::printf("failures:        %d (old database intact after %d of them)\n", options.loads - successes,
                failuresKeepingOldDatabase);
    for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure)
        std::printf("  %3d x %s\n", failure.value(), qPrintable(failure.key()));
    std::printf("retries:         %lld version query, %lld flash engine\n", static_cast<long long>(queryRetries),
                static_cast<long long>(engineRetries));
    std::printf("wall time:       %.1f s\n", wall.nsecsElapsed() / 1e9);
    std::printf("Target: at least %.0f%% of loads succeed, no false success: %s\n", 100.0 * kTargetSuccessShare,
                share >= kTargetSuccessShare && falseSuccesses == 0 ? "met" : "NOT met");
    return 0;
}
