#pragma once

#include <QString>

class SerialLink;

// How a switch into the receiver's boot loader ended.
enum class ModeSwitchResult {
    Done,
    CannotOpenPort,   // nothing was sent and nothing waited for
    WriteFailure,     // the flash-update command did not go out whole
};

// Each switch opens portName at 57600 bit/s for itself and releases it afterwards.

// Sends the flash-update command, which a receiver running its firmware answers by starting
// its boot loader; 1500 ms follow whatever the write did.
ModeSwitchResult sendFlashUpdateCommand(SerialLink &link, const QString &portName);
// Raises DTR, then RTS: the receiver restarts into its boot loader (2000 ms).
ModeSwitchResult restartReceiverIntoBootLoader(SerialLink &link, const QString &portName);
// Drops both lines, then raises RTS: the receiver restarts into its firmware (900 ms). Nothing
// waits on its outcome: the query that follows opens the port again and tells for itself; a
// port that does not open is traced. A stop ends it where it is.
void restartReceiverIntoFirmware(SerialLink &link, const QString &portName);
// The same restart at the end of a programming run, good, failed or stopped: it runs to its end
// after a stop too, so that a stopped run does not leave the receiver in its boot loader.
void endRunInFirmware(SerialLink &link, const QString &portName);
