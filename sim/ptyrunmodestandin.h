#pragma once

#include "sim/receivermodel.h"

// A pseudo-terminal carries no modem lines, so the receiver never sees the line sequence that
// restarts it into its firmware after every programming run. The utility speaks to the boot
// loader, stub and burner only at their own rates and returns to the run-mode rate only to
// query or switch modes, so that return stands in for the sequence. A receiver that starts in
// its boot loader stays there until the host has spoken to it at the boot rates.
class RunModeStandIn
{
public:
    // Before the host's bytes, sent at hostRate, reach a receiver in mode.
    void noteHostBytes(qint32 hostRate, ReceiverModel::Mode mode);
    // When the host's rate has changed to hostRate: true, once, if the receiver is due to
    // restart into its firmware.
    bool restartDue(qint32 hostRate, ReceiverModel::Mode mode);

private:
    bool bootSideAddressed = false;
};
