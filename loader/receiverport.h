#pragma once

// What the programs reach of the search for the receiver's port: the system's serial ports, the
// port the user names (TREKORA_PORT or --port) and whether a name is a serial port, and what to
// tell the user when a port may not be opened or no port belongs to the receiver's USB bridge.

#include "device/discovery.h"
#include "device/serialdevicecheck.h"
#include "device/seriallink.h"
#include "device/unclaimedbridge.h"

// The port TREKORA_PORT names, empty when it is unset or empty. Each program's main() reads it
// once and passes it down, so that nothing below main() reads the environment.
NamedPort portNamedByEnvironment();

// How to get the permission to open the receiver's port, in the window's language.
QString portPermissionAdvice();
