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
    Receiver(std::optional<NamedPort> namedPort, std::function<bool()> stopRequested)
        : session(link, presentSerialPorts, systemUnclaimedBridgeCheck(), std::move(namedPort)),
          programmer(link, engine, std::move(stopRequested))
    {
    }
    Receiver(SerialBackend &backend, WaitFunction wait, PortSource ports, UnclaimedBridgeCheck bridgeUnclaimed,
             std::optional<NamedPort> namedPort, std::function<bool()> stopRequested)
        : link(backend, std::move(wait)),
          session(link, std::move(ports), std::move(bridgeUnclaimed), std::move(namedPort)),
          programmer(link, engine, std::move(stopRequested))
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
}
} // namespace

ReceiverWorker::ReceiverWorker(std::optional<NamedPort> namedPort, QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(std::move(namedPort), stopRequest()))
{
    registerSignalTypes();
}

ReceiverWorker::ReceiverWorker(SerialBackend &backend, WaitFunction wait, PortSource ports,
                               UnclaimedBridgeCheck bridgeUnclaimed, std::optional<NamedPort> namedPort,
                               QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(backend, std::move(wait), std::move(ports),
                                                           std::move(bridgeUnclaimed), std::move(namedPort),
                                                           stopRequest()))
{
    registerSignalTypes();
}

ReceiverWorker::~ReceiverWorker() = default;

void ReceiverWorker::cancel()
{
    cancelRequested = true;
}

std::function<bool()> ReceiverWorker::stopRequest()
{
    return [this] { return cancelRequested.load(); };
}

void ReceiverWorker::probe()
{
    emit probed(receiver->session.probe());
}

void ReceiverWorker::importFiles(const QStringList &paths, bool fifoOrder)
{
    emit imported(importForDownload(paths, fifoOrder));
}

void ReceiverWorker::program(const QByteArray &image)
{
    SerialLink &link = receiver->link;
    link.clearDisconnected();
    LoadResult result = runProgramming(image);
    // A cancel that came too late for this run must not end the next one.
    cancelRequested = false;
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
    if (cancelRequested)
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
        if (cancelRequested)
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
