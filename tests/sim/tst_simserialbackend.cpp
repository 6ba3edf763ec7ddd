// The serial backend over the model and the VirtualReceiver that offers it: port names,
// virtual-time reads, line handling, a vanishing port, and what is restored afterwards.
#include "device/discovery.h"
#include "device/seriallink.h"
#include "device/versionquery.h"
#include "loader/receiverportsearch.h"
#include "sim/receivermodel.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "simtestsupport.h"
#include "tests/support/virtualreceiverport.h"

#include <QtTest>

using namespace simtest;

// Lets checksPortNames_data() use the enum as a column type.
Q_DECLARE_METATYPE(PortNameStatus)

namespace {
const QString kName = QString::fromLatin1(VirtualReceiver::kPortName);
// Two start bytes, a two-byte length of 2, the payload B5 00, the payload's sum 0x00B5 in two
// bytes, and two end bytes: 10 bytes in all. A changed payload needs a new length and sum.
const QByteArray kSoftwareVersionFrame =
    bytes({0xA0, 0xA2, 0x00, 0x02, 0xB5, 0x00, 0x00, 0xB5, 0xB0, 0xB3});

// Reads into a buffer of the full count, then cuts it to what came. A failed read returns -1,
// which is clamped to 0 for the resize but handed on unchanged, so callers can tell a failure from
// a timeout with no bytes.
qint64 readAll(SimSerialBackend &backend, QByteArray &into, qint64 count, int intervalMs,
               int totalMs)
{
    into = QByteArray(int(count), '\0');
    const qint64 got = backend.read(into.data(), count, intervalMs, totalMs);
    into.resize(int(std::max<qint64>(got, 0)));
    return got;
}
}   // namespace

class TestSimSerialBackend : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyItsPort_data();
    void opensOnlyItsPort();
    void readsWhatIsThereWithoutTime();
    void readTimesOutInVirtualTime_data();
    void readTimesOutInVirtualTime();
    void readWaitsForFlashUpdateRestartOutput();
    void configureDropsLinesAndCloseRestoresThem();
    void outputWhileClosedOrPurgedIsLost();
    void vanishedPortFails();
    void checksPortNames_data();
    void checksPortNames();
    void portHeldElsewhereIsInUse();
    void virtualReceiverIsFoundByItsNamedPort();
    void virtualReceiverWaitsInVirtualTime();
    void virtualReceiverThroughSerialLink();
    void twoVirtualReceiversOnTheirOwnLinks();
};

void TestSimSerialBackend::opensOnlyItsPort_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");

    QTest::newRow("bare name") << kName << true;
    QTest::newRow("device path") << QStringLiteral("/dev/") + kName << true;
    QTest::newRow("other port") << QStringLiteral("ttyUSB0") << false;
    // The name has to match as a whole; a name that merely begins with the port's name is another
    // port.
    QTest::newRow("name with a suffix") << kName + QStringLiteral("1") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSimSerialBackend::opensOnlyItsPort()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);

    ReceiverModel model;
    // The backend works on the model it is given, so it is declared after it and is destroyed
    // first. The other tests keep the same order.
    SimSerialBackend backend(model, kName);
    QCOMPARE(backend.open(name), opens);
    QCOMPARE(backend.isOpen(), opens);
    if (opens) {
        QVERIFY(!backend.open(name));   // exclusive
        backend.close();
        QVERIFY(backend.open(name));
        // Just the two successful opens are counted; the refused one in between is not.
        QCOMPARE(backend.openCount(), 2);
    }
}

void TestSimSerialBackend::readsWhatIsThereWithoutTime()
{
    ReceiverModel model;
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kRunRate));
    QCOMPARE(backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size()),
             qint64(kSoftwareVersionFrame.size()));
    QCOMPARE(model.hostBytes(), kSoftwareVersionFrame);
    QByteArray header;
    // The first 4 bytes are enough to learn the frame's size: two start bytes and the two-byte
    // length, whose low byte, at index 3, suffices for a reply this short.
    QCOMPARE(readAll(backend, header, 4, 2000, 2016), qint64(4));
    QByteArray rest;
    const int length = quint8(header.at(3));
    // The length covers the payload alone; the 4 more are the two checksum bytes and the two end
    // bytes. For the 12-character version text the length is 14, so 18 bytes are read.
    QCOMPARE(readAll(backend, rest, length + 4, 2000, 2000), qint64(length + 4));
    // The whole reply was waiting when the reads asked for it, so neither may move the clock,
    // however long its timeouts are.
    QCOMPARE(model.nowMilliseconds(), qint64(0));
    // The payload is an id byte, the text and a zero byte, so the text starts at 1 and is 2
    // shorter than the payload.
    QCOMPARE(rest.mid(1, length - 2), QByteArray("TRK-FW 3.2.1"));
}

void TestSimSerialBackend::readTimesOutInVirtualTime_data()
{
    QTest::addColumn<int>("waiting");   // bytes there before the read
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<qint64>("elapsed");

    // With no byte received, the interval of 2000 does not end the read, as it limits the wait
    // after a byte; the total of 2016 does.
    QTest::newRow("nothing comes: total") << 0 << 4 << 2000 << 2016 << qint64(2016);
    // Ten bytes are there at once and 90 are still wanted. The interval of 2000 then runs out
    // before the total of 2400; in the next row, with an interval of 3000, the total comes first.
    QTest::newRow("some came: interval first") << 10 << 100 << 2000 << 2400 << qint64(2000);
    QTest::newRow("some came: total first") << 10 << 100 << 3000 << 2400 << qint64(2400);
    QTest::newRow("no time allowed") << 0 << 4 << 0 << 0 << qint64(0);
}

void TestSimSerialBackend::readTimesOutInVirtualTime()
{
    QFETCH(int, waiting);
    QFETCH(int, count);
    QFETCH(int, intervalMs);
    QFETCH(int, totalMs);
    QFETCH(qint64, elapsed);

    // An empty version text makes a 10-byte reply: id, zero byte and the framing.
    ReceiverConfig config;
    config.firmwareVersion = QByteArray();
    ReceiverModel model(config);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kRunRate));
    // Rows that wait for nothing send no request, so the line stays quiet for the whole read.
    if (waiting > 0)
        backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size());
    QByteArray got;
    // A timeout is not an error: the read returns the bytes it has, 10 of 100 or none.
    QCOMPARE(readAll(backend, got, count, intervalMs, totalMs), qint64(waiting));
    QCOMPARE(model.nowMilliseconds(), elapsed);
}

void TestSimSerialBackend::readWaitsForFlashUpdateRestartOutput()
{
    ReceiverConfig config;
    config.periodicOutput = true;
    ReceiverModel model(config);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kRunRate));
    // Starting the read at 300 ms makes it wait 700 ms, well within its total of 2016. The clock
    // must then stand at the frame's arrival, not at the end of the timeout.
    model.advanceTime(300);
    // The first periodic frame comes 1000 ms after start: the read returns when it is there.
    QByteArray header;
    QCOMPARE(readAll(backend, header, 4, 2000, 2016), qint64(4));
    QCOMPARE(model.nowMilliseconds(), ReceiverModel::kPeriodicOutputIntervalMs);
    QCOMPARE(header.left(2), bytes({0xA0, 0xA2}));
}

void TestSimSerialBackend::configureDropsLinesAndCloseRestoresThem()
{
    ReceiverModel model;
    model.hostSetLines(true, false);   // as the port was left by someone else
    model.hostSetBaudRate(9600);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kBootRate));
    // DTR was high when the port was opened, so configure() has to lower it. Otherwise the test
    // would start with a line state left over from before.
    QVERIFY(!model.hostDtr());
    QVERIFY(!model.hostRts());
    QCOMPARE(model.hostBaudRate(), kBootRate);
    // DTR and then RTS raised takes the model into its boot loader, which shows that the backend's
    // line changes reach the model.
    QVERIFY(backend.setDataTerminalReady(true));
    QVERIFY(backend.setRequestToSend(true));
    QCOMPARE(model.mode(), ReceiverModel::Mode::BootLoader);
    QVERIFY(backend.setBaudRate(kFlashRate));
    QCOMPARE(model.hostBaudRate(), kFlashRate);
    backend.close();
    // Closing puts back what was found at open, DTR high, RTS low and 9600, although configure()
    // and setBaudRate() have changed the rate twice since.
    QVERIFY(model.hostDtr());
    QVERIFY(!model.hostRts());
    QCOMPARE(model.hostBaudRate(), 9600);
    QVERIFY(!backend.isOpen());
    QVERIFY(!backend.setRequestToSend(true));
}

void TestSimSerialBackend::outputWhileClosedOrPurgedIsLost()
{
    ReceiverConfig config;
    config.periodicOutput = true;
    ReceiverModel model(config);
    // No backend is open yet, so the rate is set on the model directly. The 3000 ms that follow
    // are long enough for periodic frames to be sent with nobody listening.
    model.hostSetBaudRate(kRunRate);
    model.advanceTime(3000);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QByteArray got;
    // With both timeouts 0 the read takes just what is already there and lets no time pass, so a
    // new frame cannot arrive meanwhile and hide the result.
    QCOMPARE(readAll(backend, got, 1, 0, 0), qint64(0));

    QVERIFY(backend.configure(kRunRate));
    backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size());
    // The reply to the request is already waiting at this point, as readsWhatIsThereWithoutTime()
    // shows, so the purge has something to discard.
    QVERIFY(backend.purge());
    QCOMPARE(readAll(backend, got, 1, 0, 0), qint64(0));
}

void TestSimSerialBackend::vanishedPortFails()
{
    ReceiverConfig config;
    // The port goes at the first request with opcode 0xB5, the first payload byte of
    // kSoftwareVersionFrame, so the write below sets it off.
    config.faults = {FaultInjection{ReceiverFault::PortVanishes, 0xB5, 1, 1}};
    ReceiverModel model(config);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kRunRate));
    // The write that makes the port vanish still reports all its bytes as taken; the loss shows in
    // the calls after it.
    QCOMPARE(backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size()),
             qint64(kSoftwareVersionFrame.size()));
    QVERIFY(model.portVanished());
    QByteArray got;
    // A vanished port gives -1 at once, not the 0 of a timeout, and lastFailure() then tells the
    // reason.
    QCOMPARE(readAll(backend, got, 4, 2000, 2016), qint64(-1));
    QCOMPARE(backend.lastFailure(), BackendFailure::Gone);
    QCOMPARE(backend.write("x", 1), qint64(-1));
    QVERIFY(!backend.configure(kRunRate));
    QVERIFY(!backend.purge());
    backend.close();
    // Closing does not bring the port back: it can be neither opened nor found by name.
    QVERIFY(!backend.open(kName));
    QCOMPARE(backend.checkPortName(kName), PortNameStatus::Missing);
}

void TestSimSerialBackend::checksPortNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<PortNameStatus>("status");
    QTest::newRow("bare name") << kName << PortNameStatus::SerialPort;
    QTest::newRow("device path") << QStringLiteral("/dev/") + kName << PortNameStatus::SerialPort;
    QTest::newRow("other port") << QStringLiteral("ttyUSB0") << PortNameStatus::Missing;
}

// Only the model's own port is there, and discovery takes it through the link.
void TestSimSerialBackend::checksPortNames()
{
    QFETCH(QString, name);
    QFETCH(PortNameStatus, status);
    VirtualReceiver receiver;
    SerialLink link(receiver.serialBackend(), receiver.waitFunction());
    QCOMPARE(link.checkPortName(name), status);
    NamedPort named;
    named.name = name;
    // The port source is empty, so the named port alone decides, checked through the link as in
    // real discovery.
    const ReceiverPortSearch search = searchReceiverPort(
        named, PortSource(), [&link](const QString &port) { return link.checkPortName(port); });
    // The search yields either a port or a refusal text, never both and never neither.
    QCOMPARE(search.port.has_value(), status == PortNameStatus::SerialPort);
    QCOMPARE(search.refusal.isEmpty(), status == PortNameStatus::SerialPort);
}

void TestSimSerialBackend::portHeldElsewhereIsInUse()
{
    ReceiverConfig config;
    config.portHeldElsewhere = true;
    VirtualReceiver receiver(config);
    SerialLink link(receiver.serialBackend(), receiver.waitFunction());
    QCOMPARE(link.open(kName, kRunRate), SerialResult::InUse);
    // An attempt on a held port does not count as an open.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
    // Another name is no port at all, held or not.
    QCOMPARE(link.open(QStringLiteral("ttyUSB0"), kRunRate), SerialResult::CannotOpen);
    // Once the other program lets go, the port opens.
    receiver.model().config().portHeldElsewhere = false;
    // The same link is used again, so a refused open must leave it fit for another try.
    QCOMPARE(link.open(kName, kRunRate), SerialResult::Ok);
}

// No bridge is listed for the model: the port it names is the way to it, as TREKORA_PORT names it.
void TestSimSerialBackend::virtualReceiverIsFoundByItsNamedPort()
{
    VirtualReceiver receiver;
    SerialLink link(receiver.serialBackend(), receiver.waitFunction());
    const NamedPort named = virtualReceiverPort();
    QCOMPARE(named.origin, QString::fromLatin1(kPortEnvironmentVariable));
    const ReceiverPortSearch search = searchReceiverPort(
        named, PortSource(), [&link](const QString &port) { return link.checkPortName(port); });
    QCOMPARE(search.port, std::optional<QString>(kName));
    QVERIFY(search.refusal.isEmpty());
}

void TestSimSerialBackend::virtualReceiverWaitsInVirtualTime()
{
    VirtualReceiver receiver;
    SerialLink link(receiver.serialBackend(), receiver.waitFunction());
    // The link waits through the function it was given, so no real time is spent. Calling that
    // function directly moves the same clock: 1500 + 250 = 1750.
    link.wait(1500);
    QCOMPARE(receiver.elapsedMilliseconds(), qint64(1500));
    receiver.waitFunction()(250);
    QCOMPARE(receiver.elapsedMilliseconds(), qint64(1750));
    // A port left open is handed back when the link goes, before the receiver does.
    QCOMPARE(link.open(kName, kRunRate), SerialResult::Ok);
    QCOMPARE(receiver.serialBackend().openCount(), 1);
}

void TestSimSerialBackend::virtualReceiverThroughSerialLink()
{
    VirtualReceiver receiver;
    SerialLink link(receiver.serialBackend(), receiver.waitFunction());
    QCOMPARE(link.open(kName, kRunRate), SerialResult::Ok);
    QCOMPARE(link.write(reinterpret_cast<const unsigned char *>(kSoftwareVersionFrame.constData()),
                        int(kSoftwareVersionFrame.size())),
             SerialResult::Ok);
    unsigned char reply[91] = {};
    QCOMPARE(link.read(reply, 4), SerialResult::Ok);
    // The rest of the frame goes behind the 4 header bytes: 14 of payload plus 4, so 22 of the 91
    // bytes are used. The text then starts at index 5, after the header and the id.
    QCOMPARE(link.read(reply + 4, reply[3] + 4), SerialResult::Ok);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply + 5), 12), QByteArray("TRK-FW 3.2.1"));

    // Nothing more comes: the next read times out in virtual time.
    int received = -1;
    QCOMPARE(link.read(reply, 4, &received), SerialResult::Short);
    QCOMPARE(received, 0);
    // The link's total timeout grows with the bytes asked for: a constant plus 4 times the
    // per-byte share. This comes to the 2016 ms at which the line events below have DTR raised.
    QCOMPARE(receiver.elapsedMilliseconds(),
             qint64(kReadTotalConstantMs + 4 * kReadTotalPerByteMs));

    // The boot-loader line sequence, then the boot stub at 38400.
    link.restartIntoBootLoader();
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::BootLoader);
    QCOMPARE(link.setRate(kBootRate), SerialResult::Ok);
    const QByteArray boot = packet(bootPacketBody());
    QCOMPARE(
        link.write(reinterpret_cast<const unsigned char *>(boot.constData()), int(boot.size())),
        SerialResult::Ok);
    unsigned char answer = 0;
    QCOMPARE(link.read(&answer, 1), SerialResult::Ok);
    QCOMPARE(answer, quint8(kAck));
    link.close();
    // Dropped at open, DTR raised, RTS raised a second later, both handed back low at close
    // (after the rate change's 1 ms).
    const QList<LineEvent> expected{
        {0, false, false}, {2016, true, false}, {3016, true, true}, {4017, false, false}};
    // The times add up: the timed-out read ends at 2016, RTS follows 1000 ms after DTR at 3016,
    // and 4017 is another 1000 ms plus the 1 ms of the rate change.
    QCOMPARE(receiver.lineEvents(), expected);
    // The bytes are collected over the whole session, across the restart and the change of rate,
    // so nothing else may have been sent in between.
    QCOMPARE(receiver.hostBytes(), kSoftwareVersionFrame + boot);
}

void TestSimSerialBackend::twoVirtualReceiversOnTheirOwnLinks()
{
    ReceiverConfig firstConfig;
    firstConfig.firmwareVersion = "FIRST 1.0";
    ReceiverConfig secondConfig;
    secondConfig.firmwareVersion = "SECOND 2.0";
    secondConfig.silent = true;
    VirtualReceiver first(firstConfig);
    VirtualReceiver second(secondConfig);
    SerialLink firstLink(first.serialBackend(), first.waitFunction());
    SerialLink secondLink(second.serialBackend(), second.waitFunction());

    ReceiverVersions firstVersions;
    ReceiverVersions secondVersions;
    // The silent receiver is asked first. Its query has to time out on its own clock and leave the
    // other receiver's untouched.
    QCOMPARE(VersionQuery(secondLink).run(kName, &secondVersions), QueryResult::ReadFailure);
    QCOMPARE(VersionQuery(firstLink).run(kName, &firstVersions), QueryResult::Ok);
    QCOMPARE(firstVersions.software, QByteArray("FIRST 1.0"));
    QVERIFY(secondVersions.software.isEmpty());
    // Each link waited on its own receiver's clock, and wrote only to it.
    QVERIFY(second.elapsedMilliseconds() > first.elapsedMilliseconds());
    // Both queries send the same first 16 bytes and a 10-byte request. The answered one goes on to
    // a second request of 10; the silent one stops at its failed read, which leaves 26 bytes
    // against 36.
    QCOMPARE(first.hostBytes().size(), 16 + 10 + 10);
    QCOMPARE(second.hostBytes().size(), 16 + 10);
}

QTEST_GUILESS_MAIN(TestSimSerialBackend)
#include "tst_simserialbackend.moc"
