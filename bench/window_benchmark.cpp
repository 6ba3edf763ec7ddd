// How long the window's event loop stays blocked while Download writes its chunks: the headless
// window programs a generated 5001-cache Pocket Query into the in-process virtual receiver, and
// a 1 ms timer measures the gaps between its own ticks.
//
// The in-process receiver answers at once and its waits are virtual, so the figures are the
// program's own share; the line time a real receiver adds is printed beside them.

#include "app/dialogs.h"
#include "app/trekoragui.h"
#include "loader/ctrekloader.h"
#include "sim/virtualreceiver.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kCaches = 5001;
constexpr int kTickMs = 1;
constexpr int kRunTimeoutMs = 10 * 60 * 1000;
constexpr double kTargetMs = 50.0;

// One chunk on the line: the program request (1024 data bytes and its framing) out, the
// ACK and the status reply back, 10 bits a byte at the flash rate.
constexpr int kChunkRequestBytes = 1036;
constexpr int kChunkReplyBytes = 10;
constexpr int kBitsPerByte = 10;

double chunkLineTimeMs()
{
    return double(kChunkRequestBytes + kChunkReplyBytes) * kBitsPerByte * 1000.0
           / CTrekLoader::kFlashBaudRate;
}

template <typename Widget>
Widget *child(QWidget &window, const char *name)
{
    return window.findChild<Widget *>(QString::fromLatin1(name));
}

struct RunFigures
{
    std::vector<double> gapsMs;        // between consecutive ticks while chunks were written
    std::vector<double> chunkGapsMs;   // the gaps in which a chunk was written
    int chunks = 0;
    int mostChunksInOneGap = 0;
    double startMs = 0;           // the Download click: import, image and session start
    double runMs = 0;             // from the click's return to the end text
    QString endText;
    QStringList messages;
};

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

RunFigures measureDownload(trekoraGui &window, const QString &gpxPath)
{
    RunFigures figures;
    Dialogs::setFileHandler([&gpxPath](const Dialogs::FileRequest &) { return gpxPath; });
    Dialogs::setMessageHandler([&figures](const Dialogs::MessageRequest &request) {
        figures.messages << request.text;
    });
    child<QPushButton>(window, "button_SelectFile")->click();

    QProgressBar *bar = child<QProgressBar>(window, "progressBar_1");
    int chunksInGap = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&figures, &chunksInGap, bar](int value) {
        if (value >= bar->minimum()) {
            ++figures.chunks;
            ++chunksInGap;
        }
    });
    const QString upgrading = QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
    QLabel *info = child<QLabel>(window, "label_HandyInfoText");

    QElapsedTimer clock;
    clock.start();
    child<QPushButton>(window, "button_Download")->click();
    figures.startMs = double(clock.nsecsElapsed()) / 1e6;

    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    qint64 lastTickNs = clock.nsecsElapsed();
    const qint64 runStartNs = lastTickNs;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gapMs = double(now - lastTickNs) / 1e6;
        figures.gapsMs.push_back(gapMs);
        if (chunksInGap > 0)
            figures.chunkGapsMs.push_back(gapMs);
        figures.mostChunksInOneGap = std::max(figures.mostChunksInOneGap, chunksInGap);
        chunksInGap = 0;
        lastTickNs = now;
        if (info->text() != upgrading)
            loop.quit();
    });
    QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
    if (info->text() == upgrading) {
        ticker.start();
        loop.exec();
    }
    figures.runMs = double(clock.nsecsElapsed() - runStartNs) / 1e6;
    figures.endText = info->text();
    Dialogs::setFileHandler(Dialogs::FileHandler());
    Dialogs::setMessageHandler(Dialogs::MessageHandler());
    return figures;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir dir;
    const QString gpxPath = dir.filePath(QStringLiteral("generated-5001.gpx"));
    PocketQueryOptions options;
    options.caches = kCaches;
    if (!dir.isValid() || !writePocketQuery(gpxPath, options)) {
        std::fprintf(stderr, "cannot write the generated Pocket Query\n");
        return 1;
    }

    VirtualReceiver receiver;
    trekoraGui window;
    const RunFigures figures = measureDownload(window, gpxPath);

    std::printf("Download of a generated %d-cache Pocket Query into the in-process virtual receiver\n", kCaches);
    for (const QString &message : figures.messages)
        std::printf("dialog: %s\n", qPrintable(message));
    std::printf("end text: %s\n", qPrintable(figures.endText));
    std::printf("chunks written: %d (%d expected for the image)\n", figures.chunks,
                int(window.findChild<QProgressBar *>(QStringLiteral("progressBar_1"))->maximum()));
    std::printf("Download click (import, image, session start, erase): %.1f ms blocked once\n",
                figures.startMs);
    std::printf("chunk phase: %.1f ms wall, %zu ticks of a %d ms timer\n", figures.runMs,
                figures.gapsMs.size(), kTickMs);
    std::printf("event loop blocked while chunks were written: longest gap %.3f ms, median gap %.3f ms\n",
                longest(figures.gapsMs), median(figures.gapsMs));
    std::printf("  gaps holding a chunk: longest %.3f ms (the last one also verifies and ends the session),"
                " median %.3f ms\n",
                longest(figures.chunkGapsMs), median(figures.chunkGapsMs));
    std::printf("  most chunks written in one gap: %d\n", figures.mostChunksInOneGap);
    std::printf("  (the in-process receiver does not emulate line time: these are the program's own share,\n"
                "   on a shared machine, so scheduling delays are in them too)\n");
    std::printf("line time of one chunk at %d bit/s: %d bytes out + %d back, %d bits a byte = %.1f ms\n",
                int(CTrekLoader::kFlashBaudRate), kChunkRequestBytes, kChunkReplyBytes, kBitsPerByte,
                chunkLineTimeMs());
    const double realBlockMs = longest(figures.chunkGapsMs) + chunkLineTimeMs();
    std::printf("longest block on a real line (own share + line time): about %.1f ms\n", realBlockMs);
    std::printf("receiver's virtual time (waits and time-outs): %lld ms\n",
                static_cast<long long>(receiver.elapsedMilliseconds()));
    std::printf("Target: no block holds more than one chunk's exchange (about %.0f ms): %s\n", kTargetMs,
                figures.mostChunksInOneGap <= 1 ? "met" : "NOT met");
    return 0;
}
