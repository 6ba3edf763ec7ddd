#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// The first port of the list that belongs to the bridge, appended to list; false when none.
bool searchBridgePort(QStringList &list);
// TREKORA_PORT when set and not empty, else searchBridgePort. On false, name is unchanged.
bool detectReceiverPort(QString &name);
// Appends the present serial ports, in natural order, to list. Always returns 0.
int listCandidatePorts(QStringList &list);
