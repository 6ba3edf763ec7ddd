/*
 * Builds the context of a real run, whose makeWorker gives a new ReceiverWorker for the port at
 * each call.
 */
#include "cli/clicontext.h"

#include "loader/receiverworker.h"

CliContext systemCliContext()
{
    CliContext context;
    context.out = stdout;
    context.err = stderr;
    context.makeWorker = [](const NamedPort &namedPort) {
        return std::make_unique<ReceiverWorker>(namedPort);
    };
    context.wait = WaitFunction();   // real sleeping, which Ctrl-C cuts short
    return context;
}
