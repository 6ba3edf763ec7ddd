// trekora-cli load: loads a Pocket Query into the receiver through the same import and the same
// worker as the window's Download, with the same pacing between chunks.

#include "cli/chipprogramoption.h"
#include "cli/choiceoptions.h"
#include "cli/chunkprogress.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/exitstatus.h"
#include "cli/imagesummary.h"
#include "cli/interruptwatch.h"
#include "cli/noreceivernote.h"
#include "cli/querycommandarguments.h"
#include "cli/workerreplies.h"
#include "loader/downloadimport.h"
#include "loader/loaddetail.h"
#include "loader/programmingpace.h"
#include "loader/receiverworker.h"
#include "loader/waiting.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kExitDone = exitCode(ExitStatus::Done);
constexpr int kExitFailed = exitCode(ExitStatus::ProgrammingFailed);
constexpr int kExitBadInput = exitCode(ExitStatus::BadInput);
constexpr int kExitNoReceiver = exitCode(ExitStatus::NoReceiver);
constexpr int kExitInterrupted = exitCode(ExitStatus::Interrupted);

const char kLoadUsageHead[] =
    "Usage: trekora-cli load IN.gpx|IN.zip... [--fifo] [--near LAT,LON] [--skip-unavailable]\n"
    "                        [--json] [--record FILE]\n"
    "Loads the caches of a Pocket Query into the receiver, as Download does in the window:\n"
    "reads the file and builds the cache database image, finds the receiver and writes the\n"
    "image into the receiver's flash. A file that cannot be loaded is reported before the\n"
    "receiver is touched, and when no receiver is found nothing is written.\n"
    "Several Pocket Queries are merged in the order given, as the image command merges them,\n"
    "and a line says how many caches were read, dropped as duplicates, loaded and dropped by\n"
    "the limit.\n"
    "After a successful load it waits 4 seconds, as the window does, for the receiver to\n"
    "restart into its firmware, then reads and prints its status and versions once more.\n"
    "  --fifo   keep the caches in file order (at most 20), as \"Display by order in file\"\n";
const char kLoadUsageTail[] =
    "  --json   print one JSON object instead of the lines on the output, for scripts: format,\n"
    "           outcome (\"loaded\", \"bad-input\", \"no-receiver\", \"failed\", \"refused\" or\n"
    "           \"interrupted\"), message and problem (why a file was refused), files, "
    "failedFile,\n"
    "           cachesInFile (of all the files), duplicates, skipped (by the choices),\n"
    "           cachesLoaded, droppedByLimit,\n"
    "           overLimit, imageSize, receiver (status, detection, firmware, database,\n"
    "           versionsKnown, portFound, port), result (\"ok\", \"flash-write-failed\" and so "
    "on)\n"
    "           with its resultText, portTrouble (\"in-use\", \"disconnected\"), afterLoad (the\n"
    "           receiver again), retries (exchanges sent again after line errors), database\n"
    "           (\"untouched\": the old database is still there, \"incomplete\" or \"complete\"),\n"
    "           failure (where a failed run stopped: step, error, chunk, offset, burnerStatus,\n"
    "           burnerRequest, reason, receiverSilent), detail (the same in words) and\n"
    "           chipPrograms (where the boot stub and burner came from); what was not\n"
    "           reached is null\n"
    "  --record FILE  write a diagnostic trace of every exchange to FILE (JSON lines), to send\n"
    "           with a report of a problem\n"
    "A real receiver needs the chip maker's boot stub and burner (bootstub.bin, burner.bin):\n"
    "give their folder with trekora-cli --chip-programs DIR load ..., or put them in\n"
    "~/.local/share/trekora-utility/chip-programs. Without them only the virtual receiver,\n"
    "which trekora-sim serves on a pseudo-terminal, is programmed: a serial device is left\n"
    "untouched, whether found by its USB identity or named.\n"
    "A port that sends back what it is sent is not the receiver: nothing is written to it.\n"
    "After the run the error stream says how many exchanges were sent again after line errors\n"
    "(or that the receiver did not answer), whether another program held the port or the\n"
    "receiver was disconnected, and, after a failure, what became of the receiver's database.\n"
    "Ctrl-C or SIGTERM ends the load within a second and says what became of the\n"
    "receiver's database: before the first erase the old database is still there; once the\n"
    "erase began it is incomplete (load again); once its CRC matched the new one is complete.\n"
    "A run stopped so ends as a failed run ends: the receiver is restarted into its firmware\n"
    "and the port released. A probe stops at its next wait or read. A second Ctrl-C or\n"
    "SIGTERM exits at once and leaves the receiver as it is.\n"
    "Exit status: 0 loaded, 1 programming failed once the flash was reached (the receiver's\n"
    "database is incomplete), 2 bad arguments, a bad file, or chip programs missing or of the\n"
    "wrong size (the receiver was not touched), 3 nothing reached the flash: no receiver was\n"
    "found, its port is in use or may not be opened, it echoes, or the receiver did not\n"
    "answer (the old database is still there), 130 interrupted.\n";

QString interruptedText(DatabaseState database)
{
    return QStringLiteral("Interrupted: %1.").arg(databaseStateText(database));
}

// Programs the image with the worker, the progress on the error stream and the database's
// state kept in database as the run goes. refusal, when the worker refused to start, says why;
// nothing was sent then.
LoadResult programImage(ReceiverWorker &worker, const QByteArray &image, ChunkProgress &progress,
                        std::atomic<DatabaseState> &database, QString *refusal)
{
    LoadResult ended;
    // The worker runs on this thread: each signal reaches its lambda at once, while the run goes.
    const QMetaObject::Connection progressed = QObject::connect(
        &worker, &ReceiverWorker::progress, &worker,
        [&progress](int done, int) { progress.update(done); }, Qt::DirectConnection);
    const QMetaObject::Connection changed = QObject::connect(
        &worker, &ReceiverWorker::databaseChanged, &worker,
        [&database](DatabaseState state) { database = state; }, Qt::DirectConnection);
    const QMetaObject::Connection programmed = QObject::connect(
        &worker, &ReceiverWorker::programmed, &worker,
        [&ended](const LoadResult &result) { ended = result; }, Qt::DirectConnection);
    const QMetaObject::Connection refused = QObject::connect(
        &worker, &ReceiverWorker::refused, &worker,
        [refusal](const QString &message) { *refusal = message; }, Qt::DirectConnection);
    worker.program(image);
    QObject::disconnect(progressed);
    QObject::disconnect(changed);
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
    LoadCommand(const CliContext &cliContext, bool asJson) : context(cliContext), json(asJson)
    {
        for (const char *key :
             {"receiver", "result", "resultText", "portTrouble", "afterLoad", "failure", "detail"})
            summary.insert(QLatin1String(key), QJsonValue::Null);
    }

    // choice: the user's, or none for the plain import.
    int run(const QStringList &paths, bool fifoOrder, const std::optional<Selection> &choice,
            const QCommandLineParser &parser)
    {
        // Made first, so that Ctrl-C and SIGTERM reach it in every step of the load.
        worker = makeReceiverWorker(context);
        std::atomic<DatabaseState> runDatabase{DatabaseState::Untouched};
        std::unique_ptr<ChunkProgress> progress;
        std::atomic<ChunkProgress *> shownProgress{nullptr};   // for the watch's thread
        const InterruptWatch watch([this] { worker->cancel(); },
                                   [this, &shownProgress, &runDatabase] {
                                       if (ChunkProgress *shown = shownProgress)
                                           shown->abandon();
                                       printMessage(context.err, interruptedText(runDatabase));
                                   },
                                   kExitInterrupted);

        summary.insert(QStringLiteral("files"), paths.size());
        const ChipProgramChoice chipPrograms = lookUpChipPrograms(context);
        if (!chipPrograms.ok()) {
            printMessage(context.err, chipPrograms.problem);
            summary.insert(QStringLiteral("message"), chipPrograms.problem);
            return end("refused", kExitBadInput);
        }
        summary.insert(QStringLiteral("chipPrograms"), chipProgramSourcesJson(chipPrograms));
        if (!recording.start(parser, context))
            return end("bad-input", kExitBadInput);
        const DownloadImport imported = importChosen(paths, fifoOrder, choice);
        if (worker->stopWasRequested())
            return interrupted(DatabaseState::Untouched);
        printImportMessages(context.err, imported, paths);
        const QJsonObject importFields = importJson(imported, paths.size());
        for (auto field = importFields.begin(); field != importFields.end(); ++field)
            summary.insert(field.key(), field.value());
        if (!imported.imageBuilt())
            return end("bad-input", kExitBadInput);
        if (choice)
            printLine(choiceSummaryText(imported.counts, cacheLimit(fifoOrder)));
        else if (imported.counts.files > 1)
            printLine(mergeSummaryText(imported.counts, cacheLimit(fifoOrder)));

        const ReceiverReport found = probeReceiver(*worker);
        if (worker->stopWasRequested())
            return interrupted(DatabaseState::Untouched);
        summary.insert(QStringLiteral("receiver"), receiverReportJson(found));
        printLine(found.status);
        printPortNote(context.err, found);
        if (!found.portFound) {
            noteNoReceiver(context, found);
            return end("no-receiver", kExitNoReceiver);
        }
        // The port note has said that the port echoes: nothing goes to it.
        if (found.lineEchoes)
            return end("no-receiver", kExitNoReceiver);

        progress = std::make_unique<ChunkProgress>(
            chunkCountFor(static_cast<qint32>(imported.image.size())), context.err,
            ChunkProgress::styleFor(context.err));
        shownProgress = progress.get();
        QString refusal;
        const LoadResult programmed =
            programImage(*worker, imported.image, *progress, runDatabase, &refusal);
        if (!refusal.isEmpty()) {
            printMessage(context.err, refusal);
            summary.insert(QStringLiteral("message"), refusal);
            return end("refused", kExitBadInput);
        }
        const QString resultText = loadResultText(programmed);
        summary.insert(QStringLiteral("result"), loadResultCode(programmed));
        summary.insert(QStringLiteral("resultText"), resultText);
        if (programmed.portTrouble != PortTrouble::None)
            summary.insert(QStringLiteral("portTrouble"), portTroubleCode(programmed.portTrouble));
        printLine(resultText);
        // The probe has said already when another program holds the port.
        const QString portNote = portTroubleNote(programmed, found.port);
        if (!portNote.isEmpty() && portNote != found.portNote)
            printMessage(context.err, portNote);
        retries = found.retries + programmed.retries;
        database = programmed.database;
        if (!json)
            printMessage(context.err,
                         programmed.receiverSilent
                             ? QStringLiteral("the receiver on %1 did not answer").arg(found.port)
                             : QStringLiteral("Retries after line errors: %1").arg(retries));
        if (!programmed.ok()) {
            const QString detail = loadResultDetail(programmed);
            summary.insert(QStringLiteral("failure"), loadResultJson(programmed));
            summary.insert(QStringLiteral("detail"), detail);
            if (!json)
                printMessage(context.err, detail);
        }
        // Also when the signal came during the CRC check, too late to stop the run.
        if (worker->stopWasRequested())
            return interrupted(programmed.database);
        // Only a run that reached the flash may have changed the receiver's database.
        if (!programmed.ok())
            return end("failed", programmed.database == DatabaseState::Untouched ? kExitNoReceiver
                                                                                 : kExitFailed);

        // As the window does: the receiver is given time to restart, then asked again.
        const bool waited = pauseUnlessStopped(context.wait, kRefreshDelayMs,
                                               [this] { return worker->stopWasRequested(); });
        if (!waited)
            return interrupted(DatabaseState::Complete);
        const ReceiverReport after = probeReceiver(*worker);
        if (worker->stopWasRequested())
            return interrupted(DatabaseState::Complete);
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

    int interrupted(DatabaseState reached)
    {
        database = reached;
        printMessage(context.err, interruptedText(reached));
        return end("interrupted", kExitInterrupted);
    }

    int end(const char *outcome, int exitStatus)
    {
        summary.insert(QStringLiteral("outcome"), QLatin1String(outcome));
        summary.insert(QStringLiteral("retries"), retries);
        summary.insert(QStringLiteral("database"), databaseStateName(database));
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
    // What became of the receiver's database; untouched until a run reached the flash.
    DatabaseState database = DatabaseState::Untouched;
};

}   // namespace

int runLoadCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption fifo(QStringLiteral("fifo"));
    const QCommandLineOption json(QStringLiteral("json"));
    const ChoiceOptions choices;
    parser.addOptions({fifo, json, TraceRecording::option()});
    const std::string usage = std::string(kLoadUsageHead) + ChoiceOptions::kUsage + kLoadUsageTail;
    const QueryCommandArguments given =
        parseQueryCommand(parser, choices, arguments, usage.c_str(), context);
    if (given.ended)
        return *given.ended;
    return LoadCommand(context, parser.isSet(json))
        .run(given.inputs, parser.isSet(fifo), given.givenChoice(), parser);
}
