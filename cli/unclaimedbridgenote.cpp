/*
 * Prints the unclaimed-bridge advice on the context's error stream, and only when the report's
 * bridgeUnclaimed flag is set.
 */
#include "cli/unclaimedbridgenote.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "device/unclaimedbridge.h"
#include "loader/receiverreport.h"

void noteUnclaimedBridge(const CliContext &context, const ReceiverReport &report)
{
    if (report.bridgeUnclaimed)
        printTextLine(context.err, unclaimedBridgeAdvice());
}
