#pragma once

// What the programs reach of the search for the receiver's port: the port the user names
// (TREKORA_PORT or --port), the system's serial ports as the search sees them, what the search
// found, and what to tell the user when a port may not be opened or no port belongs to the
// receiver's USB bridge.

#include "loader/receiverreport.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// Environment variable that names the receiver's port and bypasses the search. Only each
// program's main() reads it; everything below is given the port it names.
constexpr const char kPortEnvironmentVariable[] = "TREKORA_PORT";

// A port the user named, which is taken instead of searching for the bridge, and what named it:
// the texts that refuse it say "ORIGIN=NAME".
struct NamedPort
{
    QString name;   // empty: none was named
    QString origin = QLatin1String(kPortEnvironmentVariable);
};

// The port TREKORA_PORT names, empty when it is unset or empty. Each program's main() reads it
// once and passes it down, so that nothing below main() reads the environment.
NamedPort portNamedByEnvironment();

// How to get the permission to open the receiver's port, in the window's language.
QString portPermissionAdvice();

// What to tell the user when the receiver's bridge is on the USB bus but no serial port belongs
// to it, in the window's language: what happened and how to mend it.
QString unclaimedBridgeAdvice();

// One serial port of the system's listing.
struct ListedPort
{
    QString name;   // ttyUSB0, COM3
    QString path;   // the device it opens: /dev/ttyUSB0, \\.\COM3
};

// What a search for the receiver's port found, as the probe and the ports command tell it.
struct ReceiverPortFinding
{
    // portFound, port, portNote (why a named port was refused) and bridgeUnclaimed; the rest is
    // the probe's.
    ReceiverReport report;
    // The ports listed, in natural order (ttyS2 before ttyS10); empty when a named port spared
    // the listing.
    QList<ListedPort> listed;
    // The device the found port opens: the name itself when it is a path or is not listed.
    QString portPath;
};

// The system's serial ports as the search sees them: their listing, the check of a named port,
// and the USB bus that tells whether the bridge is there without a port. Tests make their own
// from the device layer's pieces (loader/receiverportsearch.h).
class ReceiverPorts
{
public:
    struct Parts;
    explicit ReceiverPorts(std::shared_ptr<const Parts> portParts) : parts(std::move(portParts)) {}

    // Lists the ports and finds the receiver's among them, as a probe would find it, without
    // opening any port: the named port when it passes the check, else the bridge's.
    ReceiverPortFinding find(const NamedPort &named) const;

private:
    std::shared_ptr<const Parts> parts;
};

// The system's serial ports, the system's check of a port name and its USB bus.
ReceiverPorts systemReceiverPorts();
