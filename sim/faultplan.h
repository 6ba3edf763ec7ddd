#pragma once

#include "sim/receivermodel.h"

#include <QHash>

// Counts the requests the receiver takes in and says which configured fault hits each one.
class FaultPlan
{
public:
    explicit FaultPlan(const QList<FaultInjection> &faults);

    // Counts one well-formed request and returns the fault for it (None when there is none).
    // Run-mode faults hit only run-mode requests, exchange faults only packet requests;
    // PortVanishes hits either. A fault without an opcode counts requests of its own kind.
    FaultInjection take(int opcode, bool runMode);
    int count(int opcode) const;

private:
    const QList<FaultInjection> &faults;
    QHash<int, int> perOpcode;
    // Requests of any opcode, for faults that name none.
    int runModeTotal = 0;
    int packetTotal = 0;
};
