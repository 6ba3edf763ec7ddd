// trekora-cli load: loads a Pocket Query into the receiver through the same import and the same
// worker as the window's Download, with the same pacing between chunks.

#include "cli/chipprogramoption.h"
#include "cli/chunkprogress.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "cli/imagesummary.h"
#include "cli/interruptwatch.h"
#include "cli/unclaimedbridgenote.h"
#include "cli/workerreplies.h"
#include "loader/downloadimport.h"
#include "loader/loaddetail.h"
#include "loader/programmingpace.h"
#include "loader/receiverworker.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
// What a shell reports for a program ended by Ctrl-C.
constexpr int kExitInterrupted = 130;

const char kLoadUsage[] =
    "Usage: trekora-cli load IN.gpx|IN.zip... [--fifo] [--json] [--record FILE]\n"
    "Loads the caches of a Pocket Query into the receiver, as Download does in the window:\n"
    "reads the file and builds the cache database image, finds the receiver and writes the\n"
    "image into the receiver's flash. A file that cannot be loaded is reported before the\n"
    "receiver is touched, and when no receiver is found nothing is written.\n"
    "Several Pocket Queries are merged in the order given, as the image command merges them,\n"
    "and a line says how many caches were read, dropped as duplicates, loaded and dropped by\n"
    "the limit.\n"
    "After a successful load it waits 4 seconds, as the window does, for the receiver to\n"
    "restart into its firmware, then reads and prints its status and versions once more.\n"
    "  --fifo   keep the caches in file order (at most 20), as \"Display by order in file\"\n"
    "  --json   print one JSON object instead of the lines on the output, for scripts: outcome\n"
    "           (\"loaded\", \"bad-input\", \"no-receiver\", \"failed\" or \"interrupted\"), message,\n"
    "           files, failedFile, cachesInFile (of all the files), duplicates, cachesLoaded,\n"
    "           droppedByLimit, overLimit, imageSize, receiver (status, firmware,\n"
    "           database, versionsKnown, portFound), result, afterLoad (the receiver again) and\n"
    "           retries (exchanges sent again after line errors), failure (where a failed run\n"
    "           stopped: step, error, chunk, offset, burnerStatus, reason), detail (the same in\n"
    "           words) and chipPrograms (where the boot stub and burner came from); what was not\n"
    "           reached is null\n"
    "  --record FILE  write a diagnostic trace of every exchange to FILE (JSON lines), to send\n"
    "           with a report of a problem\n"
    "A real receiver needs the chip maker's boot stub and burner (bootstub.bin, burner.bin):\n"
    "give their folder with trekora-cli --chip-programs DIR load ..., or put them in\n"
    "~/.local/share/trekora-utility/chip-programs. Without them only the virtual receiver\n"
    "(TREKORA_PORT) is programmed; a receiver found by its USB identity is left untouched.\n"
    "After the run the error stream says how many exchanges were sent again after line errors,\n"
    "and whether another program held the port or the receiver was disconnected.\n"
    "Ctrl-C or SIGTERM while the receiver is programmed ends the run at its next exchange,\n"
    "as a failed run ends: the receiver is restarted into its firmware and the port released.\n"
    "Its database is then incomplete: load again. A second Ctrl-C or SIGTERM exits at once\n"
    "and leaves the receiver as it is.\n"
    "Exit status: 0 loaded, 1 no receiver was found or the receiver or the programming failed,\n"
    "2 bad input or chip programs missing or of the wrong size, 130 interrupted.\n";

QString interruptedText()
{
    return QStringLiteral("Interrupted: the receiver's database is incomplete; load again.");
}

// Programs the image with the worker, the progress on the error stream. Ctrl-C and SIGTERM
// cancel the run while it lasts.
// refusal, when the worker refused to start, says why; nothing was sent then.
LoadResult programImage(ReceiverWorker &worker, const QByteArray &image, const CliContext &context,
                        QString *refusal)
{
    ChunkProgress progress(chunkCountFor(static_cast<qint32>(image.size())), context.err,
                           ChunkProgress::styleFor(context.err));
    LoadResult ended;
    const QMetaObject::Connection progressed =
        QObject::connect(&worker, &ReceiverWorker::progress, [&progress](int done, int) { progress.update(done); });
    const QMetaObject::Connection programmed = QObject::connect(
        &worker, &ReceiverWorker::programmed, [&ended](const LoadResult &result) { ended = result; });
    const QMetaObject::Connection refused =
        QObject::connect(&worker, &ReceiverWorker::refused, [refusal](const QString &message) { *refusal = message; });
    {
        const InterruptWatch watch([&worker] { worker.cancel(); },
                                   [&progress, &context] {
                                       progress.abandon();
                                       printTextLine(context.err, interruptedText());
                                   },
                                   kExitInterrupted);
        worker.program(image);
    }
    QObject::disconnect(progressed);
    QObject::disconnect(programmed);
    QObject::disconnect(refused);
    if (!ended.ok() || !refusal->isEmpty())
        progress.abandon();
    return ended;
}

// One load: the lines on the output as it goes, or the JSON object at its end.
class LoadCommand
{
public:
    LoadCommand(const CliContext &context, bool json)
        : context(context), json(json)
    {
        for (const char *key : {"message", "failedFile", "cachesInFile", "duplicates", "cachesLoaded",
                                "droppedByLimit", "overLimit", "imageSize", "receiver", "result", "afterLoad",
                                "failure", "detail"})
            summary.insert(QLatin1String(key), QJsonValue::Null);
    }

    int run(const QStringList &paths, bool fifoOrder, const QCommandLineParser &parser)
    {
        summary.insert(QStringLiteral("files"), paths.size());
        const ChipProgramLookup chipPrograms = findChipPrograms(chipProgramSearchFor(context));
        if (!chipPrograms.ok()) {
            printTextLine(context.err, chipPrograms.problem);
            summary.insert(QStringLiteral("message"), chipPrograms.problem);
            return end("refused", kExitBadInput);
        }
        summary.insert(QStringLiteral("chipPrograms"), chipProgramSourcesJson(chipPrograms.programs));
        if (!recording.start(parser, context))
            return end("bad-input", kExitBadInput);
        const DownloadImport imported = importForDownload(paths, fifoOrder);
        printImportMessages(context.err, imported, paths);
        if (imported.outcome.status != ImportStatus::Ready)
            summary.insert(QStringLiteral("message"), imported.outcome.message);
        if (!imported.failedFile.isEmpty())
            summary.insert(QStringLiteral("failedFile"), imported.failedFile);
        if (!imported.imageBuilt())
            return end("bad-input", kExitBadInput);
        const MergeCounts &counts = imported.counts;
        summary.insert(QStringLiteral("cachesInFile"), counts.cachesRead);
        summary.insert(QStringLiteral("duplicates"), counts.duplicates);
        summary.insert(QStringLiteral("cachesLoaded"), counts.loaded);
        summary.insert(QStringLiteral("droppedByLimit"), counts.droppedByLimit());
        summary.insert(QStringLiteral("overLimit"), imported.overLimit());
        summary.insert(QStringLiteral("imageSize"), imported.image.size());
        if (paths.size() > 1)
            printLine(mergeSummaryText(counts, cacheLimit(fifoOrder)));

        worker = makeReceiverWorker(context);
        const ReceiverReport found = probeReceiver(*worker);
        summary.insert(QStringLiteral("receiver"), receiverReportJson(found));
        printLine(found.status);
        printPortNote(context.err, found);
        if (!found.portFound) {
            noteUnclaimedBridge(context, found);
            return end("no-receiver", kExitFailed);
        }

        QString refusal;
        const LoadResult programmed = programImage(*worker, imported.image, context, &refusal);
        if (!refusal.isEmpty()) {
            printTextLine(context.err, refusal);
            summary.insert(QStringLiteral("message"), refusal);
            return end("refused", kExitBadInput);
        }
        const QString resultText = loadResultText(programmed);
        summary.insert(QStringLiteral("result"), resultText);
        printLine(resultText);
        // The probe has said already when another program holds the port.
        const QString portNote = portTroubleNote(programmed, found.port);
        if (!portNote.isEmpty() && portNote != found.portNote)
            printTextLine(context.err, portNote);
        retries = found.retries + programmed.retries;
        if (!json)
            printTextLine(context.err, QStringLiteral("Retries after line errors: %1").arg(retries));
        if (!programmed.ok()) {
            const QString detail = loadResultDetail(programmed);
            summary.insert(QStringLiteral("failure"), loadResultJson(programmed));
            summary.insert(QStringLiteral("detail"), detail);
            if (!json)
                printTextLine(context.err, detail);
        }
        if (programmed.error == LoadError::UserCancel) {
            printTextLine(context.err, interruptedText());
            return end("interrupted", kExitInterrupted);
        }
        if (!programmed.ok())
            return end("failed", kExitFailed);

        // As the window does: the receiver is given time to restart, then asked again.
        context.wait(kRefreshDelayMs);
        const ReceiverReport after = probeReceiver(*worker);
        summary.insert(QStringLiteral("afterLoad"), receiverReportJson(after));
        printLine(after.status);
        printLine(after.firmware);
        printLine(after.database);
        return end("loaded", kExitDone);
    }

private:
    void printLine(const QString &text)
    {
        if (!json)
            printTextLine(context.out, text);
    }

    int end(const char *outcome, int exitStatus)
    {
        summary.insert(QStringLiteral("outcome"), QLatin1String(outcome));
        summary.insert(QStringLiteral("retries"), retries);
        if (json)
            printJsonObject(context.out, summary);
        return worker ? recording.finish(*worker, "load", exitStatus, context) : exitStatus;
    }

    const CliContext &context;
    const bool json;
    QJsonObject summary;
    TraceRecording recording;
    std::unique_ptr<ReceiverWorker> worker;
    int retries = 0;   // exchanges sent again, in the probe and the run before the load's end
};

} // namespace

int runLoadCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption fifo(QStringLiteral("fifo"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({fifo, json, TraceRecording::option()});
    if (const std::optional<int> ended = parseCommandArguments(parser, arguments, kLoadUsage, context))
        return *ended;
    const QStringList inputs = parser.positionalArguments();
    if (const QString reason = missingInputReason(inputs); !reason.isEmpty())
        return refuseArguments(reason, kLoadUsage, context);
    return LoadCommand(context, parser.isSet(json)).run(inputs, parser.isSet(fifo), parser);
}
