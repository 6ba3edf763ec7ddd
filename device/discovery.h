#pragma once

#include "device/serialbackend.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// USB identity of the receiver's CP210x bridge.
constexpr quint16 kBridgeVendorId = 0x10C4;
constexpr quint16 kBridgeProductId = 0xEA60;

// One present serial port as discovery sees it.
struct SerialPortDescription
{
    QString portName;         // ttyUSB0, COM3
    QString systemLocation;   // /dev/ttyUSB0, \\.\COM3
    bool hasIdentifiers = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

// Present serial ports with their USB identity, read from the system (one listing per call).
QList<SerialPortDescription> presentSerialPorts();
using PortSource = std::function<QList<SerialPortDescription>()>;

// USB identity of a tty read from sysfs below sysfsRoot (normally /sys), for ports that udev
// has no properties for. Empty when it cannot be read.
struct UsbIdentity
{
    quint16 vendorId = 0;
    quint16 productId = 0;
};
std::optional<UsbIdentity> readSysfsUsbIdentity(const QString &sysfsRoot, const QString &portName);

// The first port of the list that belongs to the bridge.
std::optional<QString> bridgePort(const QList<SerialPortDescription> &ports);

// Looks at a port name without opening the port, as SerialLink::checkPortName does.
using PortNameCheck = std::function<PortNameStatus(const QString &name)>;

// The ports' names in natural order (ttyS2 before ttyS10).
QStringList sortedPortNames(const QList<SerialPortDescription> &ports);
