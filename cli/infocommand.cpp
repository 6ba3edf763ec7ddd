// trekora-cli info: probes the receiver the way the window does and prints what it found.

#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "cli/interruptwatch.h"
#include "cli/unclaimedbridgenote.h"
#include "cli/workerreplies.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {
constexpr int kExitVersionsRead = 0;
constexpr int kExitVersionsUnknown = 1;
// What a shell reports for a program ended by Ctrl-C.
constexpr int kExitInterrupted = 130;

const char kInfoUsage[] =
    "Usage: trekora-cli info [--json]\n"
    "Finds the receiver as the window does, reads its firmware and database versions and\n"
    "prints three lines: the status, the firmware version and the database version.\n"
    "A receiver that does not answer is restarted into its firmware and asked again a second\n"
    "later; when no port was found there is nothing to restart and no second try.\n"
    "  --json   print one JSON object instead, for scripts: status, firmware, database,\n"
    "           versionsKnown, portFound and outcome (\"versions-read\" or \"versions-unknown\")\n"
    "TREKORA_PORT names the receiver's port (a name or a device path) and skips the search.\n"
    "The error stream says when TREKORA_PORT is not a serial port, or another program holds\n"
    "the port.\n"
    "Ctrl-C or SIGTERM ends the probe at its next wait or read; the receiver's database is\n"
    "not touched.\n"
    "Exit status: 0 the versions were read, 1 they were not, 2 bad arguments, 130 interrupted.\n";

QString interruptedText()
{
    return QStringLiteral("Interrupted: the old database is still there.");
}
} // namespace

int runInfoCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (const std::optional<int> ended = parseCommandArguments(parser, arguments, kInfoUsage, context))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(unexpectedArgumentReason(parser.positionalArguments()), kInfoUsage, context);

    const std::unique_ptr<ReceiverWorker> worker = context.makeWorker();
    const InterruptWatch watch([&worker] { worker->cancel(); },
                               [&context] { printTextLine(context.err, interruptedText()); }, kExitInterrupted);
    const ReceiverReport report = probeReceiver(*worker);
    if (worker->stopWasRequested()) {
        printTextLine(context.err, interruptedText());
        return kExitInterrupted;
    }
    printPortNote(context.err, report);
    noteUnclaimedBridge(context, report);
    if (parser.isSet(json)) {
        QJsonObject object = receiverReportJson(report);
        object.insert(QStringLiteral("outcome"),
                      report.versionsKnown ? QStringLiteral("versions-read") : QStringLiteral("versions-unknown"));
        printJsonObject(context.out, object);
    } else {
        printTextLine(context.out, report.status);
        printTextLine(context.out, report.firmware);
        printTextLine(context.out, report.database);
    }
    return report.versionsKnown ? kExitVersionsRead : kExitVersionsUnknown;
}
