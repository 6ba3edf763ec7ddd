#include "sim/ptyrunmodestandin.h"

void RunModeStandIn::noteHostBytes(qint32 hostRate, ReceiverModel::Mode mode)
{
    if (hostRate != ReceiverModel::kRunModeBaudRate && mode != ReceiverModel::Mode::RunMode)
        bootSideAddressed = true;
}

bool RunModeStandIn::restartDue(qint32 hostRate, ReceiverModel::Mode mode)
{
    if (hostRate != ReceiverModel::kRunModeBaudRate || !bootSideAddressed)
        return false;
    bootSideAddressed = false;
    return mode != ReceiverModel::Mode::RunMode;
}
