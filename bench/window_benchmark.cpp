// How long the window's event loop stays blocked in each phase of its work: start-up with a
// receiver that never answers, Refresh Handy Info, the import of a generated 5001-cache Pocket
// Query, the preparation of the flash (pgrmInit), the chunks, and the refresh after the run.
// A 1 ms timer on the GUI thread measures the gaps between its own ticks; the longest gap of a
// phase is the longest time the window could not answer in it.
//
// Every wait of the worker sleeps for real: the silent receiver's read time-outs run out on the
// clock, and the in-process virtual receiver is paced by real sleeps besides its virtual clock,
// so each phase lasts about as long as on a real line.
//
// Then the caches seen in the window: ten merged Pocket Queries of 5000 caches each, listed
// off the window's thread, then sorted by every column and filtered, each step's block measured
// the same way, and the resident memory once the 50,000 caches are shown.
// "window_benchmark --caches" measures only these.
//
// Then the time a close takes in each phase: from close() (the close question, where there is
// one, answered Yes at once) until the window is gone and the worker's thread joined, which is
// all that stands between the user's close and the end of the process.

#include "app/cachechooser.h"
#include "app/cachetablemodel.h"
#include "app/mainwindow.h"
#include "bench/residentmemory.h"
#include "device/discovery.h"
#include "device/serialbackend.h"
#include "device/wait.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/app/mainwindowprobe.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/support/virtualreceiverport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int kCaches = 5001;
constexpr int kTickMs = 1;
constexpr int kPhaseTimeoutMs = 5 * 60 * 1000;
constexpr double kTargetMs = 50.0;
// A close during a run waits for the receiver's restart into its firmware (900 ms).
constexpr double kCloseTargetMs = 1000.0;
constexpr char kSilentPortName[] = "silent-receiver";
// Ten Pocket Queries of 5000 caches: a trip's worth, merged.
constexpr int kMergedFiles = 10;
constexpr int kCachesPerFile = 5000;

// The silent receiver's port, named as TREKORA_PORT names it.
NamedPort silentPortNamed()
{
    NamedPort named;
    named.name = QString::fromLatin1(kSilentPortName);
    return named;
}

// A port that opens and takes every byte but never answers: each read lasts its whole time-out.
class SilentPort : public SerialBackend
{
public:
    bool open(const QString &) override { return opened = true; }
    bool configure(qint32) override { return true; }
    bool setBaudRate(qint32) override { return true; }
    bool setDataTerminalReady(bool) override { return true; }
    bool setRequestToSend(bool) override { return true; }
    bool purge() override { return true; }
    qint64 write(const char *, qint64 count) override { return count; }
    qint64 read(char *, qint64, int, int totalMs) override
    {
        sleepMilliseconds(totalMs);
        return 0;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }

private:
    bool opened = false;
};

struct PhaseFigures
{
    const char *name;
    double longestBlockMs = 0;
    double durationMs = 0;
    int ticks = 0;
    bool timedOut = false;
};

// Runs action, then the event loop until done() holds, and measures the gaps between the ticks of
// a 1 ms timer. The first gap runs from the start of the action, so the action's own time counts.
PhaseFigures measure(const char *name, const std::function<void()> &action,
                     const std::function<bool()> &done)
{
    PhaseFigures figures{name};
    QElapsedTimer clock;
    clock.start();
    action();

    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    qint64 lastTickNs = 0;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestBlockMs = std::max(figures.longestBlockMs, double(now - lastTickNs) / 1e6);
        lastTickNs = now;
        ++figures.ticks;
        if (done())
            loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        figures.timedOut = true;
        loop.quit();
    });
    ticker.start();
    timeout.start(kPhaseTimeoutMs);
    loop.exec();
    figures.durationMs = double(clock.nsecsElapsed()) / 1e6;
    return figures;
}

void print(const PhaseFigures &figures)
{
    std::printf("%-38s longest block %7.1f ms   (phase %8.1f ms, %6d ticks)%s\n", figures.name,
                figures.longestBlockMs, figures.durationMs, figures.ticks,
                figures.timedOut ? "  TIMED OUT" : "");
}

struct CloseFigures
{
    const char *phase;
    double closeMs = -1;   // -1: the phase was not reached
};

// Sleeps as the link sleeps for real: in slices, ending at the worker's stop. A stopped link
// passes on only the pauses of the restart that ends a run, which run to their end.
WaitFunction pacedWait(const WaitFunction &virtualWait, const std::function<bool()> &stopped)
{
    return [virtualWait, stopped](int milliseconds) {
        if (stopped())
            sleepMilliseconds(milliseconds);
        else
            waitUnlessStopped(WaitFunction(), milliseconds, stopped);
        virtualWait(milliseconds);
    };
}

// Runs the event loop until done() holds or timeoutMs pass; false on the time-out.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void runFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    runUntil([&clock, milliseconds] { return clock.elapsed() >= milliseconds; },
             milliseconds + 1000);
}

// Builds a window, drives it into a phase with reach(), then closes it and times the close.
CloseFigures measureClose(
    const char *phase,
    const std::function<std::unique_ptr<ReceiverWorker>(const std::function<bool()> &stopped)>
        &makeWorker,
    const std::function<bool(MainWindow &, const MainWindowProbe &)> &reach)
{
    CloseFigures figures{phase};
    ReceiverWorker *worker = nullptr;
    std::unique_ptr<MainWindow> window(
        new MainWindow(makeWorker([&worker] { return worker && worker->stopWasRequested(); })));
    const MainWindowProbe probe(*window);
    worker = &probe.worker();
    probe.dialogs().setMessageHandler([](const Dialogs::MessageRequest &) {});
    probe.dialogs().setQuestionHandler([](const Dialogs::MessageRequest &) { return true; });
    window->show();
    if (!reach(*window, probe))
        return figures;
    QElapsedTimer clock;
    clock.start();
    window->close();
    if (!runUntil([&window] { return !window->isVisible(); }, kPhaseTimeoutMs))
        return figures;
    window.reset();
    figures.closeMs = double(clock.nsecsElapsed()) / 1e6;
    return figures;
}

std::vector<CloseFigures> measureCloses(const QString &gpxPath)
{
    std::vector<CloseFigures> closes;
    const auto onSilentPort = [](SerialBackend &port) {
        return [&port](const std::function<bool()> &) {
            return std::make_unique<ReceiverWorker>(port, WaitFunction(), silentPortNamed());
        };
    };
    {
        SilentPort port;
        closes.push_back(measureClose("probe of a silent receiver", onSilentPort(port),
                                      [](MainWindow &, const MainWindowProbe &) {
                                          // Well inside the first version query's time-outs.
                                          runFor(1500);
                                          return true;
                                      }));
    }

    VirtualReceiver receiver;
    const auto onReceiver = [&receiver](const std::function<bool()> &stopped) {
        return std::make_unique<ReceiverWorker>(receiver.serialBackend(),
                                                pacedWait(receiver.waitFunction(), stopped),
                                                virtualReceiverPort());
    };
    const auto startDownload = [&gpxPath](const MainWindowProbe &probe) {
        probe.dialogs().setFileHandler(
            [&gpxPath](const Dialogs::FileRequest &) { return QStringList{gpxPath}; });
        if (!runUntil([&probe] { return probe.settled(); }, kPhaseTimeoutMs))
            return false;
        probe.ui().selectFileButton->click();
        probe.ui().downloadButton->click();
        return true;
    };
    closes.push_back(measureClose("probe of a receiver that answers", onReceiver,
                                  [](MainWindow &, const MainWindowProbe &probe) {
                                      return probe.state() == MainWindow::State::Probing;
                                  }));
    closes.push_back(measureClose(
        "import of 5001 caches", onReceiver, [&](MainWindow &, const MainWindowProbe &probe) {
            return startDownload(probe) && probe.state() == MainWindow::State::Importing;
        }));
    closes.push_back(measureClose(
        "pgrmInit, before the erase", onReceiver, [&](MainWindow &, const MainWindowProbe &probe) {
            // In the flash-update command's 1.5 s pause.
            return startDownload(probe)
                   && runUntil([&probe] { return probe.state() == MainWindow::State::Programming; },
                               kPhaseTimeoutMs)
                   && (runFor(500), true);
        }));
    closes.push_back(
        measureClose("chunks", onReceiver, [&](MainWindow &, const MainWindowProbe &probe) {
            return startDownload(probe)
                   && runUntil([&probe] { return probe.ui().progressBar->value() >= 10; },
                               kPhaseTimeoutMs);
        }));
    closes.push_back(measureClose(
        "4 s before the refresh", onReceiver, [&](MainWindow &, const MainWindowProbe &probe) {
            return startDownload(probe)
                   && runUntil(
                       [&probe] { return probe.state() == MainWindow::State::WaitingForRefresh; },
                       kPhaseTimeoutMs);
        }));
    return closes;
}

// Start-up against a receiver that never answers: the window must be up at once while the probe
// runs its time-outs and its restart-and-retry.
PhaseFigures measureSilentStartUp()
{
    SilentPort port;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowProbe> probe;
    QElapsedTimer clock;
    double shownMs = 0;
    double loadingUntilMs = 0;
    const PhaseFigures figures = measure(
        "start-up, receiver silent",
        [&] {
            clock.start();
            window = std::make_unique<MainWindow>(
                std::make_unique<ReceiverWorker>(port, sleepMilliseconds, silentPortNamed()));
            probe = std::make_unique<MainWindowProbe>(*window);
            window->show();
            shownMs = double(clock.nsecsElapsed()) / 1e6;
        },
        [&] {
            if (probe->ui().handyInfoLabel->text() == QLatin1String("Loading..."))
                loadingUntilMs = double(clock.nsecsElapsed()) / 1e6;
            return probe->settled();
        });
    print(figures);
    std::printf("  window built and shown in %.1f ms; \"Loading...\" up until %.1f ms; then: %s\n",
                shownMs, loadingUntilMs, qPrintable(probe->ui().handyInfoLabel->text()));
    window.reset();
    return figures;
}
// The 50,000 caches of ten merged files in the window: their listing, then sorting by every
// column both ways and the filters, each measured as a phase. Prints the resident memory once
// they are shown.
std::vector<PhaseFigures> measureCacheChoice(const QTemporaryDir &dir)
{
    QStringList paths;
    for (int file = 0; file < kMergedFiles; ++file) {
        PocketQueryOptions options;
        options.caches = kCachesPerFile;
        options.firstCache = file * kCachesPerFile;
        options.name = QStringLiteral("Trip part %1").arg(file + 1);
        paths.append(dir.filePath(QStringLiteral("trip-%1.gpx").arg(file + 1)));
        if (!writePocketQuery(paths.last(), options)) {
            std::fprintf(stderr, "cannot write the generated Pocket Queries\n");
            return {};
        }
    }
    std::vector<PhaseFigures> phases;
    const auto record = [&phases](const PhaseFigures &figures) {
        phases.push_back(figures);
        print(figures);
    };
    const auto at_once = [] { return true; };
    SilentPort port;
    MainWindow window(std::make_unique<ReceiverWorker>(port, sleepMilliseconds, silentPortNamed()));
    const MainWindowProbe probe(window);
    probe.dialogs().setFileHandler([&paths](const Dialogs::FileRequest &) { return paths; });
    window.show();
    CacheChooser *chooser = probe.ui().cacheChooser;
    auto *table = chooser->findChild<QTableView *>(QStringLiteral("cacheTable"));
    record(measure(
        "listing 50,000 caches of 10 files", [&probe] { probe.ui().selectFileButton->click(); },
        [chooser, &paths] { return chooser->lists(paths); }));
    std::printf("  %lld caches listed; resident memory %.1f MiB\n",
                static_cast<long long>(table->model()->rowCount()), residentKilobytes() / 1024.0);

    chooser->setHome(GeoPoint{47.0, 8.0});
    for (int column = 0; column < CacheTableModel::ColumnCount; ++column) {
        const QByteArray header =
            table->model()->headerData(column, Qt::Horizontal).toString().toUtf8();
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const QByteArray name =
                "sort by " + header
                + (order == Qt::AscendingOrder ? ", ascending" : ", descending");
            record(measure(
                name.constData(), [table, column, order] { table->sortByColumn(column, order); },
                at_once));
        }
    }
    auto *search = chooser->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    record(measure(
        "search \"GC1\" (sorted by distance)", [search] { search->setText(QStringLiteral("GC1")); },
        at_once));
    record(measure(
        "search \"GC1A\"", [search] { search->setText(QStringLiteral("GC1A")); }, at_once));
    record(measure(
        "search cleared", [search] { search->clear(); }, at_once));
    record(measure(
        "skip disabled and archived",
        [chooser] {
            chooser->findChild<QCheckBox *>(QStringLiteral("skipUnavailableCheck"))
                ->setChecked(true);
        },
        at_once));
    record(measure(
        "difficulty from 2",
        [chooser] {
            chooser->findChild<QDoubleSpinBox *>(QStringLiteral("difficultyLowestSpin"))
                ->setValue(2.0);
        },
        at_once));
    record(measure(
        "home point moved",
        [chooser] {
            chooser->setHome(GeoPoint{-33.9, 151.2});
        },
        at_once));
    record(measure(
        "sorted by load, then all loaded again",
        [chooser, table] {
            table->sortByColumn(CacheTableModel::LoadColumn, Qt::AscendingOrder);
            chooser->findChild<QCheckBox *>(QStringLiteral("skipUnavailableCheck"))
                ->setChecked(false);
        },
        at_once));
    std::printf("  resident memory after sorting and filtering %.1f MiB\n",
                residentKilobytes() / 1024.0);
    return phases;
}

bool phasesMet(const std::vector<PhaseFigures> &phases)
{
    return !phases.empty()
           && std::all_of(phases.begin(), phases.end(), [](const PhaseFigures &figures) {
                  return !figures.timedOut && figures.longestBlockMs <= kTargetMs;
              });
}

void printCacheChoice(const QTemporaryDir &dir)
{
    std::printf("\nThe caches in the window: ten merged Pocket Queries, 50,000 caches\n");
    const std::vector<PhaseFigures> phases = measureCacheChoice(dir);
    const auto longest = std::max_element(phases.begin(), phases.end(),
                                          [](const PhaseFigures &a, const PhaseFigures &b) {
                                              return a.longestBlockMs < b.longestBlockMs;
                                          });
    if (longest != phases.end())
        std::printf("Longest block of them: %.1f ms (%s)\n", longest->longestBlockMs,
                    longest->name);
    std::printf("Target: sorting and filtering 50,000 caches blocks no more than %.0f ms: %s\n",
                kTargetMs, phasesMet(phases) ? "met" : "NOT met");
}
}   // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir dir;
    if (QCoreApplication::arguments().contains(QStringLiteral("--caches"))) {
        printCacheChoice(dir);
        return 0;
    }
    const QString gpxPath = dir.filePath(QStringLiteral("generated-5001.gpx"));
    PocketQueryOptions options;
    options.caches = kCaches;
    if (!dir.isValid() || !writePocketQuery(gpxPath, options)) {
        std::fprintf(stderr, "cannot write the generated Pocket Query\n");
        return 1;
    }

    std::printf(
        "Longest event-loop block of the window per phase (a %d ms timer on the GUI thread)\n",
        kTickMs);
    std::vector<PhaseFigures> phases;
    phases.push_back(measureSilentStartUp());

    VirtualReceiver receiver;
    const WaitFunction virtualWait = receiver.waitFunction();
    const WaitFunction realisticWait = [virtualWait](int milliseconds) {
        sleepMilliseconds(milliseconds);
        virtualWait(milliseconds);
    };
    MainWindow window(std::make_unique<ReceiverWorker>(receiver.serialBackend(), realisticWait,
                                                       virtualReceiverPort()));
    const MainWindowProbe probe(window);
    QStringList messages;
    probe.dialogs().setMessageHandler(
        [&messages](const Dialogs::MessageRequest &request) { messages << request.text; });
    probe.dialogs().setFileHandler(
        [&gpxPath](const Dialogs::FileRequest &) { return QStringList{gpxPath}; });
    QProgressBar *bar = probe.ui().progressBar;
    const auto settled = [&probe] { return probe.settled(); };
    const auto nothing = [] {};

    phases.push_back(measure(
        "start-up, receiver answering", [&window] { window.show(); }, settled));
    print(phases.back());
    phases.push_back(measure(
        "Refresh Handy Info", [&probe] { probe.ui().refreshHandyInfoButton->click(); }, settled));
    print(phases.back());

    probe.ui().selectFileButton->click();
    phases.push_back(measure(
        "import of 5001 caches", [&probe] { probe.ui().downloadButton->click(); },
        [&probe] { return probe.state() != MainWindow::State::Importing; }));
    print(phases.back());
    phases.push_back(measure("pgrmInit (boot switch, burner, erase)", nothing,
                             [&] { return bar->value() >= 1 || probe.settled(); }));
    print(phases.back());
    phases.push_back(measure("chunks", nothing, settled));
    print(phases.back());
    std::printf("  end text: %s; chunks: %d\n", qPrintable(probe.ui().handyInfoLabel->text()),
                bar->maximum());
    phases.push_back(measure("refresh 4 s after the run", nothing, [&] {
        return probe.state() == MainWindow::State::Idle
               && !probe.ui().firmwareLabel->text().isEmpty();
    }));
    print(phases.back());

    for (const QString &message : messages)
        std::printf("dialog: %s\n", qPrintable(message));
    const bool met = phasesMet(phases);
    std::printf("Target: no phase blocks the event loop for more than %.0f ms: %s\n", kTargetMs,
                met ? "met" : "NOT met");

    std::printf(
        "\nTime from close() to the window gone and the worker's thread joined, per phase\n");
    const std::vector<CloseFigures> closes = measureCloses(gpxPath);
    for (const CloseFigures &close : closes) {
        if (close.closeMs < 0)
            std::printf("%-38s phase not reached\n", close.phase);
        else
            std::printf("%-38s close %7.1f ms\n", close.phase, close.closeMs);
    }
    const bool closesMet = std::all_of(closes.begin(), closes.end(), [](const CloseFigures &close) {
        return close.closeMs >= 0 && close.closeMs <= kCloseTargetMs;
    });
    std::printf("Target: a close ends the window within %.0f ms in every phase: %s\n",
                kCloseTargetMs, closesMet ? "met" : "NOT met");
    printCacheChoice(dir);
    return 0;
}
