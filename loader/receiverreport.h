#pragma once

#include <QMetaType>
#include <QString>

// What a probe found: the three texts of the Handy Info panel.
struct ReceiverReport
{
    QString
        status;   // "The Trekora detected!", "... Update Kit detected!", "... detection failed."
    QString firmware;
    QString database;
    bool versionsKnown = false;
    bool portFound = false;   // the port the user named, or the bridge's, is there to ask
    // No port was found, yet the receiver's bridge is on the USB bus: something else claimed it.
    bool bridgeUnclaimed = false;
    QString port;              // the port asked; empty when none was found
    bool lineEchoes = false;   // the port sent back what it was sent: it is no receiver
    // Why the port could not be used, for the command line's error stream: a TREKORA_PORT that
    // is not a serial port, a port another program holds or the user may not open, a port that
    // echoes. Empty otherwise.
    QString portNote;
    // What the user can do about it, for the window's status bar and the command line's error
    // stream: how to get the permission to open the port. Empty otherwise.
    QString portAdvice;
    bool portInUse = false;   // another program holds the port found
    int retries = 0;          // version query steps sent again
};
Q_DECLARE_METATYPE(ReceiverReport)
