#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Whether a port name leads to a serial device, found out without opening it: an open of a
// serial port raises its modem lines, and those restart the receiver.

// The device QSerialPort opens for a name: a path as it stands, on Unix a bare name in /dev.
QString serialDevicePath(const QString &name);

// Missing when nothing is there; Directory; NotSerialPort for a regular file or a device that
// no tty driver serves (/dev/null); SystemConsole, ControllingTerminal or VirtualTerminal for
// the terminals of the system and of the process itself. Where the drivers cannot be listed (not
// Linux), any character device passes; on systems without device files every name does.
PortNameStatus checkSerialPortName(const QString &name);

// What the tty driver that serves the device number, in a /proc/tty/drivers listing, makes of
// it: SerialPort for serial lines and pseudo-terminals, the terminal kinds of the system, or
// NotSerialPort when no driver serves it.
PortNameStatus ttyDriverKind(const QByteArray &driverListing, quint32 major, quint32 minor);

// Whether the name leads to the slave end of a pseudo-terminal, told by the tty driver that
// serves its device number. Only Linux lists its drivers: elsewhere the answer is false.
bool isPseudoTerminalDevice(const QString &name);

// The kind the tty driver that serves the device number gives in a /proc/tty/drivers listing
// ("serial", "pty:slave", "system:console"); empty when no driver serves it.
QByteArray ttyDriverType(const QByteArray &driverListing, quint32 major, quint32 minor);
