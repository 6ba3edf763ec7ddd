// trekora-cli info: probes the receiver the way the window does and prints what it found.

#include "cli/chipprogramoption.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "cli/unclaimedbridgenote.h"
#include "cli/workerreplies.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {
constexpr int kExitVersionsRead = 0;
constexpr int kExitVersionsUnknown = 1;

const char kInfoUsage[] =
    "Usage: trekora-cli info [--json] [--record FILE]\n"
    "Finds the receiver as the window does, reads its firmware and database versions and\n"
    "prints three lines: the status, the firmware version and the database version.\n"
    "A receiver that does not answer is restarted into its firmware and asked again a second\n"
    "later; when no port was found there is nothing to restart and no second try.\n"
    "  --json   print one JSON object instead, for scripts: status, firmware, database,\n"
    "           versionsKnown, portFound, chipPrograms (where the boot stub and the burner come\n"
    "           from: \"folder\", \"data folder\", \"embedded\" or \"stand-in\") and outcome\n"
    "           (\"versions-read\" or \"versions-unknown\")\n"
    "  --record FILE  write a diagnostic trace of every exchange to FILE (JSON lines), to send\n"
    "           with a report of a problem\n"
    "TREKORA_PORT names the receiver's port (a name or a device path) and skips the search.\n"
    "The error stream says when TREKORA_PORT is not a serial port, or another program holds\n"
    "the port.\n"
    "Exit status: 0 the versions were read, 1 they were not, 2 bad arguments or a chip program\n"
    "of the wrong size.\n";
} // namespace

int runInfoCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({json, TraceRecording::option()});
    if (const std::optional<int> ended = parseCommandArguments(parser, arguments, kInfoUsage, context))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(unexpectedArgumentReason(parser.positionalArguments()), kInfoUsage, context);
    const ChipProgramLookup chipPrograms = findChipPrograms(chipProgramSearchFor(context));
    if (!chipPrograms.ok()) {
        printTextLine(context.err, chipPrograms.problem);
        return kExitUsage;
    }
    TraceRecording recording;
    if (!recording.start(parser, context))
        return kExitUsage;

    const std::unique_ptr<ReceiverWorker> worker = makeReceiverWorker(context);
    const ReceiverReport report = probeReceiver(*worker);
    printPortNote(context.err, report);
    noteUnclaimedBridge(context, report);
    if (parser.isSet(json)) {
        QJsonObject object = receiverReportJson(report);
        object.insert(QStringLiteral("chipPrograms"), chipProgramSourcesJson(chipPrograms.programs));
        object.insert(QStringLiteral("outcome"),
                      report.versionsKnown ? QStringLiteral("versions-read") : QStringLiteral("versions-unknown"));
        printJsonObject(context.out, object);
    } else {
        printTextLine(context.out, report.status);
        printTextLine(context.out, report.firmware);
        printTextLine(context.out, report.database);
    }
    return recording.finish(*worker, "info", report.versionsKnown ? kExitVersionsRead : kExitVersionsUnknown,
                            context);
}
