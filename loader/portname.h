#pragma once

#include <QByteArray>
#include <QString>

// Longest port name handed to the serial layer, in bytes. Long enough for the persistent
// device paths under /dev/serial/by-id; a longer name is refused rather than shortened,
// because a shortened path would name a different device.
constexpr int kMaxPortNameBytes = 255;

// The port name as the serial layer and the flash engine take it (the file system's 8-bit
// encoding). False, with name untouched, when the port name is empty or too long.
bool portNameForSerialLayer(const QString &portName, QByteArray &name);
