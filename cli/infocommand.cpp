// trekora-cli info: probes the receiver the way the window does and prints what it found.

#include "cli/chipprogramoption.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "cli/exitstatus.h"
#include "cli/interruptwatch.h"
#include "cli/noreceivernote.h"
#include "cli/workerreplies.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {
constexpr int kExitVersionsRead = exitCode(ExitStatus::Done);
// Covers both a missing receiver and a silent one; the JSON outcome separates them.
constexpr int kExitVersionsUnknown = exitCode(ExitStatus::NoReceiver);
constexpr int kExitInterrupted = exitCode(ExitStatus::Interrupted);

const char kInfoUsage[] =
    "Usage: trekora-cli info [--json] [--record FILE]\n"
    "Finds the receiver as the window does, reads its firmware and database versions and\n"
    "prints three lines: the status, the firmware version and the database version.\n"
    "A receiver that does not answer is restarted into its firmware and asked again a second\n"
    "later; when no port was found there is nothing to restart and no second try.\n"
    "  --json   print one JSON object instead, for scripts: format, outcome (\"versions-read\",\n"
    "           \"versions-unknown\" or \"no-receiver\"), status, detection (\"detected\",\n"
    "           \"update-kit-detected\" or \"detection-failed\"), firmware, database,\n"
    "           versionsKnown, portFound, port and chipPrograms (where the boot stub and the\n"
    "           burner come from: \"folder\", \"data folder\", \"embedded\" or \"stand-in\")\n"
    "  --record FILE  write a diagnostic trace of every exchange to FILE (JSON lines), to send\n"
    "           with a report of a problem\n"
    "trekora-cli --port NAME or TREKORA_PORT names the receiver's port (a name or a device\n"
    "path) and skips the search. The error stream says when the named port is not a serial\n"
    "port, or another program holds the port.\n"
    "Ctrl-C or SIGTERM ends the probe at its next wait or read; the receiver's database is\n"
    "not touched.\n"
    "Exit status: 0 the versions were read, 2 bad arguments or a chip program of the wrong size,\n"
    "3 no receiver was found or it did not answer, 130 interrupted.\n";

// One text for both the watch's message and the normal return after a cancelled probe.
QString interruptedText()
{
    return QStringLiteral("Interrupted: the old database is still there.");
}
}   // namespace

// Settles everything that can fail locally first: arguments, chip programs, then the trace file.
// Only then is a worker made and the receiver probed, so a failure in those steps ends with status
// 2 and the receiver untouched.
int runInfoCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({json, TraceRecording::option()});
    if (const std::optional<int> ended =
            parseCommandArguments(parser, arguments, kInfoUsage, context))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(unexpectedArgumentReason(parser.positionalArguments()), kInfoUsage,
                               context);
    // Looked up even though info programs nothing, because their sources are part of the JSON
    // report and a problem with them ends the command.
    const ChipProgramChoice chipPrograms = lookUpChipPrograms(context);
    if (!chipPrograms.ok()) {
        printMessage(context.err, chipPrograms.problem);
        return kExitUsage;
    }
    TraceRecording recording;
    if (!recording.start(parser, context))
        return kExitUsage;

    const std::unique_ptr<ReceiverWorker> worker = makeReceiverWorker(context);
    // Declared after worker and therefore destroyed before it: the callback refers to worker,
    // which must outlive the watch.
    const InterruptWatch watch([&worker] { worker->cancel(); },
                               [&context] { printMessage(context.err, interruptedText()); },
                               kExitInterrupted);
    const ReceiverReport report = probeReceiver(*worker);
    // Tested before the report is used, since a cancelled probe may have found only part of the
    // facts. This return prints no report and does not reach recording.finish.
    if (worker->stopWasRequested()) {
        printMessage(context.err, interruptedText());
        return kExitInterrupted;
    }
    printPortNote(context.err, report);
    noteNoReceiver(context, report);
    // Said only when a port was found but gave no versions, and only without a port note, which
    // already tells the user about the port.
    if (report.portFound && !report.versionsKnown && report.portNote.isEmpty())
        printMessage(context.err,
                     QStringLiteral("the receiver on %1 did not answer").arg(report.port));
    if (parser.isSet(json)) {
        QJsonObject object = receiverReportJson(report);
        object.insert(QStringLiteral("chipPrograms"), chipProgramSourcesJson(chipPrograms));
        // The order matters: known versions win, then a found port means a receiver that did not
        // answer, and what remains is no receiver.
        object.insert(QStringLiteral("outcome"),
                      report.versionsKnown ? QStringLiteral("versions-read")
                      : report.portFound   ? QStringLiteral("versions-unknown")
                                           : QStringLiteral("no-receiver"));
        printJsonObject(context.out, object);
    } else {
        // Three lines in a fixed order, which the usage text promises.
        printTextLine(context.out, report.status);
        printTextLine(context.out, report.firmware);
        printTextLine(context.out, report.database);
    }
    // Comes last, when the exchanges are over and the report is printed. A trace that cannot be
    // written turns status 0 into 1, while a status of 3 is kept.
    return recording.finish(
        *worker, "info", report.versionsKnown ? kExitVersionsRead : kExitVersionsUnknown, context);
}
