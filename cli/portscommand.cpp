// trekora-cli ports: lists the serial ports and tells which one is the receiver's, and why a
// port cannot be used when the user lacks the permission or no port belongs to the bridge.

#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/commandarguments.h"
#include "device/discovery.h"
#include "device/seriallink.h"
#include "device/unclaimedbridge.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
constexpr int kExitReceiverFound = 0;
constexpr int kExitNoReceiver = 1;

const char kPortsUsage[] =
    "Usage: trekora-cli ports\n"
    "Lists the serial ports, marks the one of the receiver's USB bridge (Silicon Labs CP210x,\n"
    "10C4:EA60) and tells which ports you lack the permission to open. When the bridge is\n"
    "plugged in but no serial port belongs to it, it says so and how to mend it.\n"
    "TREKORA_PORT names the receiver's port (a name or a device path) and skips the search.\n"
    "Exit status: 0 the receiver's port was found, 1 it was not, 2 bad arguments.\n";

// The device path of a listed port: the name itself when it is a path already.
QString devicePathOf(const QString &name, const QList<SerialPortDescription> &present)
{
    if (QDir::isAbsolutePath(name))
        return name;
    for (const SerialPortDescription &port : present) {
        if (port.portName == name)
            return port.systemLocation;
    }
    return name;
}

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
} // namespace

int runPortsCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    if (const std::optional<int> ended = parseCommandArguments(parser, arguments, kPortsUsage, context))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return refuseArguments(unexpectedArgumentReason(parser.positionalArguments()), kPortsUsage, context);

    // One listing serves the list, the search and the device paths.
    const QList<SerialPortDescription> present = context.ports();
    const QStringList candidates = sortedPortNames(present);
    const std::optional<QString> foundPort = findReceiverPort([&present] { return present; });
    const bool found = foundPort.has_value();
    const QString receiver = foundPort.value_or(QString());

    QTextStream out(context.out);
    bool permissionMissing = false;
    bool receiverListed = false;
    out << (candidates.isEmpty() ? "No serial ports found.\n" : "Serial ports:\n");
    for (const QString &name : candidates) {
        const QString path = devicePathOf(name, present);
        const bool isReceiver = found && namesSamePort(name, receiver, path);
        receiverListed = receiverListed || isReceiver;
        const bool denied = lacksPermission(path);
        permissionMissing = permissionMissing || denied;
        out << "  " << name;
        if (isReceiver)
            out << "  <- the receiver";
        if (denied)
            out << "  (no permission to open " << path << ")";
        out << '\n';
    }

    bool receiverExists = found;
    if (!found && context.bridgeUnclaimed(present)) {
        out << "No receiver found.\n" << unclaimedBridgeAdvice() << '\n';
    } else if (!found) {
        out << "No receiver found: no USB bridge 10C4:EA60 is attached.\n";
    } else {
        out << "Receiver port: " << receiver;
        if (!qEnvironmentVariableIsEmpty(kPortEnvironmentVariable))
            out << " (named by " << kPortEnvironmentVariable << ")";
        out << '\n';
        const QString path = devicePathOf(receiver, present);
        if (QDir::isAbsolutePath(path) && !QFile::exists(path)) {
            out << "  (" << path << " does not exist)\n";
            receiverExists = false;
        } else if (!receiverListed && lacksPermission(path)) {
            out << "  (no permission to open " << path << ")\n";
            permissionMissing = true;
        }
    }

    if (permissionMissing)
        out << "You may not open some serial ports. " << portPermissionAdvice() << '\n';
    return receiverExists ? kExitReceiverFound : kExitNoReceiver;
}
