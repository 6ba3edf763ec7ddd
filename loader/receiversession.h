#pragma once

#include "device/discovery.h"
#include "device/unclaimedbridge.h"
#include "loader/receiverreport.h"

#include <QString>

#include <optional>

class SerialLink;

// Finds the receiver and reads its versions, and remembers what the last probe found for the
// programming run that may follow.
class ReceiverSession
{
public:
    // namedPort, when given, stands for TREKORA_PORT, which is then not read.
    ReceiverSession(SerialLink &link, PortSource ports,
                    UnclaimedBridgeCheck bridgeUnclaimed = systemUnclaimedBridgeCheck(),
                    std::optional<NamedPort> namedPort = std::nullopt);

    // Finds the receiver's port (the named port, or one listing of the ports), then asks for the
    // versions; a receiver that does not answer is restarted into its firmware and, a second
    // later, asked once more. Without a port it is asked once, and the report tells whether the
    // bridge is on the USB bus with no port of its own.
    ReceiverReport probe();

    bool hasProbed() const { return probed; }
    // The port found by the last probe; empty when none was found.
    QString portName() const { return port; }
    // Whether TREKORA_PORT named the port of the last probe, rather than the USB identity.
    bool portNamedByEnvironment() const { return portFromEnvironment; }
    // Whether the last probe read the versions, so that the receiver runs its firmware.
    bool versionsKnown() const { return versionsRead; }

private:
    SerialLink &link;
    PortSource ports;
    UnclaimedBridgeCheck bridgeUnclaimed;
    std::optional<NamedPort> namedPort;
    bool probed = false;
    QString port;
    bool portFromEnvironment = false;
    bool versionsRead = false;
};
