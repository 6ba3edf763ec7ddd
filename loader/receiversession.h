#pragma once

#include "loader/receiverportsearch.h"
#include "loader/receiverreport.h"

#include <QString>

class SerialLink;

// What the user reads about a port that sends back what it is sent.
QString lineEchoesText(const QString &portName);

// Finds the receiver and reads its versions, and remembers what the last probe found for the
// programming run that may follow.
class ReceiverSession
{
public:
    // namedPort is the port the user named (TREKORA_PORT or --port); with an empty name the
    // ports are searched for the bridge's.
    ReceiverSession(SerialLink &link, NamedPort namedPort, PortSource ports,
                    UnclaimedBridgeCheck bridgeUnclaimed = systemUnclaimedBridgeCheck());

    // Finds the receiver's port (the named port, or one listing of the ports), then asks for the
    // versions; a receiver that does not answer is restarted into its firmware and, a second
    // later, asked once more. Without a port it is asked once, and the report tells whether the
    // bridge is on the USB bus with no port of its own.
    ReceiverReport probe();

    bool hasProbed() const { return probed; }
    // The port found by the last probe; empty when none was found.
    QString portName() const { return port; }
    // Whether the port of the last probe sent back what it was sent: it is no receiver.
    bool lineEchoes() const { return echoes; }
    // Whether the last probe read the versions, so that the receiver runs its firmware.
    bool versionsKnown() const { return versionsRead; }

private:
    ReceiverPortFinding findPort(PortListing listing) const;

    SerialLink &link;
    NamedPort namedPort;
    PortSource ports;
    UnclaimedBridgeCheck bridgeUnclaimed;
    bool probed = false;
    QString port;
    bool echoes = false;
    bool versionsRead = false;
};
