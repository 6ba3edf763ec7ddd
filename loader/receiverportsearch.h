#pragma once

// The one search for the receiver's port, over the device layer's listing, name check and USB
// bus: the probe and the ports command both ask it.

#include "device/discovery.h"
#include "device/unclaimedbridge.h"
#include "loader/receiverport.h"

#include <optional>

// What the search for the receiver's port chose.
struct ReceiverPortSearch
{
    std::optional<QString> port;
    // Why the named port was not taken, in words for the user; empty when it was, or none was
    // named.
    QString refusal;
};

// The named port when there is one (a port name or a full device path) and check takes it, else
// the bridge's port; the source is asked (once) only when no port is named. A named port that
// check refuses finds no port: no other is looked for in its stead. An empty check takes every
// name.
ReceiverPortSearch searchReceiverPort(const NamedPort &named, const PortSource &source,
                                      const PortNameCheck &check);

// Whether the ports are listed also when a named port decides the search (for a list of them).
enum class PortListing { OnlyToSearch, Always };

// searchReceiverPort with its report: the port found or why the named one was refused, and,
// when no port was named and none belongs to the bridge, whether the bridge is on the USB bus
// all the same.
ReceiverPortFinding findReceiverPort(const NamedPort &named, const PortSource &source,
                                     const PortNameCheck &check,
                                     const UnclaimedBridgeCheck &bridgeUnclaimed,
                                     PortListing listing);

struct ReceiverPorts::Parts
{
    PortSource source;
    PortNameCheck check;
    UnclaimedBridgeCheck bridgeUnclaimed;
};

// Ports over the given listing, name check and USB bus (the tests' own).
ReceiverPorts receiverPortsOf(PortSource source, PortNameCheck check,
                              UnclaimedBridgeCheck bridgeUnclaimed);
