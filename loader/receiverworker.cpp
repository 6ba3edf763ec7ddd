#include "loader/receiverworker.h"

#include "device/seriallink.h"
#include "flashengine/flashengine.h"
#include "loader/programmer.h"
#include "loader/programmingpace.h"
#include "loader/receiversession.h"

#include <algorithm>
#include <utility>

// The receiver's objects, all over one link. Built here, used on the thread the worker runs on:
// the link makes its serial port only when it opens one.
struct ReceiverWorker::Receiver
{
    Receiver(std::optional<NamedPort> namedPort, std::function<bool()> runShouldEnd)
        : session(link, presentSerialPorts, systemUnclaimedBridgeCheck(), std::move(namedPort)),
          programmer(link, engine, std::move(runShouldEnd))
    {
    }
    Receiver(SerialBackend &backend, WaitFunction wait, PortSource ports, UnclaimedBridgeCheck bridgeUnclaimed,
             std::optional<NamedPort> namedPort, std::function<bool()> runShouldEnd)
        : link(backend, std::move(wait)),
          session(link, std::move(ports), std::move(bridgeUnclaimed), std::move(namedPort)),
          programmer(link, engine, std::move(runShouldEnd))
    {
    }

    SerialLink link;
    FlashEngine engine{link};
    ReceiverSession session;
    Programmer programmer;   // destroyed first: ends an open flash session
};

namespace {
void registerSignalTypes()
{
    qRegisterMetaType<ReceiverReport>();
    qRegisterMetaType<DownloadImport>();
    qRegisterMetaType<LoadResult>();
    qRegisterMetaType<DatabaseState>();
}
} // namespace

ReceiverWorker::ReceiverWorker(std::optional<NamedPort> namedPort, QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(std::move(namedPort), [this] { return runShouldEnd(); }))
{
    registerSignalTypes();
    connectReceiver();
}

ReceiverWorker::ReceiverWorker(SerialBackend &backend, WaitFunction wait, PortSource ports,
                               UnclaimedBridgeCheck bridgeUnclaimed, std::optional<NamedPort> namedPort,
                               QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(backend, std::move(wait), std::move(ports),
                                                           std::move(bridgeUnclaimed), std::move(namedPort),
                                                           [this] { return runShouldEnd(); }))
{
    registerSignalTypes();
    connectReceiver();
}

ReceiverWorker::~ReceiverWorker() = default;

void ReceiverWorker::connectReceiver()
{
    receiver->link.setStopCheck([this] { return linkShouldStop(); });
    receiver->programmer.onDatabaseChange([this](DatabaseState state) { emit databaseChanged(state); });
}

void ReceiverWorker::cancel()
{
    everStopped = true;
    cancelRequested = true;
}

void ReceiverWorker::stop()
{
    everStopped = true;
    stopRequested = true;
}

bool ReceiverWorker::stopWasRequested() const
{
    return everStopped;
}

bool ReceiverWorker::runShouldEnd() const
{
    return cancelRequested || stopRequested;
}

bool ReceiverWorker::linkShouldStop() const
{
    // A cancelled run still ends as a failed run ends, and that needs the link's pauses.
    return stopRequested || (cancelRequested && !programming);
}

void ReceiverWorker::probe()
{
    const ReceiverReport report = receiver->session.probe();
    cancelRequested = false;
    emit probed(report);
}

void ReceiverWorker::importFiles(const QStringList &paths, bool fifoOrder)
{
    emit imported(importForDownload(paths, fifoOrder));
}

void ReceiverWorker::program(const QByteArray &image)
{
    SerialLink &link = receiver->link;
    link.clearDisconnected();
    programming = true;
    LoadResult result = runProgramming(image);
    programming = false;
    // A cancel that came too late for this run must not end the next one.
    cancelRequested = false;
    // A stopped link cuts the exchange under way short: that is the stop, not a fault.
    if (stopRequested && !result.ok())
        result.error = LoadError::UserCancel;
    if (!result.ok() && link.wasDisconnected())
        result.portTrouble = PortTrouble::Disconnected;
    else if (result.error == LoadError::CannotOpenPort && link.lastOpenResult() == SerialResult::InUse)
        result.portTrouble = PortTrouble::InUse;
    emit programmed(result, loadOutcomeText(result));
}

LoadResult ReceiverWorker::runProgramming(const QByteArray &image)
{
    const ReceiverSession &session = receiver->session;
    if (!session.hasProbed())
        return {LoadError::NoSession, LoadStep::Prepare};
    // Cancelled before it began: the receiver's database is still whole.
    if (runShouldEnd())
        return {LoadError::UserCancel, LoadStep::Prepare};
    Programmer &programmer = receiver->programmer;
    const auto size = static_cast<qint32>(image.size());
    const LoadResult prepared =
        programmer.prepare(session.portName(), session.versionsKnown(), kCacheDatabaseImageType, size);
    if (!prepared.ok())
        return prepared;

    receiver->link.wait(kFirstChunkDelayMs);
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    const int total = chunkCountFor(size);
    qint32 sent = 0;
    for (int chunk = 1; chunk <= total; ++chunk) {
        if (runShouldEnd())
            return programmer.abandon(LoadError::UserCancel);
        const qint32 length = std::min(kChunkSize, size - sent);
        const LoadResult written = programmer.write(quint32(sent), bytes + sent, quint32(length));
        if (!written.ok())
            return written;
        sent += length;
        emit progress(chunk, total);
        if (chunk < total)
            receiver->link.wait(kChunkDelayMs);
    }
    return programmer.finish();
}
