// trekora-cli: the Trekora Utility's work without the window, one command per run.

#include "cli/clicontext.h"
#include "cli/trekoracli.h"
#include "loader/receiverport.h"
#include "trekora/version.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace {

// Only the field sheet needs fonts, and so a GUI application; it never shows a window, so it
// needs no display either.
bool writesSheet(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "sheet") == 0)
            return true;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    if (!writesSheet(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}   // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trekora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));
    CliContext context = systemCliContext();
    // Read here only, so that --port can stand in for it.
    context.namedPort = portNamedByEnvironment();
    return runTrekoraCli(QCoreApplication::arguments().mid(1), context);
}
