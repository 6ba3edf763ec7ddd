#include "loader/receiverportsearch.h"

#include "device/serialdevicecheck.h"
#include "loader/loadertrace.h"

#include <QDir>

#include <utility>

namespace {
// Why the named port is not taken; empty when it is. Only the command line's error stream and the
// trace read it, and both stay English.
QString refusalOf(const NamedPort &named, PortNameStatus status)
{
    const char *reason = nullptr;
    switch (status) {
    case PortNameStatus::SerialPort:
        return QString();
    case PortNameStatus::Missing:
        // not translated: the command line's
        reason = " does not exist";
        break;
    case PortNameStatus::NotSerialPort:
        // not translated: the command line's
        reason = " is not a serial port";
        break;
    case PortNameStatus::Directory:
        // not translated: the command line's
        reason = " is not a serial port but a directory";
        break;
    case PortNameStatus::SystemConsole:
        // not translated: the command line's
        reason = " is not a serial port but the system's console";
        break;
    case PortNameStatus::ControllingTerminal:
        // not translated: the command line's
        reason = " is not a serial port but the controlling terminal";
        break;
    case PortNameStatus::VirtualTerminal:
        // not translated: the command line's
        reason = " is not a serial port but a virtual terminal of the screen";
        break;
    }
    if (!reason)
        return QString();
    return QStringLiteral("%1=%2").arg(named.origin, named.name) + QLatin1String(reason);
}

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
}   // namespace

ReceiverPortSearch searchReceiverPort(const NamedPort &named, const PortSource &source,
                                      const PortNameCheck &check)
{
    ReceiverPortSearch search;
    if (!named.name.isEmpty()) {
        search.refusal = check ? refusalOf(named, check(named.name)) : QString();
        if (search.refusal.isEmpty())
            search.port = named.name;
        else
            qCDebug(lcLoader, "%s", qPrintable(search.refusal));
    } else if (source) {
        search.port = bridgePort(source());
    }
    if (!search.port) {
        qCDebug(lcLoader, "no receiver port found");
        return search;
    }
    qCDebug(lcLoader, "receiver port %s", qPrintable(*search.port));
    return search;
}

ReceiverPortFinding findReceiverPort(const NamedPort &named, const PortSource &source,
                                     const PortNameCheck &check,
                                     const UnclaimedBridgeCheck &bridgeUnclaimed,
                                     PortListing listing)
{
    // One listing serves the search, the bridge check and the list.
    std::optional<QList<SerialPortDescription>> present;
    const auto listPorts = [&present, &source] {
        if (!present)
            present = source ? source() : QList<SerialPortDescription>();
        return *present;
    };
    if (listing == PortListing::Always)
        listPorts();
    const ReceiverPortSearch search = searchReceiverPort(named, listPorts, check);
    const QList<SerialPortDescription> listed = present.value_or(QList<SerialPortDescription>());

    ReceiverPortFinding finding;
    ReceiverReport &report = finding.report;
    report.portFound = search.port.has_value();
    report.port = search.port.value_or(QString());
    report.portNote = search.refusal;
    // Only a search that listed the ports (no named port decided) can blame the bridge.
    report.bridgeUnclaimed =
        !report.portFound && search.refusal.isEmpty() && bridgeUnclaimed && bridgeUnclaimed(listed);
    for (const QString &name : sortedPortNames(listed))
        finding.listed.append(ListedPort{name, devicePathOf(name, listed)});
    if (report.portFound)
        finding.portPath = devicePathOf(report.port, listed);
    return finding;
}

ReceiverPorts receiverPortsOf(PortSource source, PortNameCheck check,
                              UnclaimedBridgeCheck bridgeUnclaimed)
{
    return ReceiverPorts(std::make_shared<const ReceiverPorts::Parts>(
        ReceiverPorts::Parts{std::move(source), std::move(check), std::move(bridgeUnclaimed)}));
}

ReceiverPortFinding ReceiverPorts::find(const NamedPort &named) const
{
    return findReceiverPort(named, parts->source, parts->check, parts->bridgeUnclaimed,
                            PortListing::Always);
}

ReceiverPorts systemReceiverPorts()
{
    return receiverPortsOf(presentSerialPorts, checkSerialPortName, systemUnclaimedBridgeCheck());
}
