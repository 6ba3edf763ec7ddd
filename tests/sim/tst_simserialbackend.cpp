// The serial backend over the model and the VirtualReceiver that installs it: port names,
// virtual-time reads, line handling, a vanishing port, and what is restored afterwards.
#include "device/discovery.h"
#include "device/serialbackend.h"
#include "device/serialport.h"
#include "device/wait.h"
#include "sim/receivermodel.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "simtestsupport.h"

#include <QtTest>

using namespace simtest;

namespace {
const QString kName = QString::fromLatin1(VirtualReceiver::kPortName);
const QByteArray kSoftwareVersionFrame = bytes({0xA0, 0xA2, 0x00, 0x02, 0xB5, 0x00, 0x00, 0xB5, 0xB0, 0xB3});

qint64 readAll(SimSerialBackend &backend, QByteArray &into, qint64 count, int intervalMs, int totalMs)
{
    into = QByteArray(int(count), '\0');
    const qint64 got = backend.read(into.data(), count, intervalMs, totalMs);
    into.resize(int(std::max<qint64>(got, 0)));
    return got;
}
} // namespace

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
    void virtualReceiverInstallsAndRestores();
    void virtualReceiverThroughSerialLayer();
};

void TestSimSerialBackend::opensOnlyItsPort_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");

    QTest::newRow("bare name") << kName << true;
    QTest::newRow("device path") << QStringLiteral("/dev/") + kName << true;
    QTest::newRow("other port") << QStringLiteral("ttyUSB0") << false;
    QTest::newRow("name with a suffix") << kName + QStringLiteral("1") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSimSerialBackend::opensOnlyItsPort()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);

    ReceiverModel model;
    SimSerialBackend backend(model, kName);
    QCOMPARE(backend.open(name), opens);
    QCOMPARE(backend.isOpen(), opens);
    if (opens) {
        QVERIFY(!backend.open(name));   // exclusive
        backend.close();
        QVERIFY(backend.open(name));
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
    QCOMPARE(readAll(backend, header, 4, 2000, 2016), qint64(4));
    QByteArray rest;
    const int length = quint8(header.at(3));
    QCOMPARE(readAll(backend, rest, length + 4, 2000, 2000), qint64(length + 4));
    QCOMPARE(model.nowMilliseconds(), qint64(0));
    QCOMPARE(rest.mid(1, length - 2), QByteArray("TRK-FW 3.2.1"));
}

void TestSimSerialBackend::readTimesOutInVirtualTime_data()
{
    QTest::addColumn<int>("waiting");     // bytes there before the read
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<qint64>("elapsed");

    QTest::newRow("nothing comes: total") << 0 << 4 << 2000 << 2016 << qint64(2016);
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
    if (waiting > 0)
        backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size());
    QByteArray got;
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
    QVERIFY(!model.hostDtr());
    QVERIFY(!model.hostRts());
    QCOMPARE(model.hostBaudRate(), kBootRate);
    QVERIFY(backend.setDataTerminalReady(true));
    QVERIFY(backend.setRequestToSend(true));
    QCOMPARE(model.mode(), ReceiverModel::Mode::BootLoader);
    QVERIFY(backend.setBaudRate(kFlashRate));
    QCOMPARE(model.hostBaudRate(), kFlashRate);
    backend.close();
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
    model.hostSetBaudRate(kRunRate);
    model.advanceTime(3000);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QByteArray got;
    QCOMPARE(readAll(backend, got, 1, 0, 0), qint64(0));

    QVERIFY(backend.configure(kRunRate));
    backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size());
    QVERIFY(backend.purge());
    QCOMPARE(readAll(backend, got, 1, 0, 0), qint64(0));
}

void TestSimSerialBackend::vanishedPortFails()
{
    ReceiverConfig config;
    config.faults = {FaultInjection{ReceiverFault::PortVanishes, 0xB5, 1, 1}};
    ReceiverModel model(config);
    SimSerialBackend backend(model, kName);
    QVERIFY(backend.open(kName));
    QVERIFY(backend.configure(kRunRate));
    QCOMPARE(backend.write(kSoftwareVersionFrame.constData(), kSoftwareVersionFrame.size()),
             qint64(kSoftwareVersionFrame.size()));
    QVERIFY(model.portVanished());
    QByteArray got;
    QCOMPARE(readAll(backend, got, 4, 2000, 2016), qint64(-1));
    QCOMPARE(backend.write("x", 1), qint64(-1));
    QVERIFY(!backend.configure(kRunRate));
    QVERIFY(!backend.purge());
    backend.close();
    QVERIFY(!backend.open(kName));
}

void TestSimSerialBackend::virtualReceiverInstallsAndRestores()
{
    int realWaits = 0;
    const WaitFunction outer = setWaitFunction([&realWaits](int) { ++realWaits; });
    qputenv(kPortEnvironmentVariable, "COM7");
    SerialBackend *const before = serialBackend();
    {
        VirtualReceiver receiver;
        QCOMPARE(serialBackend(), static_cast<SerialBackend *>(&receiver.serialBackend()));
        QCOMPARE(qgetenv(kPortEnvironmentVariable), QByteArray(VirtualReceiver::kPortName));
        waitMilliseconds(1500);
        QCOMPARE(receiver.elapsedMilliseconds(), qint64(1500));
        QCOMPARE(realWaits, 0);
        // A port left open is closed with the receiver.
        QVERIFY(serialOpen(VirtualReceiver::kPortName, kRunRate));
    }
    QCOMPARE(serialBackend(), before);
    QCOMPARE(qgetenv(kPortEnvironmentVariable), QByteArray("COM7"));
    waitMilliseconds(5);
    QCOMPARE(realWaits, 1);

    qunsetenv(kPortEnvironmentVariable);
    {
        VirtualReceiver receiver;
        QVERIFY(qEnvironmentVariableIsSet(kPortEnvironmentVariable));
    }
    QVERIFY(!qEnvironmentVariableIsSet(kPortEnvironmentVariable));
    setWaitFunction(outer);
}

void TestSimSerialBackend::virtualReceiverThroughSerialLayer()
{
    VirtualReceiver receiver;
    QVERIFY(serialOpen(VirtualReceiver::kPortName, kRunRate));
    int sent = 0;
    QCOMPARE(serialWrite(reinterpret_cast<const unsigned char *>(kSoftwareVersionFrame.constData()),
                         int(kSoftwareVersionFrame.size()), &sent), 1);
    QCOMPARE(sent, int(kSoftwareVersionFrame.size()));
    unsigned char reply[91] = {};
    int received = 0;
    QCOMPARE(serialRead(reply, 4, &received), 1);
    QCOMPARE(received, 4);
    QCOMPARE(serialRead(reply + 4, reply[3] + 4, &received), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply + 5), 12), QByteArray("TRK-FW 3.2.1"));

    // Nothing more comes: the next read times out in virtual time.
    QCOMPARE(serialRead(reply, 4, &received), 1);
    QCOMPARE(received, 0);
    QCOMPARE(receiver.elapsedMilliseconds(), qint64(kReadTotalConstantMs + 4 * kReadTotalPerByteMs));

    // The boot-loader line sequence, then the boot stub at 38400.
    QCOMPARE(raiseDtrThenRts(), 1);
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::BootLoader);
    QVERIFY(serialSetBaud(kBootRate));
    const QByteArray boot = packet(bootPacketBody());
    QCOMPARE(serialWrite(reinterpret_cast<const unsigned char *>(boot.constData()), int(boot.size()), &sent), 1);
    unsigned char answer = 0;
    QCOMPARE(serialRead(&answer, 1, &received), 1);
    QCOMPARE(answer, quint8(kAck));
    serialClose();
    // Dropped at open, DTR raised, RTS raised a second later, both handed back low at close
    // (after the rate change's 1 ms).
    const QList<LineEvent> expected{{0, false, false}, {2016, true, false}, {3016, true, true}, {4017, false, false}};
    QCOMPARE(receiver.lineEvents(), expected);
    QCOMPARE(receiver.hostBytes(), kSoftwareVersionFrame + boot);
}

QTEST_GUILESS_MAIN(TestSimSerialBackend)
#include "tst_simserialbackend.moc"
