#include "cli/unclaimedbridgenote.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "device/unclaimedbridge.h"

void noteUnclaimedBridge(const CliContext &context)
{
    if (context.bridgeUnclaimed(context.ports()))
        printTextLine(context.err, unclaimedBridgeAdvice());
}
