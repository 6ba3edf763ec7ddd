/*
 * Checks how CTrekSession::probeDevice finds a receiver, reads its firmware and database versions
 * and turns the outcome into texts and a result code. The path under test is a first query, a
 * restart of the receiver when that fails, a pause, then a second query. The simulated receiver
 * records bytes and line changes with their times, from which the tests count queries and
 * restarts. Two tests run without it to cover a port that cannot be opened and no port at all.
 */
#include "loadertestsupport.h"

#include "device/discovery.h"
#include "device/serialbackend.h"
#include "loader/ctreksession.h"
#include "loader/loaderresult.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

namespace {
constexpr int kSoftwareVersionRequest = 0xB5;
constexpr int kDatabaseVersionRequest = 0xB6;
constexpr qint32 kFlashRate = 230400;

const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kKitDetected = QStringLiteral("The Trekora Update Kit detected!");
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");

// Restarts into the firmware: RTS rising while DTR is low.
int runModeRestarts(const QList<LineEvent> &events)
{
    int restarts = 0;
    bool rts = false;
    for (const LineEvent &event : events) {
        // Only the edge counts. RTS going high, low and high again with DTR low gives 2, while a
        // further event with RTS still high adds nothing. RTS is taken as low before the first
        // event.
        if (event.rts && !rts && !event.dtr)
            ++restarts;
        rts = event.rts;
    }
    return restarts;
}
} // namespace

class TestCTrekSession : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answersOnlyAfterReset");
        QTest::addColumn<bool>("databaseUnanswered");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("queries");
        QTest::addColumn<int>("restarts");

        // The expected versions come from the default configuration, so the rows follow the
        // simulator if its defaults change.
        const ReceiverConfig defaults;
        const QString firmware = QString::fromLatin1(defaults.firmwareVersion);
        const QString database = QString::fromLatin1(defaults.databaseVersion);
        // The last two numbers are queries and restarts. 1 and 0 mean the first query was
        // answered; 2 and 1 mean one restart and one more query, which is also where probing gives
        // up.
        QTest::newRow("answers at once") << false << false << false << int(Success) << kDetected << firmware
                                         << database << 1 << 0;
        QTest::newRow("answers after a reset") << false << true << false << int(Success) << kDetected
                                               << firmware << database << 2 << 1;
        QTest::newRow("never answers") << true << false << false << int(ReadFailure) << kKitDetected
                                       << kUnknownFirmware << kUnknownDatabase << 2 << 1;
        // The firmware version alone makes the probe a success. The database text then stays empty
        // instead of turning into the unknown text.
        QTest::newRow("only the firmware step answers") << false << false << true << int(Success) << kDetected
                                                        << firmware << QString() << 1 << 0;
    }

    void outcome()
    {
        QFETCH(bool, silent);
        QFETCH(bool, answersOnlyAfterReset);
        QFETCH(bool, databaseUnanswered);
        QFETCH(int, result);
        QFETCH(QString, status);
        QFETCH(QString, firmware);
        QFETCH(QString, database);
        QFETCH(int, queries);
        QFETCH(int, restarts);

        ReceiverConfig config;
        config.silent = silent;
        config.answersOnlyAfterReset = answersOnlyAfterReset;
        if (databaseUnanswered) {
            FaultInjection fault;
            // Silences only the database version request; the firmware request before it is still
            // answered.
            fault.fault = ReceiverFault::QueryNoReply;
            fault.opcode = kDatabaseVersionRequest;
            config.faults.append(fault);
        }
        VirtualReceiver receiver(config);
        CTrekSession session(nullptr, kFlashRate);
        QCOMPARE(session.probeDevice(true, true), result);
        QCOMPARE(session.statusText(), status);
        QCOMPARE(session.firmwareText(), firmware);
        QCOMPARE(session.databaseText(), database);
        // QCOMPARE treats a null and an empty QString as equal, so this separate check is needed
        // to insist on an empty, non-null text.
        QVERIFY(!session.databaseText().isNull());
        // Known versions follow the result alone: the flag is true even in the row whose database
        // text is empty.
        QCOMPARE(session.isVersionsKnown(), result == Success);
        QCOMPARE(session.port(), QString::fromLatin1(VirtualReceiver::kPortName));
        // Each query attempt sends the firmware version request once, so its count is the number
        // of attempts.
        QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), queries);
        QCOMPARE(runModeRestarts(receiver.lineEvents()), restarts);
        // The probe must give the port back on success and failure alike, or a later flash run
        // could not open it.
        QVERIFY(!serialBackend()->isOpen());
    }

    // The switch-off request, then the two version requests, byte for byte.
    void queryFrames()
    {
        VirtualReceiver receiver;
        CTrekSession session(nullptr, kFlashRate);
        session.probeDevice(true, true);
        // Each frame is a0a2, a two-byte length, the payload, a two-byte sum of the payload and
        // b0b3. The first has 8 payload bytes summing to a6 + 02 = a8. Comparing the whole stream
        // also rules out extra or repeated requests.
        QCOMPARE(receiver.hostBytes(), QByteArray::fromHex("a0a20008a60200000000000000a8b0b3"
                                                           "a0a20002b50000b5b0b3"
                                                           "a0a20002b60000b6b0b3"));
    }

    // A receiver restarted between the two queries is given the pause before the second one.
    void pauseAfterTheRestart()
    {
        ReceiverConfig config;
        // A receiver that never answers forces the restart and the second query, the only path
        // that contains the pause.
        config.silent = true;
        VirtualReceiver receiver(config);
        CTrekSession session(nullptr, kFlashRate);
        session.probeDevice(true, true);
        const QList<LineEvent> events = receiver.lineEvents();
        const auto rise = std::find_if(events.cbegin(), events.cend(),
                                       [](const LineEvent &event) { return event.rts; });
        // Must come before the next search, which starts at rise + 1 and would run past the end if
        // no event had raised RTS.
        QVERIFY(rise != events.cend());
        // After the rise: 500 ms of the reset, 1000 ms of pause, then the second query opens
        // the port and drops the lines again.
        const auto next = std::find_if(rise + 1, events.cend(),
                                       [&](const LineEvent &event) { return event.atMs > rise->atMs + 500; });
        QVERIFY(next != events.cend());
        QCOMPARE(next->atMs, rise->atMs + 500 + 1000);
    }

    void unusableNamedPort()
    {
        WaitCounter waits;
        // Set before the probe so that the session picks up a port name that is given but cannot
        // be opened.
        EnvironmentOverride port(kPortEnvironmentVariable, absentPortPath());
        CTrekSession session(nullptr, kFlashRate);
        QCOMPARE(session.probeDevice(true, true), int(CannotOpenPort));
        // A port name was found, so the kit text appears although nothing could be opened. The
        // result code, not the text, tells this case from a receiver that stays mute.
        QCOMPARE(session.statusText(), kKitDetected);
        QCOMPARE(session.port(), QString::fromLocal8Bit(absentPortPath()));
        QCOMPARE(session.firmwareText(), kUnknownFirmware);
        QCOMPARE(session.databaseText(), kUnknownDatabase);
        QVERIFY(!session.isVersionsKnown());
        // Only the pause between the attempts: neither the reset nor a query got a port.
        QCOMPARE(waits.waited, 1000);
    }

    void noBridge()
    {
        QStringList bridges;
        // With real hardware attached the search would succeed and the expectations below would
        // not hold, so the test is skipped, not failed.
        if (searchBridgePort(bridges))
            QSKIP("a receiver bridge is attached to this machine");
        WaitCounter waits;
        EnvironmentOverride port(kPortEnvironmentVariable, QByteArray());
        CTrekSession session(nullptr, kFlashRate);
        QCOMPARE(session.probeDevice(true, true), int(CannotOpenPort));
        // With no port to name, the text reports a failed detection; the result code is the same
        // as for a port that cannot be opened.
        QCOMPARE(session.statusText(), kDetectionFailed);
        QVERIFY(session.port().isEmpty());
        QCOMPARE(session.firmwareText(), kUnknownFirmware);
        QCOMPARE(session.databaseText(), kUnknownDatabase);
        QVERIFY(!session.isVersionsKnown());
    }

    void newSessionAndClearedSessionAreEmpty()
    {
        VirtualReceiver receiver;
        CTrekSession session(nullptr, kFlashRate);
        // The first round checks a new session and the second the same session after clear(), so
        // both must meet identical expectations.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(session.statusText().isEmpty() && !session.statusText().isNull());
            QVERIFY(session.firmwareText().isEmpty() && !session.firmwareText().isNull());
            QVERIFY(session.databaseText().isEmpty() && !session.databaseText().isNull());
            QVERIFY(!session.isVersionsKnown());
            QVERIFY(session.port().isEmpty());
            QVERIFY(session.ports().isEmpty());
            QCOMPARE(session.probeDevice(true, true), int(Success));
            // Shows that there was something to clear; without it the second round could pass on a
            // session that had never been filled.
            QVERIFY(session.isVersionsKnown());
            QCOMPARE(session.clear(), int(Success));
        }
    }
};

QTEST_GUILESS_MAIN(TestCTrekSession)
#include "tst_ctreksession.moc"
