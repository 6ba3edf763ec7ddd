#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// USB identity of the receiver's CP210x bridge.
constexpr quint16 kBridgeVendorId = 0x10C4;
constexpr quint16 kBridgeProductId = 0xEA60;

// Environment variable that names the receiver's port and bypasses the search.
constexpr const char kPortEnvironmentVariable[] = "TREKORA_PORT";

// One present serial port as discovery sees it.
struct SerialPortDescription
{
    QString portName;        // ttyUSB0, COM3
    QString systemLocation;  // /dev/ttyUSB0, \\.\COM3
    bool hasIdentifiers = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

// Present serial ports with their USB identity, read from the system.
QList<SerialPortDescription> presentSerialPorts();
using PortSource = std::function<QList<SerialPortDescription>()>;

// USB identity of a tty read from sysfs below sysfsRoot (normally /sys), for ports that udev
// has no properties for: the folder of the tty's device is resolved and walked up to the USB
// device folder that holds idVendor and idProduct. On false the outputs are unchanged.
bool readSysfsUsbIdentity(const QString &sysfsRoot, const QString &portName, quint16 &vendorId,
                          quint16 &productId);

// The first port of the list that belongs to the bridge, appended to list; false when none.
bool searchBridgePort(QStringList &list);
bool searchBridgePort(QStringList &list, const QList<SerialPortDescription> &ports);
// TREKORA_PORT when set and not empty (a port name or a full device path), else
// searchBridgePort; the source is asked only when the variable does not decide.
// On false, name is unchanged.
bool detectReceiverPort(QString &name);
bool detectReceiverPort(QString &name, const PortSource &source);
// Appends the present serial ports, in natural order (ttyS2 before ttyS10), to list.
// Always returns 0.
int listCandidatePorts(QStringList &list);
int listCandidatePorts(QStringList &list, const QList<SerialPortDescription> &ports);
