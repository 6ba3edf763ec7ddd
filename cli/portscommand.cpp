// trekora-cli ports: lists the serial ports and tells which one is the receiver's, and why a
// port cannot be used when the user lacks the permission or no port belongs to the bridge.

#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "cli/exitstatus.h"
#include "cli/noreceivernote.h"
#include "cli/workerreplies.h"
#include "loader/receiverport.h"
#include "loader/receiverreport.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
constexpr int kExitReceiverFound = exitCode(ExitStatus::Done);
constexpr int kExitNoReceiver = exitCode(ExitStatus::NoReceiver);

const char kPortsUsage[] =
    "Usage: trekora-cli ports [--json]\n"
    "Lists the serial ports, marks the one of the receiver's USB bridge (Silicon Labs CP210x,\n"
    "10C4:EA60) and tells which ports you lack the permission to open. When the bridge is\n"
    "plugged in but no serial port belongs to it, the error stream says so and how to mend it.\n"
    "trekora-cli --port NAME or TREKORA_PORT names the receiver's port (a name or a device\n"
    "path) and skips the search; a name that is not a serial port is refused, as info refuses it.\n"
    "  --json   print one JSON object instead, for scripts: format, outcome (\"receiver-found\"\n"
    "           or \"no-receiver\"), ports (each with name, path, receiver, noPermission),\n"
    "           receiverPort, namedBy, portNote, bridgeUnclaimed and permissionMissing\n"
    "Exit status: 0 the receiver's port was found, 2 bad arguments, 3 it was not.\n";

bool lacksPermission(const QString &devicePath)
{
#ifdef Q_OS_UNIX
    return access(QFile::encodeName(devicePath).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(devicePath);
    return false;   // elsewhere the port's own open error tells
#endif
}

bool namesSamePort(const QString &name, const QString &receiver, const QString &devicePath)
{
    return !receiver.isEmpty() && (name == receiver || devicePath == receiver);
}
}   // namespace

int runPortsCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    parser.addOption(jsonOption);
    if (const std::optional<int> ended =
            parseCommandArguments(parser, arguments, kPortsUsage, context))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(unexpectedArgumentReason(parser.positionalArguments()), kPortsUsage,
                               context);
    const bool json = parser.isSet(jsonOption);

    // A named port is checked as info checks it, so that a folder or /dev/null is never called
    // the receiver's.
    const ReceiverPortFinding finding = context.ports.find(context.namedPort);
    const ReceiverReport &found = finding.report;   // what info's search would find

    QStringList lines{finding.listed.isEmpty() ? QStringLiteral("No serial ports found.")
                                               : QStringLiteral("Serial ports:")};
    QJsonArray portsJson;
    bool permissionMissing = false;
    bool receiverListed = false;
    for (const ListedPort &listed : finding.listed) {
        const QString &name = listed.name;
        const QString &path = listed.path;
        const bool isReceiver = found.portFound && namesSamePort(name, found.port, path);
        receiverListed = receiverListed || isReceiver;
        const bool denied = lacksPermission(path);
        permissionMissing = permissionMissing || denied;
        QString line = QStringLiteral("  ") + name;
        if (isReceiver)
            line += QStringLiteral("  <- the receiver");
        if (denied)
            line += QStringLiteral("  (no permission to open %1)").arg(path);
        lines.append(line);
        portsJson.append(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("path"), path},
                                     {QStringLiteral("receiver"), isReceiver},
                                     {QStringLiteral("noPermission"), denied}});
    }

    const bool named = !context.namedPort.name.isEmpty();
    if (found.portFound) {
        lines.append(named ? QStringLiteral("Receiver port: %1 (named by %2)")
                                 .arg(found.port, context.namedPort.origin)
                           : QStringLiteral("Receiver port: %1").arg(found.port));
        if (!receiverListed && lacksPermission(finding.portPath)) {
            lines.append(QStringLiteral("  (no permission to open %1)").arg(finding.portPath));
            permissionMissing = true;
        }
    }
    if (permissionMissing)
        printMessage(context.err, QStringLiteral("You may not open some serial ports. ")
                                      + portPermissionAdvice());

    printPortNote(context.err, found);
    noteNoReceiver(context, found);
    if (json) {
        printJsonObject(
            context.out,
            QJsonObject{
                {QStringLiteral("outcome"), found.portFound ? QStringLiteral("receiver-found")
                                                            : QStringLiteral("no-receiver")},
                {QStringLiteral("ports"), portsJson},
                {QStringLiteral("receiverPort"),
                 found.portFound ? QJsonValue(found.port) : QJsonValue()},
                {QStringLiteral("namedBy"),
                 named ? QJsonValue(context.namedPort.origin) : QJsonValue()},
                {QStringLiteral("portNote"),
                 found.portNote.isEmpty() ? QJsonValue() : QJsonValue(found.portNote)},
                {QStringLiteral("bridgeUnclaimed"), found.bridgeUnclaimed},
                {QStringLiteral("permissionMissing"), permissionMissing},
            });
    } else {
        printTextLine(context.out, lines.join(QLatin1Char('\n')));
    }
    return found.portFound ? kExitReceiverFound : kExitNoReceiver;
}
