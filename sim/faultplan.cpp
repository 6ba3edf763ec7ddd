/*
 * Matches each request against the configured faults by running counts, kept per opcode and per
 * kind of request. The first fault in the list that fits wins.
 */
#include "sim/faultplan.h"

namespace {
bool isRunModeFault(ReceiverFault fault)
{
    switch (fault) {
    case ReceiverFault::QueryNoReply:
    case ReceiverFault::QueryShortReply:
    case ReceiverFault::QueryBadChecksum:
    case ReceiverFault::QueryOversizedLength:
        return true;
    default:
        return false;
    }
}
}   // namespace

// Only a reference is kept, so the list must outlive the plan.
FaultPlan::FaultPlan(const QList<FaultInjection> &injections) : faults(injections) {}

FaultInjection FaultPlan::take(int opcode, bool runMode)
{
    const int occurrence = ++perOpcode[opcode];
    const int ofItsKind = runMode ? ++runModeTotal : ++packetTotal;
    for (const FaultInjection &fault : faults) {
        if (fault.fault == ReceiverFault::None)
            continue;
        if (fault.fault != ReceiverFault::PortVanishes && isRunModeFault(fault.fault) != runMode)
            continue;
        const int seen = fault.opcode < 0 ? ofItsKind : occurrence;
        // Occurrence 2 with times 3 hits requests 2, 3 and 4. Subtracting, rather than adding
        // times to occurrence, cannot overflow for a large times.
        const bool hits = seen >= fault.occurrence && seen - fault.occurrence < fault.times;
        if ((fault.opcode < 0 || fault.opcode == opcode) && hits)
            return fault;
    }
    return FaultInjection();
}

int FaultPlan::count(int opcode) const
{
    return perOpcode.value(opcode);
}
