// trekora-cli load: loads a Pocket Query into the receiver through the same import and the same
// loader as the window's Download, with the same pacing between chunks.

#include "cli/clicommands.h"
#include "cli/downloadimport.h"
#include "device/wait.h"
#include "loader/ctrekloader.h"
#include "loader/ctreksession.h"
#include "loader/programmingplan.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kProgressBarWidth = 40;
constexpr int kPercentStep = 10;   // a plain progress line every 10 % when stderr is not a terminal

const char kLoadUsage[] =
    "Usage: trekora-cli load IN.gpx [--fifo]\n"
    "Loads the caches of a Pocket Query into the receiver, as Download does in the window:\n"
    "finds the receiver, builds the cache database image and writes it into the receiver's flash.\n"
    "  --fifo   keep the caches in file order (at most 20), as \"Display by order in file\"\n"
    "Exit status: 0 loaded, 1 the receiver or the programming failed, 2 bad input.\n";

// Chunk progress on stderr: one redrawn bar on a terminal, a line per 10 % otherwise.
class ChunkProgress
{
public:
    explicit ChunkProgress(int total) : total(total), onTerminal(isatty(fileno(stderr)) == 1) {}

    void update(int done)
    {
        const int percent = total > 0 ? done * 100 / total : 100;
        if (onTerminal) {
            const int filled = total > 0 ? done * kProgressBarWidth / total : kProgressBarWidth;
            std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d chunks", QByteArray(filled, '#').constData(),
                         QByteArray(kProgressBarWidth - filled, ' ').constData(), percent, done, total);
            if (done == total)
                std::fputc('\n', stderr);
        } else if (percent >= nextPercent) {
            std::fprintf(stderr, "Programming: %d%% (%d/%d chunks)\n", percent, done, total);
            nextPercent = (percent / kPercentStep + 1) * kPercentStep;
        }
        std::fflush(stderr);
    }

    // Ends a bar that stopped short, so the next text starts on its own line.
    void abandon()
    {
        if (onTerminal)
            std::fputc('\n', stderr);
    }

private:
    int total;
    bool onTerminal;
    int nextPercent = kPercentStep;
};

struct LoadArguments
{
    QString inputPath;
    bool fifoOrder = false;
};

bool parseLoadArguments(const QStringList &arguments, LoadArguments *parsed)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--fifo"))
            parsed->fifoOrder = true;
        else if (argument.startsWith('-') || !parsed->inputPath.isEmpty())
            return false;
        else
            parsed->inputPath = argument;
    }
    return !parsed->inputPath.isEmpty();
}

// Ends a run after a stage: true when it succeeded, else prints the window's failure text.
bool stagePassed(int code, const char *stage, const CTrekLoader &loader)
{
    if (code == CTrekLoader::kStageOk)
        return true;
    printTextLine(stdout, stageFailureText(code, QString::fromLatin1(stage), loader));
    return false;
}

// pgrmInit, the chunks and pgrmCleanup, paced as the window paces them.
bool programImage(CTrekLoader &loader, const unsigned char *image, qint32 size)
{
    if (!stagePassed(loader.pgrmInit(size, kCacheDatabaseImageType), "pgrmInit", loader))
        return false;
    waitMilliseconds(kFirstChunkDelayMs);

    const int chunkTotal = chunkCountFor(size);
    ChunkProgress progress(chunkTotal);
    qint32 bytesSent = 0;
    for (int chunk = 1; chunk <= chunkTotal; ++chunk) {
        const qint32 length = std::min(kChunkSize, size - bytesSent);
        if (!stagePassed(loader.pgrmFileChunk(length, bytesSent, image + bytesSent), "pgrmFileChunk", loader)) {
            progress.abandon();
            return false;
        }
        bytesSent += length;
        progress.update(chunk);
        if (chunk < chunkTotal)
            waitMilliseconds(kChunkDelayMs);
    }
    return stagePassed(loader.pgrmCleanup(), "pgrmCleanup", loader);
}

} // namespace

int runLoadCommand(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kLoadUsage, stdout);
        return kExitDone;
    }
    LoadArguments parsed;
    if (!parseLoadArguments(arguments, &parsed)) {
        std::fputs(kLoadUsage, stderr);
        return kExitBadInput;
    }

    // The database object holds 5001 records: too big for the stack.
    auto database = std::make_unique<CacheDatabase>();
    // The import runs while the probe waits on the receiver; neither needs the other, and the
    // database is touched by the import's thread alone until get() returns.
    std::future<DownloadImport> import = std::async(std::launch::async, importForDownload,
                                                    std::cref(parsed.inputPath), parsed.fifoOrder, std::ref(*database));

    CTrekLoader loader;
    loader.createSession();
    printTextLine(stdout, loader.currentSession()->statusText());

    const DownloadImport imported = import.get();
    for (const QString &message : imported.messages)
        printTextLine(stderr, message);
    if (!imported.imageBuilt)
        return kExitBadInput;

    const bool loaded = programImage(loader, database->image, imported.imageLength);
    if (loaded)
        printTextLine(stdout, QCoreApplication::translate("trekoraGui", "Flash Programming Done."));
    loader.closeSession();
    return loaded ? kExitDone : kExitFailed;
}
