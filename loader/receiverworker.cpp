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
    explicit Receiver(PortSource ports)
        : session(link, std::move(ports))
    {
    }
    Receiver(SerialBackend &backend, WaitFunction wait, PortSource ports)
        : link(backend, std::move(wait)), session(link, std::move(ports))
    {
    }

    SerialLink link;
    FlashEngine engine{link};
    ReceiverSession session;
    Programmer programmer{link, engine};   // destroyed first: ends an open flash session
};

namespace {
void registerSignalTypes()
{
    qRegisterMetaType<ReceiverReport>();
    qRegisterMetaType<DownloadImport>();
    qRegisterMetaType<LoadResult>();
}
} // namespace

ReceiverWorker::ReceiverWorker(QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(presentSerialPorts))
{
    registerSignalTypes();
}

ReceiverWorker::ReceiverWorker(SerialBackend &backend, WaitFunction wait, PortSource ports, QObject *parent)
    : QObject(parent), receiver(std::make_unique<Receiver>(backend, std::move(wait), std::move(ports)))
{
    registerSignalTypes();
}

ReceiverWorker::~ReceiverWorker() = default;

void ReceiverWorker::cancel()
{
    cancelRequested = true;
}

void ReceiverWorker::probe()
{
    emit probed(receiver->session.probe());
}

void ReceiverWorker::importFile(const QString &path, bool fifoOrder)
{
    emit imported(importForDownload(path, fifoOrder));
}

void ReceiverWorker::program(const QByteArray &image)
{
    const LoadResult result = runProgramming(image);
    // A cancel that came too late for this run must not end the next one.
    cancelRequested = false;
    emit programmed(result, loadResultText(result));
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
