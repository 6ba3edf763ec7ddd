// trekora-cli info: probes the receiver the way the window does and prints what it found.

#include "cli/clicommands.h"
#include "loader/ctrekloader.h"
#include "loader/ctreksession.h"

#include <QTextStream>

#include <cstdio>

namespace {
constexpr int kExitVersionsRead = 0;
constexpr int kExitVersionsUnknown = 1;
constexpr int kExitUsage = 2;

const char kInfoUsage[] =
    "Usage: trekora-cli info\n"
    "Finds the receiver as the window does, reads its firmware and database versions and\n"
    "prints three lines: the status, the firmware version and the database version.\n"
    "TREKORA_PORT names the receiver's port (a name or a device path) and skips the search.\n"
    "Exit status: 0 the versions were read, 1 they were not, 2 bad arguments.\n";
} // namespace

int runInfoCommand(const QStringList &arguments)
{
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::fputs(kInfoUsage, stdout);
        return kExitVersionsRead;
    }
    if (!arguments.isEmpty()) {
        std::fputs(kInfoUsage, stderr);
        return kExitUsage;
    }

    CTrekLoader loader;
    loader.createSession();
    const CTrekSession *session = loader.currentSession();
    QTextStream out(stdout);
    out << session->statusText() << '\n'
        << session->firmwareText() << '\n'
        << session->databaseText() << '\n';
    out.flush();
    const bool versionsRead = session->isVersionsKnown();
    loader.closeSession();
    return versionsRead ? kExitVersionsRead : kExitVersionsUnknown;
}
