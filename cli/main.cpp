// trekora-cli: the Trekora Utility's work without the window, one command per run.

#include "cli/clicontext.h"
#include "cli/trekoracli.h"
#include "loader/receiverport.h"
#include "trekora/version.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trekora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));
    CliContext context = systemCliContext();
    // Read here only, so that --port can stand in for it.
    context.namedPort = portNamedByEnvironment();
    return runTrekoraCli(QCoreApplication::arguments().mid(1), context);
}
