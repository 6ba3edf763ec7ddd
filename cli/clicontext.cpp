#include "cli/clicontext.h"

#include "device/unclaimedbridge.h"
#include "loader/receiverworker.h"

CliContext systemCliContext()
{
    CliContext context;
    context.out = stdout;
    context.err = stderr;
    context.makeWorker = [] { return std::make_unique<ReceiverWorker>(); };
    context.wait = WaitFunction();   // real sleeping, which Ctrl-C cuts short
    context.ports = presentSerialPorts;
    context.bridgeUnclaimed = systemUnclaimedBridgeCheck();
    return context;
}
