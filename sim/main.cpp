// trekora-sim: serves the virtual receiver on a pseudo-terminal, so that the utility and the
// command line can be run end to end without a receiver.

#include "sim/ptylineserver.h"
#include "sim/ptylinestats.h"
#include "sim/ptyreplayserver.h"
#include "sim/ptyterminal.h"
#include "sim/receivermodel.h"
#include "sim/simoptions.h"
#include "sim/tracereplay.h"
#include "trekora/version.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

// Also returned when the trace to replay cannot be read or loaded.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// Blocking uses this set, and stopSignalPending asks about the same two signals; a signal added
// here must be added there too, or it would be held and never noticed.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// SIGINT and SIGTERM are held pending rather than delivered: the server loop looks for them
// between two polls and stops in order, so area 3 is still written.
void holdStopSignals()
{
    const sigset_t held = stopSignals();
    sigprocmask(SIG_BLOCK, &held, nullptr);
    // A vanished reader of our output must not kill us before area 3 is written.
    signal(SIGPIPE, SIG_IGN);
}

// Looking does not consume the signal, so once one has arrived every later call answers true as
// well.
bool stopSignalPending()
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

bool makeLink(const QString &linkPath, const QString &target)
{
    const QFileInfo existing(linkPath);
    // Only a symbolic link is replaced, including a dangling one left by an earlier run. An
    // ordinary file at that path stays, and the link then fails because QFile::link does not
    // overwrite.
    if (existing.isSymLink())
        QFile::remove(linkPath);
    return QFile::link(target, linkPath);
}

bool writeArea3(const ReceiverModel &model, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "trekora-sim: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    const QByteArray area = model.flashArea(3);
    // A short write counts as failure, and the flush brings out errors that would otherwise show
    // only when the buffered data is written on closing.
    return file.write(area) == area.size() && file.flush();
}

// Reads the trace to replay; false after a message when it cannot.
bool loadReplay(const QString &path, TraceReplay *replay)
{
    QFile file(path);
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "trekora-sim: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    if (!replay->load(file.readAll(), &error)) {
        std::fprintf(stderr, "trekora-sim: %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    replay->setLog([](const QString &line) {
        std::fprintf(stderr, "trekora-sim: replay: %s\n", qPrintable(line));
    });
    return true;
}

}   // namespace

// Options and trace are checked before any terminal or link exists, so a usage error leaves
// nothing behind. After that one of two servers runs until it returns: the replay, which ends the
// program in its own branch, or the receiver model, whose results are reported once the line is
// closed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trekora-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));

    SimOptions options;
    QString refusal;
    if (!parseSimOptions(QCoreApplication::arguments(), &options, &refusal)) {
        std::fprintf(stderr, "trekora-sim: %s\n", qPrintable(refusal));
        return kExitUsage;
    }

    TraceReplay replay;
    if (!options.replayPath.isEmpty() && !loadReplay(options.replayPath, &replay))
        return kExitUsage;

    // Held before the terminal and link are made: a signal during setup then stays pending for the
    // server instead of killing the process and leaving the link behind.
    holdStopSignals();
    PseudoTerminal terminal;
    QString error;
    if (!terminal.open(&error)) {
        std::fprintf(stderr, "trekora-sim: cannot create a pseudo-terminal: %s\n",
                     qPrintable(error));
        return kExitFailure;
    }
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, terminal.devicePath())) {
        std::fprintf(stderr, "trekora-sim: cannot create the link %s\n",
                     qPrintable(options.linkPath));
        return kExitFailure;
    }
    // Printed after the link is made, so whoever waits for this line finds the link in place. The
    // flush matters when stdout is a pipe, where the line would otherwise sit in the buffer while
    // the server runs.
    std::printf("%s\n", qPrintable(terminal.devicePath()));
    std::fflush(stdout);

    // A replay uses no receiver model, so the throttle, the line statistics and the area 3 output
    // have no effect in this branch.
    if (!options.replayPath.isEmpty()) {
        PtyReplayServer server(replay, terminal);
        server.run(stopSignalPending);
        terminal.close();
        if (!options.linkPath.isEmpty())
            QFile::remove(options.linkPath);
        std::fprintf(stderr,
                     "trekora-sim: replay: %d of %d recorded requests answered, %d departed from "
                     "the recording\n",
                     replay.requestsAnswered(), replay.requestsRecorded(), replay.departures());
        // Only departures decide the exit status; recorded requests that were never answered show
        // up in the message alone.
        return replay.departures() == 0 ? 0 : kExitFailure;
    }

    ReceiverModel model(options.config);
    LineServer server(model, terminal, options.throttle, options.linkPath);
    server.run(stopSignalPending);

    terminal.close();
    if (!options.linkPath.isEmpty())
        QFile::remove(options.linkPath);
    if (options.lineStats)
        printLineStatistics(server.hostToReceiver(), server.receiverToHost(), server.bytesLost());
    // Breaches are reported but leave the exit status as it is, so a script has to read stderr to
    // notice them.
    for (const QString &breach : model.protocolBreaches())
        std::fprintf(stderr, "trekora-sim: breach of the protocol: %s\n", qPrintable(breach));
    // Written last, from the model's state after the server has stopped; a failed write is the one
    // thing after the run that makes the exit status 1.
    if (!options.area3OutPath.isEmpty() && !writeArea3(model, options.area3OutPath))
        return kExitFailure;
    return 0;
}
