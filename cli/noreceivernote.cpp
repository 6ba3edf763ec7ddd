#include "cli/noreceivernote.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "loader/receiverport.h"
#include "loader/receiverreport.h"

QString noBridgeText()
{
    return QStringLiteral("No receiver found: no USB bridge 10C4:EA60 is attached.");
}

void noteNoReceiver(const CliContext &context, const ReceiverReport &report)
{
    if (report.portFound || !report.portNote.isEmpty())
        return;
    printMessage(context.err, report.bridgeUnclaimed ? unclaimedBridgeAdvice() : noBridgeText());
}
