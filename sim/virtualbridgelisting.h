#pragma once

#include "device/discovery.h"
#include "sim/virtualreceiver.h"

#include <QList>

// The receiver's USB bridge as the system would list it, under the virtual receiver's port name:
// what a receiver found by its USB identity looks like to the search.
inline QList<SerialPortDescription> virtualBridgeListing()
{
    SerialPortDescription port;
    port.portName = QString::fromLatin1(VirtualReceiver::kPortName);
    port.systemLocation = port.portName;
    port.hasIdentifiers = true;
    port.vendorId = kBridgeVendorId;
    port.productId = kBridgeProductId;
    return {port};
}
