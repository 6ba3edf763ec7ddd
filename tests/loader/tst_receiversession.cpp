/*
 * Drives ReceiverSession::probe against a simulated receiver or, where no port may be opened, a
 * real backend, and checks the report it returns. A probe settles on a port, from a given name or
 * from one listing, sends a switch-off request and then asks for the firmware and database
 * versions; without an answer it restarts the receiver, pauses and asks once more. The session
 * keeps the port name and whether the versions are known, so the tests compare these too. Request
 * counts, line events and the simulated clock show what the probe did on the way.
 */
#include "loadertestsupport.h"

#include "device/discovery.h"
#include "device/qserialbackend.h"
#include "device/seriallink.h"
#include "loader/receiverport.h"
#include "loader/receiversession.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/support/virtualreceiverport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// The data tables use both types as columns, so they are declared to the meta-type system, at file
// scope as the macro requires.
Q_DECLARE_METATYPE(ReceiverFault)
Q_DECLARE_METATYPE(ReceiverConfig)

namespace {
// The first payload byte of the two version frames in queryFrames. The receiver model counts
// requests by these ids, and faults are aimed at them.
constexpr int kSoftwareVersionRequest = 0xB5;
constexpr int kDatabaseVersionRequest = 0xB6;

const QString kVirtualPort = QString::fromLatin1(VirtualReceiver::kPortName);
const QString kDetected = QStringLiteral("The Trekora detected!");
// A port that was found but gave no versions is reported with this text; the failure text below is
// for a probe that has no port at all.
const QString kKitDetected = QStringLiteral("The Trekora Update Kit detected!");
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");

// Without the bridge flag the ids are zero and hasIdentifiers is false, so the entry cannot match
// by USB identity.
SerialPortDescription portDescription(const QString &name, bool bridge)
{
    SerialPortDescription port;
    port.portName = name;
    port.systemLocation = QStringLiteral("/dev/") + name;
    port.hasIdentifiers = bridge;
    port.vendorId = bridge ? kBridgeVendorId : 0;
    port.productId = bridge ? kBridgeProductId : 0;
    return port;
}

// A fixed port list that counts how often it was asked for.
struct CountedPorts
{
    // The returned function captures this, so the struct must outlive the session that holds it
    // and must stay where it is. The list is read at call time, so ports may still be changed
    // after source() was called.
    PortSource source()
    {
        return [this] {
            ++listings;
            return ports;
        };
    }

    QList<SerialPortDescription> ports;
    int listings = 0;
};
}   // namespace

class TestReceiverSession : public QObject
{
    Q_OBJECT

private slots:
    // The queries column counts firmware version requests. An answered first query gives 1 query
    // and 0 restarts; an unanswered one gives 2 and 1, whether the second is answered or not.
    void outcome_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answersOnlyAfterReset");
        QTest::addColumn<bool>("databaseUnanswered");
        QTest::addColumn<bool>("versionsKnown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("queries");
        QTest::addColumn<int>("restarts");

        const ReceiverConfig defaults;
        const QString firmware = QString::fromLatin1(defaults.firmwareVersion);
        const QString database = QString::fromLatin1(defaults.databaseVersion);
        QTest::newRow("answers at once")
            << false << false << false << true << kDetected << firmware << database << 1 << 0;
        QTest::newRow("answers after a reset")
            << false << true << false << true << kDetected << firmware << database << 2 << 1;
        QTest::newRow("never answers") << true << false << false << false << kKitDetected
                                       << kUnknownFirmware << kUnknownDatabase << 2 << 1;
        // The firmware reply alone decides whether the versions count as known, so a missing
        // database reply leaves an empty text and causes no restart.
        QTest::newRow("only the firmware step answers")
            << false << false << true << true << kDetected << firmware << QString() << 1 << 0;
    }

    void outcome()
    {
        QFETCH(bool, silent);
        QFETCH(bool, answersOnlyAfterReset);
        QFETCH(bool, databaseUnanswered);
        QFETCH(bool, versionsKnown);
        QFETCH(QString, status);
        QFETCH(QString, firmware);
        QFETCH(QString, database);
        QFETCH(int, queries);
        QFETCH(int, restarts);

        ReceiverConfig config;
        config.silent = silent;
        config.answersOnlyAfterReset = answersOnlyAfterReset;
        // The fault is aimed at request 0xB6, so the firmware request before it is still answered.
        if (databaseUnanswered) {
            FaultInjection fault;
            fault.fault = ReceiverFault::QueryNoReply;
            fault.opcode = kDatabaseVersionRequest;
            config.faults.append(fault);
        }
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, status);
        QCOMPARE(report.firmware, firmware);
        // QString's comparison holds a null string equal to an empty one, so this line would pass
        // for both. The two isNull checks below are what tells them apart.
        QCOMPARE(report.database, database);
        // The window empties a label for an empty text and keeps it for a null one.
        QVERIFY(!report.firmware.isNull());
        QVERIFY(!report.database.isNull());
        QCOMPARE(report.versionsKnown, versionsKnown);
        QCOMPARE(session.versionsKnown(), versionsKnown);
        QCOMPARE(session.portName(), kVirtualPort);
        QVERIFY(report.portFound);
        QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), queries);
        QCOMPARE(runModeRestarts(receiver.lineEvents()), restarts);
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    // Each row pairs a receiver configuration with the two texts it must lead to. The rows vary
    // the id of the reply, empty texts and unrelated frames that arrive around the replies; the
    // expected outcome is a first query that succeeds.
    void versionReplies_data()
    {
        QTest::addColumn<ReceiverConfig>("config");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("database");

        const ReceiverConfig defaults;
        const QString firmware = QString::fromLatin1(defaults.firmwareVersion);
        const QString database = QString::fromLatin1(defaults.databaseVersion);
        QTest::newRow("reply id equal to the request's") << defaults << firmware << database;
        ReceiverConfig id6;
        id6.versionReplyId = 6;
        QTest::newRow("reply id 6") << id6 << firmware << database;
        ReceiverConfig id86;
        id86.versionReplyId = 0x86;
        QTest::newRow("reply id 0x86") << id86 << firmware << database;
        ReceiverConfig emptyTexts;
        emptyTexts.firmwareVersion = "";
        emptyTexts.databaseVersion = "";
        // An answered but empty text differs from an unanswered request: the versions still count
        // as known, and the unknown-version texts must not appear.
        QTest::newRow("empty texts") << emptyTexts << QString("") << QString("");
        ReceiverConfig periodic;
        periodic.periodicOutput = true;
        QTest::newRow("periodic binary frames until the switch-off")
            << periodic << firmware << database;
        // Starts as a copy of periodic, so the periodic output and the reply id 6 act together.
        ReceiverConfig periodicId6 = periodic;
        periodicId6.versionReplyId = 6;
        QTest::newRow("periodic binary frames, reply id 6") << periodicId6 << firmware << database;
        // A chip still reporting positions: a navigation frame just before each version reply.
        for (const NavigationBeforeVersions navigation :
             {NavigationBeforeVersions::PositiveX, NavigationBeforeVersions::NegativeX}) {
            const char *x = navigation == NavigationBeforeVersions::PositiveX ? "first byte 0"
                                                                              : "first byte 0xFF";
            // One object serves three rows. Each row stores a copy of the configuration as it is
            // at that moment, so the later assignments leave the earlier rows alone.
            ReceiverConfig navigating;
            navigating.navigationBeforeVersions = navigation;
            QTest::addRow("navigation frame, %s, before each reply", x)
                << navigating << firmware << database;
            navigating.versionReplyId = 6;
            QTest::addRow("navigation frame, %s, before each reply of id 6", x)
                << navigating << firmware << database;
            navigating.firmwareVersion = "";
            navigating.databaseVersion = "";
            // Takes back the id 6 set for the row before, so that the empty texts are tried
            // without it.
            navigating.versionReplyId = -1;
            QTest::addRow("navigation frame, %s, before each empty text", x)
                << navigating << QString("") << QString("");
        }
    }

    // The receiver chooses the id of its version replies, and may have no text to tell.
    void versionReplies()
    {
        QFETCH(ReceiverConfig, config);
        QFETCH(QString, firmware);
        QFETCH(QString, database);
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kDetected);
        QCOMPARE(report.firmware, firmware);
        QCOMPARE(report.database, database);
        QVERIFY(!report.firmware.isNull());
        QVERIFY(report.versionsKnown);
        // One request of each kind and no restart: the other frames have to be passed over while
        // waiting. Taking one for a damaged or missing reply would cause a resend and raise these
        // counts.
        QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), 1);
        QCOMPARE(receiver.model().requestCount(kDatabaseVersionRequest), 1);
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 0);
        QVERIFY(report.portNote.isEmpty());
    }

    void echoingPort_data()
    {
        QTest::addColumn<bool>("receiverBehind");
        QTest::newRow("loop-back plug") << false;
        QTest::newRow("receiver behind an echoing line") << true;
    }

    // A port that hands back what it is sent is never taken for the receiver: it is found out at
    // the switch-off, asked nothing more and not restarted.
    void echoingPort()
    {
        QFETCH(bool, receiverBehind);
        ReceiverConfig config;
        // Both settings must lead to the same report, so a port is refused for its echo even when
        // a receiver that could answer is behind it.
        config.lineEcho = receiverBehind ? LineEcho::OverReceiver : LineEcho::Only;
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kKitDetected);
        QCOMPARE(report.firmware, kUnknownFirmware);
        QCOMPARE(report.database, kUnknownDatabase);
        QVERIFY(!report.versionsKnown);
        QCOMPARE(report.portNote,
                 QStringLiteral(
                     "port trekora-virtual sends back what it is sent: it is not the receiver"));
        // The switch-off frame alone went out: the length 0008, eight payload bytes that begin
        // with a6 02, and their sum a6 + 02 = 00a8. The version requests would follow it here if
        // the probe had gone on.
        QCOMPARE(receiver.hostBytes(), QByteArray::fromHex("a0a20008a60200000000000000a8b0b3"));
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 0);
    }

    // The system's refusal of the port for want of permission comes with its fix.
    void portWithoutPermission()
    {
        ReceiverConfig config;
        config.portPermissionDenied = true;
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        // The port exists although it could not be opened, so the status is that of a receiver
        // that does not answer, and the reason is left to portNote and portAdvice.
        QCOMPARE(report.status, kKitDetected);
        QCOMPARE(report.firmware, kUnknownFirmware);
        QCOMPARE(report.portNote,
                 QStringLiteral("you may not open port trekora-virtual (permission denied)"));
        QCOMPARE(report.portAdvice, portPermissionAdvice());
        QVERIFY(!report.portAdvice.isEmpty());
        QVERIFY(receiver.hostBytes().isEmpty());
    }

    // The switch-off request, then the two version requests, byte for byte.
    void queryFrames()
    {
        VirtualReceiver receiver;
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        session.probe();
        // Each version frame has the length 0002, the request id and a zero byte, so its sum is
        // the id itself, 00b5 or 00b6. The three literals are joined into one before fromHex reads
        // them.
        QCOMPARE(receiver.hostBytes(), QByteArray::fromHex("a0a20008a60200000000000000a8b0b3"
                                                           "a0a20002b50000b5b0b3"
                                                           "a0a20002b60000b6b0b3"));
    }

    // A receiver restarted between the two queries is given the pause before the second one.
    void pauseAfterTheRestart()
    {
        ReceiverConfig config;
        // Silence is what makes the probe restart the receiver and query a second time.
        config.silent = true;
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        session.probe();
        // Kept in a local so that the iterators below belong to one and the same list.
        const QList<LineEvent> events = receiver.lineEvents();
        // The first event with RTS high is the point from which the times below are measured.
        const auto rise = std::find_if(events.cbegin(), events.cend(),
                                       [](const LineEvent &event) { return event.rts; });
        // The search below starts at rise + 1, which would be invalid on the end iterator, so the
        // test has to stop here when no rise was recorded.
        QVERIFY(rise != events.cend());
        // After the rise: 500 ms of the reset, 1000 ms of pause, then the second query opens
        // the port and drops the lines again.
        const auto next = std::find_if(rise + 1, events.cend(), [&](const LineEvent &event) {
            // Events up to 500 ms after the rise belong to the reset and are passed over. With the
            // rise at time t, the wanted event is the one at t + 1500.
            return event.atMs > rise->atMs + 500;
        });
        QVERIFY(next != events.cend());
        QCOMPARE(next->atMs, rise->atMs + 500 + 1000);
    }

    void refusedNamedPort_data()
    {
        QTest::addColumn<QByteArray>("path");   // empty: the test's own folder
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing") << absentPortPath() << QStringLiteral("does not exist");
        QTest::addRow("a folder") << QByteArray()
                                  << QStringLiteral("is not a serial port but a directory");
        // This path exists and is not a directory, but it is a device that is no terminal, so
        // those two checks alone would not refuse it.
        QTest::addRow("not a tty")
            << QByteArrayLiteral("/dev/null") << QStringLiteral("is not a serial port");
        // The console and terminal reasons are expected only where /proc/tty/drivers exists.
        // Elsewhere the rows are left out, so the number of rows depends on the machine.
        if (QFile::exists(QStringLiteral("/proc/tty/drivers"))) {
            QTest::addRow("the console")
                << QByteArrayLiteral("/dev/console")
                << QStringLiteral("is not a serial port but the system's console");
            QTest::addRow("the controlling terminal")
                << QByteArrayLiteral("/dev/tty")
                << QStringLiteral("is not a serial port but the controlling terminal");
            if (QFile::exists(QStringLiteral("/dev/tty0")))
                QTest::addRow("a virtual terminal")
                    << QByteArrayLiteral("/dev/tty0")
                    << QStringLiteral("is not a serial port but a virtual terminal of the screen");
        }
    }

    // TREKORA_PORT decides without a listing: a name that leads to no serial port finds no
    // receiver, tells why and costs no pause.
    void refusedNamedPort()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, reason);
        // The folder exists only while this function runs, which is why the table marks it with an
        // empty path and the real one is filled in here.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // QFETCH made a local copy, so this assignment does not alter the table's row.
        if (path.isEmpty())
            path = QFile::encodeName(folder.path());
        WaitCounter waits;
        QSerialBackend backend;
        SerialLink link(backend, waits.function());
        CountedPorts ports;
        ReceiverSession session(link, portNamed(path), ports.source());
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kDetectionFailed);
        QCOMPARE(report.firmware, kUnknownFirmware);
        QCOMPARE(report.database, kUnknownDatabase);
        QVERIFY(!report.versionsKnown);
        QVERIFY(!report.portFound);
        QVERIFY(session.portName().isEmpty());
        // For /dev/null this gives "TREKORA_PORT=/dev/null is not a serial port". Both arguments
        // go into one arg call, so a percent sign with a digit in the path is not taken for a
        // place marker.
        QCOMPARE(report.portNote,
                 QStringLiteral("TREKORA_PORT=%1 %2").arg(QFile::decodeName(path), reason));
        // A given name is not replaced by a search, even when it is refused.
        QCOMPARE(ports.listings, 0);
        // No port, so nothing to restart: no second try and no pause before it.
        QCOMPARE(waits.waited, 0);
    }

    // Found, but another program holds it: the texts of a receiver that does not answer, and
    // the reason for the command line.
    void portHeldByAnotherProgram()
    {
        ReceiverConfig config;
        config.portHeldElsewhere = true;
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kKitDetected);
        QCOMPARE(report.firmware, kUnknownFirmware);
        // A held port counts as found and is named in the report, unlike a refused name, for which
        // portFound is false. The request count of zero below shows that the version query never
        // reached the receiver.
        QVERIFY(report.portFound);
        QCOMPARE(report.port, kVirtualPort);
        QCOMPARE(report.portNote,
                 QStringLiteral("port trekora-virtual is in use by another program"));
        QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), 0);
    }

    void versionQueryRetries_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("retries");
        QTest::newRow("no fault") << ReceiverFault::None << 0 << kDetected << 0;
        QTest::newRow("bad checksum once")
            << ReceiverFault::QueryBadChecksum << 1 << kDetected << 1;
        QTest::newRow("cut short once") << ReceiverFault::QueryShortReply << 1 << kDetected << 1;
        // Each of the two queries tries three times before the receiver is taken for silent.
        QTest::newRow("bad checksum every time")
            << ReceiverFault::QueryBadChecksum << 100 << kKitDetected << 4;
    }

    // A damaged version reply is asked for again, and the report counts the steps sent again.
    void versionQueryRetries()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, times);
        QFETCH(QString, status);
        QFETCH(int, retries);
        // The fault hits the firmware request alone, the one that decides between a detected
        // receiver and a silent one.
        VirtualReceiver receiver(withFaultTimes(fault, kSoftwareVersionRequest, times));
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, status);
        QCOMPARE(report.retries, retries);
        // Damaged replies are no trouble of the port itself, so they leave no note even when the
        // attempts run out.
        QVERIFY(report.portNote.isEmpty());
    }

    // With no name given, the session looks through one listing for the bridge's USB identity. The
    // plain port in the list has none, and it must not be tried in place of the bridge.
    void noBridge()
    {
        WaitCounter waits;
        QSerialBackend backend;
        SerialLink link(backend, waits.function());
        CountedPorts ports;
        ports.ports = {portDescription(QStringLiteral("ttyS0"), false)};
        ReceiverSession session(link, NamedPort(), ports.source());
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kDetectionFailed);
        QVERIFY(session.portName().isEmpty());
        QCOMPARE(report.firmware, kUnknownFirmware);
        QCOMPARE(report.database, kUnknownDatabase);
        QVERIFY(!report.versionsKnown);
        QVERIFY(!report.portFound);
        QCOMPARE(ports.listings, 1);
        // No port, so nothing to restart: no second try and no pause before it.
        QCOMPARE(waits.waited, 0);
    }

    // Found by its USB identity in one listing of the ports.
    void bridgeFoundInOneListing()
    {
        VirtualReceiver receiver;
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        CountedPorts ports;
        // The plain port comes first, so a session that simply took the first entry would fail
        // this test.
        ports.ports = {portDescription(QStringLiteral("ttyS0"), false),
                       portDescription(kVirtualPort, true)};
        ReceiverSession session(link, NamedPort(), ports.source());
        const ReceiverReport report = session.probe();
        QCOMPARE(report.status, kDetected);
        QCOMPARE(session.portName(), kVirtualPort);
        QCOMPARE(ports.listings, 1);
    }

    void probesAgain()
    {
        VirtualReceiver receiver;
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        ReceiverSession session(link, virtualReceiverPort(), presentSerialPorts);
        // These getters may be called before the first probe and then report that nothing is known
        // yet.
        QVERIFY(!session.hasProbed());
        QVERIFY(!session.versionsKnown());
        QVERIFY(session.portName().isEmpty());
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(session.probe().status, kDetected);
            QVERIFY(session.hasProbed());
            QVERIFY(session.versionsKnown());
        }
        // Two rounds make two requests: a probe asks the receiver again and does not hand out the
        // earlier report.
        QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), 2);

        // A receiver gone silent is no longer taken for one that runs its firmware.
        receiver.model().config().silent = true;
        // The versions learned in the rounds before must be dropped when a probe gets no answer,
        // or a caller would go on treating the firmware as running.
        QCOMPARE(session.probe().status, kKitDetected);
        QVERIFY(!session.versionsKnown());
    }
};

QTEST_GUILESS_MAIN(TestReceiverSession)
#include "tst_receiversession.moc"
