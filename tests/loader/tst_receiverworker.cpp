/*
 * Runs ReceiverWorker against simulated receivers and checks its signals, the flash contents and
 * the state in which it leaves receiver and port. A worker has to probe before it can program; a
 * run then switches the receiver into its boot loader, starts the engine, erases, writes in
 * chunks, compares the CRC and restarts the firmware. Apart from the test with its own thread,
 * probe and program run to their end before they return. The tests therefore reach into them
 * through the wait function, the serial backend and the progress signal, which are called on the
 * way, to cancel or stop at a chosen point.
 */
#include "loadertestsupport.h"

#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "loader/programmingpace.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualbridgelisting.h"
#include "sim/virtualreceiver.h"
#include "tests/support/virtualreceiverport.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(ReceiverFault)
Q_DECLARE_METATYPE(LoadError)
Q_DECLARE_METATYPE(LoadStep)

namespace {
// The index of the flash area that a run writes the image to; the tests read it back through the
// receiver model.
constexpr int kDatabaseArea = 3;

// Where a run is when a stop comes.
enum class RunPhase { BootSwitch, BurnerUpload, Erase, Chunks, CrcWait, Frozen };

// A port that tells the test before each read, so that a stop can come while the host waits for
// a reply.
class ReadHook : public SerialBackend
{
public:
    // Only a reference to the inner port is kept, so that port must outlive this object. The hook
    // is stored by value, but what it captures by reference has to live as long too.
    ReadHook(SerialBackend &inner, std::function<void()> beforeRead)
        : port(inner), hook(std::move(beforeRead))
    {
    }
    bool open(const QString &name) override { return port.open(name); }
    bool configure(qint32 baudRate) override { return port.configure(baudRate); }
    bool setBaudRate(qint32 baudRate) override { return port.setBaudRate(baudRate); }
    bool setDataTerminalReady(bool high) override { return port.setDataTerminalReady(high); }
    bool setRequestToSend(bool high) override { return port.setRequestToSend(high); }
    bool purge() override { return port.purge(); }
    qint64 write(const char *data, qint64 count) override { return port.write(data, count); }
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override
    {
        // Runs on the caller's thread before the inner read starts, so a stop issued by the hook
        // is already pending when the wait for the reply begins.
        hook();
        return port.read(data, count, intervalMs, totalMs);
    }
    void close() override { port.close(); }
    bool isOpen() const override { return port.isOpen(); }
    BackendFailure lastFailure() const override { return port.lastFailure(); }
    // Forwarded like the rest, so the worker judges a port name just as it would without the hook
    // in between.
    PortNameStatus checkPortName(const QString &name) const override
    {
        return port.checkPortName(name);
    }
    bool isPseudoTerminal(const QString &name) const override
    {
        return port.isPseudoTerminal(name);
    }

private:
    SerialBackend &port;
    std::function<void()> hook;
};

const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kFailed = QStringLiteral("Flash programming failed.");

// Takes the last signal, so a test with several runs reads the latest one. Without a signal it
// returns NoSession together with Finish, a pair that programWithoutProbe does not accept either,
// since it expects the step Prepare.
LoadResult resultOf(const QSignalSpy &programmed)
{
    return programmed.isEmpty() ? LoadResult{LoadError::NoSession, LoadStep::Finish}
                                : programmed.last().at(0).value<LoadResult>();
}

// A missing signal gives an empty text. The tests expect a non-empty one, so the comparison fails
// instead of an access to an empty list.
QString textOf(const QSignalSpy &programmed)
{
    return programmed.isEmpty() ? QString() : programmed.last().at(1).toString();
}

// Both halves matter: the model must be back in run mode, and the port must be released for
// whoever opens it next.
bool endedInRunMode(VirtualReceiver &receiver)
{
    return receiver.model().mode() == ReceiverModel::Mode::RunMode
           && !receiver.serialBackend().isOpen();
}

// A run cancelled before its first chunk: one User Cancel in the prepare step, nothing
// written, the old database whole, the receiver back in its firmware and the port released.
void checkCancelledBeforeWriting(const QSignalSpy &programmed, const QSignalSpy &progress,
                                 VirtualReceiver &receiver, const QByteArray &oldDatabase)
{
    // A failing QCOMPARE returns from this helper only. The callers therefore ask
    // QTest::currentTestFailed() afterwards and return themselves.
    QCOMPARE(programmed.count(), 1);
    QCOMPARE(resultOf(programmed).error, LoadError::UserCancel);
    QCOMPARE(resultOf(programmed).step, LoadStep::Prepare);
    QCOMPARE(textOf(programmed), kFailed + QStringLiteral("  ... User Cancel"));
    QCOMPARE(resultOf(programmed).database, DatabaseState::Untouched);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
    QVERIFY(endedInRunMode(receiver));
}
}   // namespace

Q_DECLARE_METATYPE(RunPhase)

class TestReceiverWorker : public QObject
{
    Q_OBJECT

private slots:
    void programWithoutProbe()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        // The image is an ordinary one, so the missing probe is the only reason for the refusal.
        worker.program(patternBytes(1000));
        QCOMPARE(programmed.count(), 1);
        QCOMPARE(resultOf(programmed).error, LoadError::NoSession);
        QCOMPARE(resultOf(programmed).step, LoadStep::Prepare);
        // A missing session is told with the name of the stage and not with the "Flash programming
        // failed." text that a started run ends with.
        QCOMPARE(textOf(programmed), QStringLiteral("pgrmInit -> Unspecified error..."));
        QCOMPARE(progress.count(), 0);
        QVERIFY(receiver.hostBytes().isEmpty());
        // No byte, no line change and no opening of the port: the run has to be refused before it
        // touches the receiver.
        QVERIFY(receiver.lineEvents().isEmpty());
        QCOMPARE(receiver.serialBackend().openCount(), 0);
    }

    void probeReports()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        QSignalSpy probed(&worker, &ReceiverWorker::probed);
        worker.probe();
        QCOMPARE(probed.count(), 1);
        const auto report = probed.first().at(0).value<ReceiverReport>();
        QCOMPARE(report.status, kDetected);
        QCOMPARE(report.firmware, QString::fromLatin1(ReceiverConfig().firmwareVersion));
        QCOMPARE(report.database, QString::fromLatin1(ReceiverConfig().databaseVersion));
        QVERIFY(report.versionsKnown);
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void successfulRun()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        QSignalSpy database(&worker, &ReceiverWorker::databaseChanged);
        // 120386 bytes are 117 full chunks and a last one of 578 bytes, 118 in all, so the run
        // also has to handle a short final chunk.
        const QByteArray image = patternBytes(120386);
        const int chunks = chunkCountFor(qint32(image.size()));
        worker.program(image);

        QCOMPARE(programmed.count(), 1);
        QVERIFY(resultOf(programmed).ok());
        QCOMPARE(resultOf(programmed).database, DatabaseState::Complete);
        // The state passes through Incomplete before it becomes Complete, so a listener knows
        // during the run that the old database can no longer be relied on.
        QCOMPARE(database.count(), 2);
        QCOMPARE(database.at(0).at(0).value<DatabaseState>(), DatabaseState::Incomplete);
        QCOMPARE(database.at(1).at(0).value<DatabaseState>(), DatabaseState::Complete);
        QCOMPARE(textOf(programmed), kDone);
        QCOMPARE(progress.count(), chunks);
        for (int i = 0; i < chunks; ++i) {
            // Progress counts finished chunks from 1, so the last signal of this run says 118 of
            // 118.
            QCOMPARE(progress.at(i).at(0).toInt(), i + 1);
            QCOMPARE(progress.at(i).at(1).toInt(), chunks);
        }
        // The comparison covers the image's length; what the area holds behind it is not looked
        // at.
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        // One program request for each chunk: without a line fault nothing is sent twice.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), chunks);
        QVERIFY(endedInRunMode(receiver));

        // Four seconds later the window probes again and finds the receiver in its firmware.
        QSignalSpy probed(&worker, &ReceiverWorker::probed);
        worker.probe();
        QCOMPARE(probed.first().at(0).value<ReceiverReport>().status, kDetected);
    }

    // The pauses before and between the chunks are waits of the link, on its clock.
    void chunksArePaced()
    {
        VirtualReceiver receiver;
        QList<int> waits;
        const WaitFunction virtualWait = receiver.waitFunction();
        // The list and the wait function are captured by reference, so both are declared before
        // the worker and outlive it.
        ReceiverWorker worker(
            receiver.serialBackend(),
            [&](int milliseconds) {
                waits.append(milliseconds);
                virtualWait(milliseconds);
            },
            virtualReceiverPort());
        worker.probe();
        // Drops the waits of the probe, so that waits.first() below is the first wait of the run
        // itself.
        waits.clear();
        // 5121 bytes make six chunks, the last of a single byte, so one pause of 20 ms and five of
        // 30 ms are expected.
        const QByteArray image = patternBytes(5 * 1024 + 1);
        worker.program(image);
        QList<int> pacing;
        // The pauses are picked out by their length alone. Another wait of 20 or 30 ms added to
        // the run would be counted here as pacing and break the comparison.
        std::copy_if(waits.cbegin(), waits.cend(), std::back_inserter(pacing),
                     [](int milliseconds) {
                         return milliseconds == kFirstChunkDelayMs || milliseconds == kChunkDelayMs;
                     });
        QCOMPARE(pacing, QList<int>({20, 30, 30, 30, 30, 30}));
        // The receiver sees the same pause between each chunk's reply and the next chunk.
        QCOMPARE(receiver.model().chunkPauses(), QList<qint64>(5, 30));
        QVERIFY(receiver.model().protocolBreaches().isEmpty());
        // After the flash-update command, before the restart into the firmware.
        QCOMPARE(waits.first(), 1500);
        QCOMPARE(waits.mid(waits.size() - 2), QList<int>({400, 500}));
    }

    // The chunksDone column is the number of progress signals before the failure. It is 0 when the
    // start or the first chunk fails, and 3 for a wrong CRC, because 3000 bytes are 1024 + 1024 +
    // 952 and the CRC is asked for after the last chunk.
    void failedStages_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<LoadStep>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chunksDone");
        QTest::newRow("session start")
            << ReceiverFault::NoReply << int(EngineOpcode::KindRequest) << LoadStep::Prepare
            << kFailed + QStringLiteral("  ... COM Error") << 0;
        QTest::newRow("chunk") << ReceiverFault::NonZeroStatus << int(EngineOpcode::Program)
                               << LoadStep::WriteChunk
                               << kFailed + QStringLiteral("  ... Device Write Fail") << 0;
        QTest::newRow("verification")
            << ReceiverFault::WrongCrc << int(EngineOpcode::ComputeCrc) << LoadStep::Finish
            << kFailed + QStringLiteral("  ... Device Checksum Fail") << 3;
    }

    // Each failing stage reports its text, and the next run after a probe succeeds.
    void failedStages()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(LoadStep, step);
        QFETCH(QString, text);
        QFETCH(int, chunksDone);

        // The fault must be used up by the first run, since the second one at the end of the test
        // goes to the same receiver and has to succeed.
        VirtualReceiver receiver(withFault(fault, opcode));
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        const QByteArray image = patternBytes(3000);
        worker.program(image);
        QCOMPARE(programmed.count(), 1);
        QCOMPARE(resultOf(programmed).step, step);
        QCOMPARE(textOf(programmed), text);
        QCOMPARE(progress.count(), chunksDone);
        // Whatever the stage, a failed run still restarts the firmware and gives the port back.
        QVERIFY(endedInRunMode(receiver));

        worker.probe();
        worker.program(image);
        QVERIFY(resultOf(programmed).ok());
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    }

    // A cancel ends the run at the next chunk boundary, as a failed run ends.
    void cancelMidRun()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        // Sender and context live on the same thread, so the lambda runs directly inside
        // program(), after chunk 2 is reported and before chunk 3 is sent. It takes only the first
        // of the signal's arguments.
        connect(&worker, &ReceiverWorker::progress, &worker, [&worker](int done) {
            if (done == 2)
                worker.cancel();
        });
        const QByteArray image = patternBytes(10 * 1024);
        worker.program(image);

        QCOMPARE(programmed.count(), 1);
        QCOMPARE(resultOf(programmed).error, LoadError::UserCancel);
        QCOMPARE(resultOf(programmed).database, DatabaseState::Incomplete);
        QCOMPARE(textOf(programmed), kFailed + QStringLiteral("  ... User Cancel"));
        QCOMPARE(progress.count(), 2);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 2);
        // With two of ten chunks written there is no whole image to verify, so the run skips the
        // CRC request and goes straight to the restart.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::ComputeCrc), 0);
        QVERIFY(endedInRunMode(receiver));
        // The probe was answered at once and needed no restart, so the one counted here belongs to
        // the run.
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);

        // The cancel belonged to that run only.
        disconnect(&worker, &ReceiverWorker::progress, &worker, nullptr);
        // With the lambda disconnected nothing cancels at the second chunk again. The spies stay
        // connected, so resultOf reads the new run's result.
        worker.probe();
        worker.program(image);
        QVERIFY(resultOf(programmed).ok());
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    }

    // A cancel that comes before the run began leaves the receiver and its database untouched.
    void cancelBeforeTheRun()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        // Both snapshots are taken after the probe: the cancelled run must add no byte to the
        // first and change nothing in the second.
        const QByteArray probeBytes = receiver.hostBytes();
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        const QByteArray image = patternBytes(3000);
        // No run is active yet, so the request has to be remembered until program() starts. That
        // run uses it up, and the one after it goes through.
        worker.cancel();
        worker.program(image);

        checkCancelledBeforeWriting(programmed, progress, receiver, oldDatabase);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(receiver.hostBytes(), probeBytes);

        // There is no second probe: a cancelled run leaves the worker able to program with what it
        // learned before.
        worker.program(image);
        QVERIFY(resultOf(programmed).ok());
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    }

    // A cancel while the receiver is switched into its boot loader ends the run before the
    // engine's session start, so its old database is still whole.
    void cancelDuringThePrepareStep()
    {
        VirtualReceiver receiver;
        const WaitFunction virtualWait = receiver.waitFunction();
        // The wait function is handed over before the worker exists, so it reaches the worker
        // through this pointer. While it is null, as during the first probe, nothing is cancelled.
        ReceiverWorker *cancelled = nullptr;
        ReceiverWorker worker(
            receiver.serialBackend(),
            [&](int milliseconds) {
                // The flash-update command's pause.
                if (milliseconds == 1500 && cancelled)
                    cancelled->cancel();
                virtualWait(milliseconds);
            },
            virtualReceiverPort());
        worker.probe();
        cancelled = &worker;
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        QSignalSpy progress(&worker, &ReceiverWorker::progress);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        const QByteArray image = patternBytes(3000);
        worker.program(image);

        checkCancelledBeforeWriting(programmed, progress, receiver, oldDatabase);
        if (QTest::currentTestFailed())
            return;
        // The cancel came during the boot switch and was noticed before the engine's first
        // request, which is why the old database can still be whole.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::KindRequest), 0);
        // The flash-update command had already gone out, so the run has to bring the receiver back
        // into its firmware although it wrote nothing.
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);

        // Without this the second run would be cancelled in its own 1500 ms wait.
        cancelled = nullptr;
        worker.probe();
        worker.program(image);
        QVERIFY(resultOf(programmed).ok());
    }

    // A stop reaches a probe of a receiver that never answers at its next wait or read: from
    // then on no port is opened, nothing is sent, no restart begins and no time passes, and
    // the probe reports.
    void stopReachesASilentProbe_data()
    {
        // Wait 1 follows the switch-off, 2 and 3 belong to the restart and 4 is the pause before
        // the second query. A wait added to or removed from the probe shifts these numbers.
        QTest::addColumn<int>(
            "stopAtWait");   // the wait of the probe (from 1) during which the stop comes
        QTest::newRow("the settle after the switch-off") << 1;
        QTest::newRow("the restart into the firmware") << 2;
        QTest::newRow("the pause before the second query") << 4;
    }

    void stopReachesASilentProbe()
    {
        QFETCH(int, stopAtWait);
        ReceiverConfig config;
        config.silent = true;
        VirtualReceiver receiver(config);
        const WaitFunction virtualWait = receiver.waitFunction();
        ReceiverWorker *subject = nullptr;
        int waits = 0;
        qint64 stoppedAt = -1;
        QByteArray sentBeforeStop;
        int restartsBeforeStop = 0;
        int opensBeforeStop = 0;
        ReceiverWorker worker(
            receiver.serialBackend(),
            [&](int milliseconds) {
                // The time passes first, so the snapshots below hold the state at the end of the
                // wait in which the stop came.
                virtualWait(milliseconds);
                // The counter matches once, so stop() is called a single time, while waits goes on
                // counting. The later comparison with stopAtWait thus shows that no further wait
                // was begun.
                if (++waits == stopAtWait) {
                    subject->stop();
                    stoppedAt = receiver.elapsedMilliseconds();
                    sentBeforeStop = receiver.hostBytes();
                    restartsBeforeStop = runModeRestarts(receiver.lineEvents());
                    opensBeforeStop = receiver.serialBackend().openCount();
                }
            },
            virtualReceiverPort());
        subject = &worker;
        QSignalSpy probed(&worker, &ReceiverWorker::probed);
        worker.probe();

        QCOMPARE(probed.count(), 1);
        // A stopped probe still sends its signal, with the versions unknown, so a listener that
        // waits for the report is not left hanging.
        QVERIFY(!probed.first().at(0).value<ReceiverReport>().versionsKnown);
        QCOMPARE(waits, stopAtWait);
        QCOMPARE(receiver.elapsedMilliseconds(), stoppedAt);
        QCOMPARE(receiver.hostBytes(), sentBeforeStop);
        QCOMPARE(runModeRestarts(receiver.lineEvents()), restartsBeforeStop);
        // Hardly visible otherwise: a port opened and closed again without a write would leave the
        // sent bytes unchanged.
        QCOMPARE(receiver.serialBackend().openCount(), opensBeforeStop);
        QVERIFY(!receiver.serialBackend().isOpen());
        QVERIFY(worker.stopWasRequested());

        // For good: a later probe sends nothing either.
        worker.probe();
        QCOMPARE(receiver.hostBytes(), sentBeforeStop);
        QCOMPARE(receiver.elapsedMilliseconds(), stoppedAt);
    }

    // A cancel (Ctrl-C) also ends a probe at its next wait, yet belongs to that probe only.
    void cancelEndsAProbe()
    {
        ReceiverConfig config;
        config.silent = true;
        VirtualReceiver receiver(config);
        const WaitFunction virtualWait = receiver.waitFunction();
        ReceiverWorker *subject = nullptr;
        ReceiverWorker worker(
            receiver.serialBackend(),
            [&](int milliseconds) {
                virtualWait(milliseconds);
                // Cancels in each wait of the first probe, though the first wait is enough to end
                // it.
                if (subject)
                    subject->cancel();
            },
            virtualReceiverPort());
        subject = &worker;
        worker.probe();
        // The clock at the end of the cancelled probe. Subtracting it below gives the length of
        // the second probe alone.
        const qint64 cancelledProbe = receiver.elapsedMilliseconds();
        // From here on the waits pass undisturbed, so the second probe shows whether the cancel
        // was left behind.
        subject = nullptr;
        worker.probe();
        // The whole restart-and-retry: two queries with their time-outs, the restart and the pause.
        QVERIFY2(receiver.elapsedMilliseconds() - cancelledProbe > 4 * cancelledProbe,
                 qPrintable(QStringLiteral("%1 then %2")
                                .arg(cancelledProbe)
                                .arg(receiver.elapsedMilliseconds())));
        // The answer stays true although the second probe ran undisturbed, so it tells that a stop
        // was asked for at some time, not that the latest call was stopped.
        QVERIFY(worker.stopWasRequested());
    }

    // Six phases in two variants give twelve rows. The old database survives a stop up to and
    // including the burner upload; from the erase on it counts as incomplete.
    void stopDuringARun_data()
    {
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<bool>("forGood");   // stop() as a closing window does, else cancel()
        QTest::addColumn<DatabaseState>("database");
        const struct
        {
            const char *name;
            RunPhase phase;
            DatabaseState database;
        } phases[] = {
            {"boot switch", RunPhase::BootSwitch, DatabaseState::Untouched},
            {"burner upload", RunPhase::BurnerUpload, DatabaseState::Untouched},
            {"erase", RunPhase::Erase, DatabaseState::Incomplete},
            {"chunks", RunPhase::Chunks, DatabaseState::Incomplete},
            {"CRC reply missing", RunPhase::CrcWait, DatabaseState::Incomplete},
            {"receiver frozen in the chunks", RunPhase::Frozen, DatabaseState::Incomplete},
        };
        for (const auto &phase : phases) {
            QTest::addRow("Ctrl-C, %s", phase.name) << phase.phase << false << phase.database;
            QTest::addRow("close, %s", phase.name) << phase.phase << true << phase.database;
        }
    }

    // A stop (Ctrl-C or a confirmed close) ends a run within a second of the receiver's time in
    // every phase, its restart into the firmware included: nothing more is sent to the chip, the
    // receiver is restarted into its firmware, the port is released.
    void stopDuringARun()
    {
        QFETCH(RunPhase, phase);
        QFETCH(bool, forGood);
        QFETCH(DatabaseState, database);
        ReceiverConfig config;
        // Both faults withhold the acknowledgement up to a thousand times, so the receiver stays
        // mute until the stop comes. Frozen begins at the third program request, after two chunks
        // went through.
        if (phase == RunPhase::CrcWait)
            config = withFaultTimes(ReceiverFault::NoAck, EngineOpcode::ComputeCrc, 1000);
        else if (phase == RunPhase::Frozen)
            config = withFaultTimes(ReceiverFault::NoAck, EngineOpcode::Program, 1000, 3);
        VirtualReceiver receiver(config);
        ReceiverWorker *subject = nullptr;
        qint64 stoppedAt = -1;
        QByteArray sentBeforeStop;
        // Acts once. It does nothing while subject is null, which spares the probe, and nothing
        // after the first stop, because the read hook may well be called again before the run has
        // ended.
        const auto stopHere = [&] {
            if (!subject || stoppedAt >= 0)
                return;
            forGood ? subject->stop() : subject->cancel();
            stoppedAt = receiver.elapsedMilliseconds();
            sentBeforeStop = receiver.hostBytes();
        };
        // The phases without a pause of their own are reached while the link reads a reply.
        const auto reached = [&] {
            const ReceiverModel &model = receiver.model();
            // The counts are of requests that have reached the model, so a phase is recognised
            // while its reply is still outstanding. The burner phase waits for the second piece,
            // when the upload is under way.
            switch (phase) {
            case RunPhase::BurnerUpload:
                return model.requestCount(EngineOpcode::BurnerPiece) >= 2;
            case RunPhase::Erase:
                return model.requestCount(EngineOpcode::EraseSectorSet) >= 1;
            case RunPhase::CrcWait:
                return model.requestCount(EngineOpcode::ComputeCrc) >= 1;
            case RunPhase::Frozen:
                return model.requestCount(EngineOpcode::Program) >= 3;
            // These two are stopped from the wait function and from the progress signal, so a read
            // must not count as reaching them.
            case RunPhase::BootSwitch:
            case RunPhase::Chunks:
                break;
            }
            return false;
        };
        // The check is made before each read, just after a request went out, which places the stop
        // in the wait for its reply.
        ReadHook port(receiver.serialBackend(), [&] {
            if (reached())
                stopHere();
        });
        const WaitFunction virtualWait = receiver.waitFunction();
        ReceiverWorker worker(
            port,
            [&](int milliseconds) {
                virtualWait(milliseconds);
                // The 1500 ms wait is the pause of the flash-update command; its length is what
                // identifies it among the waits of the run.
                if (phase == RunPhase::BootSwitch && milliseconds == 1500)
                    stopHere();
            },
            virtualReceiverPort());
        worker.probe();
        // Set after the probe, so that the reads and waits of the probe cannot trigger the stop.
        subject = &worker;
        connect(&worker, &ReceiverWorker::progress, &worker, [&](int done) {
            if (phase == RunPhase::Chunks && done == 2)
                stopHere();
        });
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        const int restartsBefore = runModeRestarts(receiver.lineEvents());
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        worker.program(patternBytes(10 * 1024));

        QVERIFY(stoppedAt >= 0);
        QCOMPARE(programmed.count(), 1);
        QCOMPARE(resultOf(programmed).error, LoadError::UserCancel);
        QCOMPARE(resultOf(programmed).database, database);
        const qint64 tookMs = receiver.elapsedMilliseconds() - stoppedAt;
        // The restart into the firmware alone takes 400 + 500 = 900 ms of simulated time, which
        // leaves 100 ms for the run to notice the stop. A read that waited out a long time-out
        // would exceed it.
        QVERIFY2(tookMs <= 1000, qPrintable(QStringLiteral("%1 ms after the stop").arg(tookMs)));
        // The restart works through the control lines, so it adds no byte either.
        QCOMPARE(receiver.hostBytes(), sentBeforeStop);
        // Checked in both directions: the flash must be unchanged when the state is Untouched, and
        // must really differ when it is Incomplete.
        QCOMPARE(receiver.model().flashArea(kDatabaseArea) == oldDatabase,
                 database == DatabaseState::Untouched);
        QCOMPARE(runModeRestarts(receiver.lineEvents()), restartsBefore + 1);
        QVERIFY(endedInRunMode(receiver));
    }

    void echoingPortIsNeverProgrammed_data()
    {
        QTest::addColumn<bool>("named");   // by TREKORA_PORT or --port, else by its USB identity
        QTest::newRow("named port") << true;
        QTest::newRow("port found by its USB identity") << false;
    }

    // The window's Download after a probe that found a port echoing: refused before anything
    // is written, with the echo's message.
    void echoingPortIsNeverProgrammed()
    {
        QFETCH(bool, named);
        ReceiverConfig config;
        config.lineEcho = LineEcho::OverReceiver;
        VirtualReceiver receiver(config);
        // A default NamedPort leaves the choice to the listing, so the refusal is tried for a port
        // found by search as well as for a named one.
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              named ? virtualReceiverPort() : NamedPort(), virtualBridgeListing,
                              [](const QList<SerialPortDescription> &) { return false; });
        QSignalSpy probed(&worker, &ReceiverWorker::probed);
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        QSignalSpy refused(&worker, &ReceiverWorker::refused);
        worker.probe();
        QVERIFY(probed.last().at(0).value<ReceiverReport>().lineEchoes);
        // The state after the probe is kept for bytes, line events and openings, because the
        // refused run must add to none of them.
        const QByteArray probeBytes = receiver.hostBytes();
        const int probeLineEvents = receiver.lineEvents().size();
        const int opens = receiver.serialBackend().openCount();

        worker.program(patternBytes(3000));
        // The refusal arrives as refused in place of programmed, so a listener that waits for the
        // end of a run has to handle both signals.
        QCOMPARE(programmed.count(), 0);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.last().at(0).toString(),
                 QStringLiteral("The receiver was not touched: port trekora-virtual sends back "
                                "what it is sent: it is not the receiver."));
        QCOMPARE(receiver.hostBytes(), probeBytes);
        QCOMPARE(receiver.serialBackend().openCount(), opens);
        // Not even a control line moved: the closing restart of an ordinary run must not happen on
        // a port that is not the receiver's.
        QCOMPARE(receiver.lineEvents().size(), probeLineEvents);
    }

    void lineFaultsOverAWholeRun_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("retries");

        QTest::newRow("program request refused once")
            << ReceiverFault::Nak << int(EngineOpcode::Program) << 1 << kDone << 1;
        // The chip took the piece: the CRC of its range says it is written, and it is not sent
        // again.
        QTest::newRow("program reply damaged once")
            << ReceiverFault::BadCheckByte << int(EngineOpcode::Program) << 1 << kDone << 0;
        // An erase can be repeated without changing its outcome, so a damaged reply leads to a
        // resend here, unlike the damaged program reply above.
        QTest::newRow("erase reply damaged once")
            << ReceiverFault::BadCheckByte << int(EngineOpcode::EraseSectorSet) << 1 << kDone << 1;
        QTest::newRow("CRC reply missing once")
            << ReceiverFault::NoReply << int(EngineOpcode::ComputeCrc) << 1 << kDone << 1;
        // As many damaged replies as there are attempts still end in success without a resend,
        // since each piece is found written when its range is read back.
        QTest::newRow("program replies damaged three times in a row")
            << ReceiverFault::BadCheckByte << int(EngineOpcode::Program) << kExchangeAttempts
            << kDone << 0;
        // The first attempt is no resend, hence one less than the number of attempts. A refused
        // piece was not written, so reading back could not help.
        QTest::newRow("program request refused at every attempt")
            << ReceiverFault::Nak << int(EngineOpcode::Program) << kExchangeAttempts
            << kFailed + QStringLiteral("  ... Device Write Fail") << kExchangeAttempts - 1;
    }

    // A refused exchange, or a damaged one that cannot have changed the flash, is sent again; a
    // program request whose reply was damaged is read back instead. Mended, the flash holds the
    // image; refused at every attempt, the run fails with the step's text. The result counts the
    // requests sent again.
    void lineFaultsOverAWholeRun()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(int, times);
        QFETCH(QString, text);
        QFETCH(int, retries);

        // The second request of its kind, so that a damaged one follows a good one.
        VirtualReceiver receiver(
            withFaultTimes(fault, opcode, times, opcode == EngineOpcode::ComputeCrc ? 1 : 2));
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        // Three times 64 KiB, 192 chunks. The erase row damages the second erase request, so the
        // image has to be large enough for the run to make more than one.
        const QByteArray image = patternBytes(3 * 0x10000);
        worker.program(image);

        QCOMPARE(programmed.count(), 1);
        QCOMPARE(textOf(programmed), text);
        QCOMPARE(resultOf(programmed).retries, retries);
        const bool loaded = resultOf(programmed).ok();
        // The flash must match the image exactly when the run reports success, so a failure
        // reported for a complete flash would be caught as well.
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()) == image, loaded);
        QVERIFY(endedInRunMode(receiver));

        // A run stopped before it reached the engine counts none of them.
        worker.cancel();
        // The cancel is already pending, so this run ends before it sends a request, whatever
        // faults the receiver had.
        worker.program(image);
        QCOMPARE(resultOf(programmed).error, LoadError::UserCancel);
        // The count belongs to a single run; the figure of the run before must not be carried
        // over.
        QCOMPARE(resultOf(programmed).retries, 0);
    }

    // Another program takes the port between the probe and the run: the result's text alone,
    // with the reason beside it for the command line.
    void portHeldAtTheRun()
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        // Changed after the probe, so the worker begins the run with a port that it could still
        // open a moment ago.
        receiver.model().config().portHeldElsewhere = true;
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        worker.program(patternBytes(3000));

        const LoadResult result = resultOf(programmed);
        // The error says what failed and portTrouble says why. The text in the signal is built
        // from the error alone here, and the reason has to be asked for with portTroubleNote.
        QCOMPARE(result.error, LoadError::CannotOpenPort);
        QCOMPARE(result.portTrouble, PortTrouble::InUse);
        QCOMPARE(textOf(programmed), kFailed + QStringLiteral("  ... Cannot Open Port"));
        // The name in the note comes from the caller and not from the result: ttyUSB0 appears
        // although the run used the virtual port.
        QCOMPARE(portTroubleNote(result, QStringLiteral("ttyUSB0")),
                 QStringLiteral("port ttyUSB0 is in use by another program"));
        QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void portVanishes_data()
    {
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("text");
        // The run below writes 5000 bytes, which are five chunks, so the port goes with two chunks
        // written and two more still to come after the third.
        QTest::newRow("at the third chunk") << int(EngineOpcode::Program) << 3
                                            << kFailed + QStringLiteral("  ... Device Write Fail");
        QTest::newRow("at the CRC request")
            << int(EngineOpcode::ComputeCrc) << 1
            << kFailed + QStringLiteral("  ... Device Checksum Fail");
    }

    // Unplugged in the middle of a run: the result's text, and that the receiver was disconnected.
    void portVanishes()
    {
        QFETCH(int, opcode);
        QFETCH(int, occurrence);
        QFETCH(QString, text);
        VirtualReceiver receiver(
            withFaultTimes(ReceiverFault::PortVanishes, opcode, 1, occurrence));
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        worker.probe();
        QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
        worker.program(patternBytes(5000));

        const LoadResult result = resultOf(programmed);
        QCOMPARE(result.portTrouble, PortTrouble::Disconnected);
        // For a disconnection the signal's text is loadResultText, a space and the note, in
        // contrast to portHeldAtTheRun. The two parts are checked on their own below.
        QCOMPARE(textOf(programmed), text + QStringLiteral(" (the receiver was disconnected)"));
        QCOMPARE(loadResultText(result), text);
        QCOMPARE(portTroubleNote(result, QString()),
                 QStringLiteral("(the receiver was disconnected)"));
        // Only the release of the port is checked, as a restart would need the line that has just
        // gone.
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    // As the window runs it: on its own thread, reached by queued calls and signals.
    void onItsOwnThread()
    {
        VirtualReceiver receiver;
        // Created without a parent, because moveToThread cannot move an object that has one.
        auto *worker = new ReceiverWorker(receiver.serialBackend(), receiver.waitFunction(),
                                          virtualReceiverPort());
        QThread thread;
        worker->moveToThread(&thread);
        // Deferred deletions are still carried out on the thread once finished() is emitted, so
        // the worker is destroyed there and needs no delete in the test.
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QSignalSpy probed(worker, &ReceiverWorker::probed);
        QSignalSpy progress(worker, &ReceiverWorker::progress);
        QSignalSpy programmed(worker, &ReceiverWorker::programmed);
        thread.start();

        const QByteArray image = patternBytes(4000);
        // Both calls are queued to the worker's thread and run in the order in which they were
        // posted, so the probe is done before the run begins. The second call carries its own copy
        // of the image.
        QMetaObject::invokeMethod(worker, &ReceiverWorker::probe, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            worker, [worker, image] { worker->program(image); }, Qt::QueuedConnection);
        // The limit is 60 seconds of real time; the waits of the receiver advance only its
        // simulated clock.
        QVERIFY(programmed.wait(60000));
        thread.quit();
        // The thread has ended before the receiver and the signals are examined, so nothing can
        // change them during the checks below.
        QVERIFY(thread.wait(60000));

        QCOMPARE(probed.count(), 1);
        QCOMPARE(probed.first().at(0).value<ReceiverReport>().status, kDetected);
        // 4000 bytes make four chunks, 3 * 1024 and a rest of 928, so four signals must have
        // crossed from the thread.
        QCOMPARE(progress.count(), chunkCountFor(qint32(image.size())));
        QVERIFY(resultOf(programmed).ok());
        QCOMPARE(textOf(programmed), kDone);
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        QVERIFY(endedInRunMode(receiver));
    }

    // Each worker owns its link and engine: two receivers are served side by side.
    void twoWorkersOnTwoReceivers()
    {
        ReceiverConfig firstConfig;
        // Different version texts tell the receivers apart, so a report that came from the wrong
        // one is noticed.
        firstConfig.firmwareVersion = "FIRST 1.0";
        ReceiverConfig secondConfig;
        secondConfig.firmwareVersion = "SECOND 2.0";
        VirtualReceiver first(firstConfig);
        VirtualReceiver second(secondConfig);
        ReceiverWorker firstWorker(first.serialBackend(), first.waitFunction(),
                                   virtualReceiverPort());
        ReceiverWorker secondWorker(second.serialBackend(), second.waitFunction(),
                                    virtualReceiverPort());
        QSignalSpy firstProbed(&firstWorker, &ReceiverWorker::probed);
        QSignalSpy secondProbed(&secondWorker, &ReceiverWorker::probed);
        QSignalSpy firstProgrammed(&firstWorker, &ReceiverWorker::programmed);
        QSignalSpy secondProgrammed(&secondWorker, &ReceiverWorker::programmed);

        // Both probes come before either run, so what the first worker learned has to survive the
        // second one's probe.
        firstWorker.probe();
        secondWorker.probe();
        QCOMPARE(firstProbed.first().at(0).value<ReceiverReport>().firmware,
                 QStringLiteral("FIRST 1.0"));
        QCOMPARE(secondProbed.first().at(0).value<ReceiverReport>().firmware,
                 QStringLiteral("SECOND 2.0"));

        const QByteArray firstImage = patternBytes(3000);
        // Cut from offset 1000 and 500 bytes shorter than the first image; both still take three
        // chunks.
        const QByteArray secondImage = patternBytes(5000).mid(1000, 2500);
        firstWorker.program(firstImage);
        secondWorker.program(secondImage);
        QVERIFY(resultOf(firstProgrammed).ok());
        QVERIFY(resultOf(secondProgrammed).ok());
        QCOMPARE(first.model().flashArea(kDatabaseArea).left(firstImage.size()), firstImage);
        QCOMPARE(second.model().flashArea(kDatabaseArea).left(secondImage.size()), secondImage);
    }
};

// Provides a QCoreApplication without needing a display. onItsOwnThread depends on it, since it
// waits for a signal in an event loop.
QTEST_GUILESS_MAIN(TestReceiverWorker)
#include "tst_receiverworker.moc"
