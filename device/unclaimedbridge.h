#pragma once

#include "device/discovery.h"

#include <QString>

#include <functional>

// On some Linux systems the braille display daemon's udev rules claim every CP210x bridge,
// the receiver's too, so the bridge is on the USB bus but no serial port ever appears for it.

// True when a USB device with the bridge's identity is present below sysfsRoot (normally /sys)
// and none of the listed ports belongs to the bridge.
bool bridgeHasNoSerialPort(const QString &sysfsRoot, const QList<SerialPortDescription> &ports);
bool bridgeHasNoSerialPort(const QList<SerialPortDescription> &ports);

// Tells, for the ports just listed, whether the bridge is on the bus without one of them.
using UnclaimedBridgeCheck = std::function<bool(const QList<SerialPortDescription> &ports)>;
// bridgeHasNoSerialPort on this system's USB bus.
UnclaimedBridgeCheck systemUnclaimedBridgeCheck();
