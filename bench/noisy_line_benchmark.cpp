// Noisy-line benchmark: loads of a 5001-cache image into the in-process virtual receiver, whose
// reply bytes are changed at random at a given rate. Each load is a probe and a programming run
// of ReceiverWorker, as the window and the command line make them; after it the receiver's flash
// is compared with the image, so that a load reported successful over a wrong flash shows. The
// virtual receiver is as strict as a real burner may be: burner pieces once each and in order,
// flash commands only in the state that allows them, programming only over erased cells.
// Prints, per rate, the loads that succeeded, the false successes, the program requests over
// cells that were not erased, the failures by their text and the requests sent again.
//
// Usage: noisy_line_benchmark [--rate R] [--loads N] [--seed S]
// Without --rate it runs the rates 0.001 and 0.01, each against its target.

#include "loader/downloadimport.h"
#include "loader/loadresult.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/support/virtualreceiverport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kCacheCount = 5001;
constexpr int kDatabaseArea = 3;
// Share of reply bytes damaged, and the share of loads that must succeed at it.
struct RateTarget
{
    double rate;
    double successShare;
};
constexpr RateTarget kTargets[] = {{0.001, 0.999}, {0.01, 0.90}};

// As given on the command line, or their defaults there.
struct Options
{
    QList<double> rates;
    int loads = 0;
    quint64 firstSeed = 0;
};

bool parseOptions(const QCoreApplication &application, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loads into a virtual receiver whose replies are corrupted."));
    parser.addHelpOption();
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QStringLiteral("Share of reply bytes changed (0.001 and 0.01)."),
                                  QStringLiteral("R"));
    const QCommandLineOption loads(QStringLiteral("loads"),
                                   QStringLiteral("Number of loads per rate (100)."),
                                   QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Noise seed of the first load; each next load takes the next (1)."),
        QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions({rate, loads, seed});
    parser.process(application);
    bool rateOk = true;
    bool loadsOk = false;
    bool seedOk = false;
    if (parser.isSet(rate)) {
        const double given = parser.value(rate).toDouble(&rateOk);
        rateOk = rateOk && given >= 0.0 && given <= 1.0;
        options->rates = {given};
    } else {
        for (const RateTarget &target : kTargets)
            options->rates << target.rate;
    }
    options->loads = parser.value(loads).toInt(&loadsOk);
    options->firstSeed = parser.value(seed).toULongLong(&seedOk);
    return rateOk && loadsOk && seedOk && options->loads > 0;
}

// The share of loads that must succeed at the rate: that of the nearest target rate at or above it.
double targetShareFor(double rate)
{
    for (const RateTarget &target : kTargets) {
        if (rate <= target.rate)
            return target.successShare;
    }
    return 0.0;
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
    int programsOverUnerased = 0;
};

LoadOutcome load(const QByteArray &image, double rate, quint64 seed)
{
    ReceiverConfig config;
    config.replyCorruptionRate = rate;
    config.corruptionSeed = seed;
    VirtualReceiver receiver(config);
    // The virtual receiver's port is named: no system port is listed.
    ReceiverWorker worker(
        receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort(),
        [] { return QList<SerialPortDescription>(); },
        [](const QList<SerialPortDescription> &) { return false; });
    LoadOutcome outcome;
    QObject::connect(
        &worker, &ReceiverWorker::programmed, &worker,
        [&outcome](const LoadResult &result, const QString &text) {
            outcome.result = result;
            outcome.text = text;
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &ReceiverWorker::probed, &worker,
        [&outcome](const ReceiverReport &report) { outcome.queryRetries = report.retries; },
        Qt::DirectConnection);
    worker.probe();
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    worker.program(image);
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    outcome.flashMatches = area.left(image.size()) == image;
    outcome.oldDatabaseKept = area == oldDatabase;
    outcome.corruptedBytes = receiver.model().corruptedByteCount();
    outcome.programsOverUnerased = receiver.model().programsOverUnerasedCells();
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

// Runs the loads at one rate and prints their figures; true when the rate's target is met.
bool runAtRate(const QByteArray &image, double rate, const Options &options)
{
    std::printf(
        "\nNoisy line: %d loads of %d caches (image %lld bytes) into the strict virtual receiver,\n"
        "reply bytes changed at a rate of %g, seeds %llu to %llu\n",
        options.loads, kCacheCount, static_cast<long long>(image.size()), rate,
        static_cast<unsigned long long>(options.firstSeed),
        static_cast<unsigned long long>(options.firstSeed + quint64(options.loads) - 1));
    int successes = 0;
    int falseSuccesses = 0;
    int failuresKeepingOldDatabase = 0;
    qint64 corruptedBytes = 0;
    qint64 queryRetries = 0;
    qint64 engineRetries = 0;
    qint64 sessionRestarts = 0;
    qint64 programsOverUnerased = 0;
    QMap<QString, int> failures;
    QElapsedTimer wall;
    wall.start();
    for (int index = 0; index < options.loads; ++index) {
        const quint64 seed = options.firstSeed + quint64(index);
        const LoadOutcome outcome = load(image, rate, seed);
        corruptedBytes += outcome.corruptedBytes;
        queryRetries += outcome.queryRetries;
        engineRetries += outcome.result.retries;
        sessionRestarts += outcome.result.sessionRestarts;
        programsOverUnerased += outcome.programsOverUnerased;
        if (outcome.result.ok()) {
            ++successes;
            if (!outcome.flashMatches)
                ++falseSuccesses;
        } else {
            ++failures[QStringLiteral("%1 (%2)").arg(outcome.text,
                                                     QLatin1String(stepName(outcome.result.step)))];
            if (outcome.oldDatabaseKept)
                ++failuresKeepingOldDatabase;
        }
        // The loads worth a closer look, with the seed that repeats them.
        if (!outcome.result.ok() || !outcome.flashMatches || outcome.programsOverUnerased > 0) {
            std::printf("  seed %llu: %s; %d bytes corrupted, retries %d query + %d engine, %d "
                        "session restarts, "
                        "%d programs over unerased cells; %s\n",
                        static_cast<unsigned long long>(seed), qPrintable(outcome.text),
                        outcome.corruptedBytes, outcome.queryRetries, outcome.result.retries,
                        outcome.result.sessionRestarts, outcome.programsOverUnerased,
                        outcome.flashMatches      ? "flash holds the image"
                        : outcome.oldDatabaseKept ? "old database intact"
                                                  : "flash differs from the image");
            std::fflush(stdout);
        }
    }

    const double share = double(successes) / options.loads;
    const double target = targetShareFor(rate);
    std::printf("rate:            %g of reply bytes (%lld bytes corrupted in all)\n", rate,
                static_cast<long long>(corruptedBytes));
    std::printf("loads:           %d\n", options.loads);
    std::printf("successes:       %d (%.1f%%)\n", successes, 100.0 * share);
    std::printf("false successes: %d\n", falseSuccesses);
    std::printf("programs over unerased cells: %lld\n",
                static_cast<long long>(programsOverUnerased));
    std::printf("failures:        %d (old database intact after %d of them)\n",
                options.loads - successes, failuresKeepingOldDatabase);
    for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure)
        std::printf("  %3d x %s\n", failure.value(), qPrintable(failure.key()));
    std::printf("retries:         %lld version query, %lld flash engine; %lld session restarts\n",
                static_cast<long long>(queryRetries), static_cast<long long>(engineRetries),
                static_cast<long long>(sessionRestarts));
    std::printf("wall time:       %.1f s\n", wall.nsecsElapsed() / 1e9);
    const bool met = share >= target && falseSuccesses == 0 && programsOverUnerased == 0;
    std::printf("Target: at least %.1f%% of loads succeed, no false success, no program over "
                "unerased cells: %s\n",
                100.0 * target, met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Options options;
    if (!parseOptions(application, &options)) {
        std::fprintf(stderr,
                     "noisy_line_benchmark: --rate takes 0 to 1, --loads a positive count\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QByteArray image = scratch.isValid() ? generatedImage(scratch) : QByteArray();
    if (image.isEmpty()) {
        std::fprintf(stderr, "noisy_line_benchmark: cannot build the %d-cache image\n",
                     kCacheCount);
        return 1;
    }
    for (double rate : options.rates)
        runAtRate(image, rate, options);
    return 0;
}
