/*
 * Runs probes and programming runs over one serial link and reports each outcome by signal. A
 * probe leaves the port, and whether it echoed or gave its versions, in the session, and a later
 * run takes them from there. A run first looks for a reason to refuse, then prepares the receiver,
 * writes the image chunk by chunk and finishes; its result is completed before it is traced and
 * signalled. Cancel and stop are atomic flags set from other threads and polled by the run, the
 * programmer and the link.
 */
#include "loader/receiverworker.h"

#include "device/seriallink.h"
#include "device/tracerecorder.h"
#include "flashengine/flashengine.h"
#include "loader/chipprogramgate.h"
#include "loader/chipprograms.h"
#include "loader/loaddetail.h"
#include "loader/programmer.h"
#include "loader/programmingpace.h"
#include "loader/receiversession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

// The receiver's objects, all over one link. Built here, used on the thread the worker runs on:
// the link makes its serial port only when it opens one.
struct ReceiverWorker::Receiver
{
    // The link and the engine are declared above the session and the programmer, so both exist by
    // the time those two are given them.
    Receiver(NamedPort namedPort, std::function<bool()> runShouldEnd)
        : session(link, std::move(namedPort), presentSerialPorts),
          programmer(link, engine, std::move(runShouldEnd))
    {
        watchLink();
    }
    Receiver(SerialBackend &backend, WaitFunction wait, NamedPort namedPort, PortSource ports,
             UnclaimedBridgeCheck bridgeUnclaimed, std::function<bool()> runShouldEnd)
        : link(backend, std::move(wait)),
          session(link, std::move(namedPort), std::move(ports), std::move(bridgeUnclaimed)),
          programmer(link, engine, std::move(runShouldEnd))
    {
        watchLink();
    }

    void watchLink()
    {
        // From here on the recorder is told what the link does, so this comes before the first
        // probe or run.
        link.setObserver(&recorder);
        // Covers the programs the engine starts with; takeChipPrograms() does the same for the
        // ones it puts in their place.
        keepChipProgramsOutOfTrace(recorder, engine.chipPrograms());
    }

    TraceRecorder recorder;   // outlives the link, which tells it of its last close
    QString chipProgramFolder;
    SerialLink link;
    FlashEngine engine{link};
    ReceiverSession session;
    Programmer programmer;   // destroyed first: ends an open flash session
};

namespace {
// Lets the signals' own types travel through queued connections, which need them known to the
// meta-object system when the window lives on another thread.
void registerSignalTypes()
{
    qRegisterMetaType<ReceiverReport>();
    qRegisterMetaType<LoadResult>();
    qRegisterMetaType<DatabaseState>();
}
}   // namespace

ReceiverWorker::ReceiverWorker(NamedPort namedPort, QObject *parent)
    : QObject(parent),
      receiver(std::make_unique<Receiver>(std::move(namedPort), [this] { return runShouldEnd(); }))
{
    registerSignalTypes();
    connectReceiver();
}

ReceiverWorker::ReceiverWorker(SerialBackend &backend, WaitFunction wait, NamedPort namedPort,
                               PortSource ports, UnclaimedBridgeCheck bridgeUnclaimed,
                               QObject *parent)
    : QObject(parent),
      receiver(std::make_unique<Receiver>(backend, std::move(wait), std::move(namedPort),
                                          std::move(ports), std::move(bridgeUnclaimed),
                                          [this] { return runShouldEnd(); }))
{
    registerSignalTypes();
    connectReceiver();
}

ReceiverWorker::ReceiverWorker(SerialBackend &backend, WaitFunction wait, NamedPort namedPort)
    : ReceiverWorker(backend, std::move(wait), std::move(namedPort), presentSerialPorts,
                     systemUnclaimedBridgeCheck())
{
}

// Defined here because the unique_ptr can delete a Receiver only where that type is complete; the
// header merely declares it.
ReceiverWorker::~ReceiverWorker() = default;

void ReceiverWorker::connectReceiver()
{
    // The link polls this at its waits and reads, so a request from another thread also cuts short
    // a wait between two chunks.
    receiver->link.setStopCheck([this] { return linkShouldStop(); });
    receiver->programmer.onDatabaseChange(
        [this](DatabaseState state) { emit databaseChanged(state); });
}

void ReceiverWorker::cancel()
{
    // Set before the request itself, so that a thread which sees the work ending also sees
    // stopWasRequested() true. Unlike cancelRequested it is not cleared when the work ends.
    everStopped = true;
    cancelRequested = true;
}

void ReceiverWorker::stop()
{
    everStopped = true;
    // No probe or run clears this flag, which is what makes a stop last where a cancel does not.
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
    return stopRequested || cancelRequested;
}

QByteArray ReceiverWorker::diagnosticTrace(const QJsonObject &header) const
{
    return receiver->recorder.jsonLines(header);
}

void ReceiverWorker::setChipProgramFolder(const QString &folder)
{
    receiver->chipProgramFolder = folder;
}

void ReceiverWorker::probe()
{
    TraceRecorder &recorder = receiver->recorder;
    // Opened before the session starts, so that the link traffic of the probe is recorded under
    // it.
    recorder.beginSection(QStringLiteral("probe"));
    const ReceiverReport report = receiver->session.probe();
    cancelRequested = false;
    recorder.record(QStringLiteral("probe-result"), {{QStringLiteral("status"), report.status},
                                                     {QStringLiteral("firmware"), report.firmware},
                                                     {QStringLiteral("database"), report.database},
                                                     {QStringLiteral("port"), report.port},
                                                     {QStringLiteral("portNote"), report.portNote},
                                                     {QStringLiteral("retries"), report.retries}});
    emit probed(report);
}

QString ReceiverWorker::takeChipPrograms()
{
    const ChipProgramLookup lookup = findChipProgramsFor(receiver->chipProgramFolder);
    // Empty before the first probe and after one that found no port.
    const QString port = receiver->session.portName();
    // Without a port found nothing can reach a chip; the run fails at the port as it always did.
    const bool standInsMayGo = port.isEmpty() || receiver->link.isPseudoTerminal(port);
    const QString refusal = chipProgramRefusal(lookup, standInsMayGo);
    if (refusal.isEmpty()) {
        // Only a lookup that was not refused reaches the engine; after a refusal it keeps the
        // programs it had. The recorder must learn of the new ones at once, before the run sends
        // them over the link it watches.
        receiver->engine.setChipPrograms(lookup.programs);
        keepChipProgramsOutOfTrace(receiver->recorder, lookup.programs);
    }
    return refusal;
}

QString ReceiverWorker::refusalBeforeTheRun()
{
    // The echo check comes first: with such a port the chip programs are not even looked up.
    const ReceiverSession &session = receiver->session;
    // A line that echoes would take the boot stub for itself and hand it back.
    if (session.lineEchoes())
        return QCoreApplication::translate("ReceiverWorker", "The receiver was not touched: %1.")
            .arg(lineEchoesText(session.portName()));
    return takeChipPrograms();
}

void ReceiverWorker::program(const QByteArray &image)
{
    TraceRecorder &recorder = receiver->recorder;
    recorder.beginSection(QStringLiteral("run"));
    const QString refusal = refusalBeforeTheRun();
    // A refused run ends here with refused() alone: programmed() is not emitted and the link is
    // not used. The cancel request is cleared on this path too, or it would end the next run.
    if (!refusal.isEmpty()) {
        cancelRequested = false;
        recorder.record(QStringLiteral("refused"), {{QStringLiteral("shown"), refusal}});
        emit refused(refusal);
        return;
    }
    SerialLink &link = receiver->link;
    // Forgets a disconnection seen before this run, which would otherwise be reported below as the
    // cause of a failure in this one.
    link.clearDisconnected();
    LoadResult result = runProgramming(image);
    // A stopped link cuts the exchange under way short: that is the stop, not a fault.
    if (runShouldEnd() && !result.ok())
        result.error = LoadError::UserCancel;
    // A cancel that came too late for this run must not end the next one.
    cancelRequested = false;
    // A lost port is looked for first and wins over a port in use. A run that succeeded keeps its
    // result even if the link was lost during it.
    if (!result.ok() && link.wasDisconnected())
        result.portTrouble = PortTrouble::Disconnected;
    else if (result.error == LoadError::CannotOpenPort
             && link.lastOpenResult() == SerialResult::InUse)
        result.portTrouble = PortTrouble::InUse;
    // The link's own words are added only for port failures; a chip that answered wrongly is not
    // explained by the port.
    if (result.portTrouble != PortTrouble::None || result.error == LoadError::CannotOpenPort)
        result.reason = link.failureReason();
    // The text, the JSON and the detail are all made from result, so its error, portTrouble and
    // reason must be final by this point.
    const QString text = loadOutcomeText(result);
    QJsonObject ended = loadResultJson(result);
    ended.insert(QStringLiteral("shown"), text);
    ended.insert(QStringLiteral("detail"), loadResultDetail(result));
    recorder.record(QStringLiteral("load-result"), ended);
    emit programmed(result, text);
}

LoadResult ReceiverWorker::runProgramming(const QByteArray &image)
{
    const ReceiverSession &session = receiver->session;
    // Without a probe there is no port to use and no word on whether the firmware runs, both of
    // which prepare() is given.
    if (!session.hasProbed())
        return {LoadError::NoSession, LoadStep::Prepare};
    // Cancelled before it began: the receiver's database is still whole.
    if (runShouldEnd())
        return {LoadError::UserCancel, LoadStep::Prepare};
    Programmer &programmer = receiver->programmer;
    const auto size = static_cast<qint32>(image.size());
    const LoadResult prepared = programmer.prepare(session.portName(), session.versionsKnown(),
                                                   kCacheDatabaseImageType, size);
    // A failed prepare or write is returned as it is; abandon() is called here only for a cancel
    // noticed between two chunks.
    if (!prepared.ok())
        return prepared;

    receiver->link.wait(kFirstChunkDelayMs);
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    const int total = chunkCountFor(size);
    qint32 sent = 0;
    for (int chunk = 1; chunk <= total; ++chunk) {
        if (runShouldEnd())
            return programmer.abandon(LoadError::UserCancel);
        // The last chunk takes what is left, so it may be shorter than kChunkSize.
        const qint32 length = std::min(kChunkSize, size - sent);
        // The offset in the image is also the address given to the programmer: the first chunk
        // goes to 0, the second to kChunkSize, the third to twice that.
        const LoadResult written = programmer.write(quint32(sent), bytes + sent, quint32(length));
        if (!written.ok())
            return written;
        // The pause counts from the chunk's reply: drawing the progress is part of it.
        QElapsedTimer sinceReply;
        sinceReply.start();
        sent += length;
        emit progress(chunk, total);
        // The last chunk is followed by finish() directly, with no pause.
        if (chunk < total)
            receiver->link.wait(kChunkDelayMs, &sinceReply);
    }
    return programmer.finish();
}
