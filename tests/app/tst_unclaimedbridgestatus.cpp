// The status bar tells why no receiver was found when its USB bridge is plugged in but has no
// serial port (the braille daemon claimed it), on a fake sysfs tree; the Handy Info panel says
// what it always said.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "device/seriallink.h"
#include "device/unclaimedbridge.h"
#include "fakesysfs.h"
#include "loader/receiverport.h"
#include "sim/simserialbackend.h"
#include "tests/loader/loadertestsupport.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kDetected = QStringLiteral("The Trekora detected!");

SerialPortDescription listedPort(const QString &name, quint16 vendor, quint16 product)
{
    SerialPortDescription port;
    port.portName = name;
    port.systemLocation = QStringLiteral("/dev/") + name;
    port.hasIdentifiers = true;
    port.vendorId = vendor;
    port.productId = product;
    return port;
}

// The virtual receiver's port as the bridge's, and a port of another USB adapter.
const SerialPortDescription kBridgePort =
    listedPort(QString::fromLatin1(VirtualReceiver::kPortName), kBridgeVendorId, kBridgeProductId);
const SerialPortDescription kOtherPort = listedPort(QStringLiteral("ttyUSB1"), 0x0403, 0x6001);
}   // namespace

Q_DECLARE_METATYPE(QList<SerialPortDescription>)

class TestUnclaimedBridgeStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusAfterProbe_data();
    void statusAfterProbe();
    void adviceGoesOnceTheReceiverIsFound();
    void adviceTakesOverAnEarlierMessage();
    void otherMessagesStay();
    void permissionAdviceWhileThePortIsRefused();

private:
    // A window whose worker lists `ports` and looks at the fake USB bus, with the port named as
    // given (empty: none).
    void openWindow(bool bridgeOnBus, const QByteArray &portName = QByteArray());
    void refresh();
    // Whether the status bar shows the advice, with the whole of it in its tool tip.
    bool adviceShown(const QString &advice = unclaimedBridgeAdvice()) const;

    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<FakeSysfs> sysfs;
    // Changed only while the window is settled: the worker lists it during a probe.
    QList<SerialPortDescription> ports;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestUnclaimedBridgeStatus::init()
{
    receiver = std::make_unique<VirtualReceiver>();
    sysfs = std::make_unique<FakeSysfs>();
    QVERIFY(sysfs->isValid());
    ports.clear();
}

void TestUnclaimedBridgeStatus::cleanup()
{
    subject.reset();
    sysfs.reset();
    receiver.reset();
}

void TestUnclaimedBridgeStatus::openWindow(bool bridgeOnBus, const QByteArray &portName)
{
    QVERIFY(sysfs->addUsbDevice(QStringLiteral("1-1"), "1d6b", "0002"));
    if (bridgeOnBus)
        QVERIFY(sysfs->addUsbDevice(QStringLiteral("1-2"), "10c4", "ea60"));
    const QString sysfsRoot = sysfs->root();
    auto worker = std::make_unique<ReceiverWorker>(
        receiver->serialBackend(), receiver->waitFunction(), portNamed(portName),
        [this] { return ports; },
        [sysfsRoot](const QList<SerialPortDescription> &listed) {
            return bridgeHasNoSerialPort(sysfsRoot, listed);
        });
    subject = std::make_unique<WindowUnderTest>(std::move(worker));
    // Shown, since the status bar hides its widgets behind a message only when they are visible.
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QVERIFY(subject->waitUntilSettled());
}

void TestUnclaimedBridgeStatus::refresh()
{
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    QVERIFY(subject->waitUntilSettled());
}

bool TestUnclaimedBridgeStatus::adviceShown(const QString &advice) const
{
    const QStatusBar *bar = subject->window->statusBar();
    const auto *label = bar->findChild<QLabel *>(QStringLiteral("bridgeAdviceLabel"));
    // Elided in the bar, whole in the tool tip.
    return label && label->isVisible() && label->text() == advice && label->toolTip() == advice;
}

void TestUnclaimedBridgeStatus::statusAfterProbe_data()
{
    QTest::addColumn<bool>("bridgeOnBus");
    QTest::addColumn<QList<SerialPortDescription>>("listed");
    QTest::addColumn<QByteArray>("portName");
    QTest::addColumn<QString>("panelStatus");
    QTest::addColumn<bool>("advice");

    const QList<SerialPortDescription> none;
    QTest::newRow("bridge without a port")
        << true << none << QByteArray() << kDetectionFailed << true;
    QTest::newRow("bridge beside another adapter's port")
        << true << QList<SerialPortDescription>{kOtherPort} << QByteArray() << kDetectionFailed
        << true;
    QTest::newRow("no bridge on the bus") << false << QList<SerialPortDescription>{kOtherPort}
                                          << QByteArray() << kDetectionFailed << false;
    QTest::newRow("bridge with its port")
        << true << QList<SerialPortDescription>{kOtherPort, kBridgePort} << QByteArray()
        << kDetected << false;
    // A named port decides alone: the ports are not listed, so nothing can be said of the bridge.
    QTest::newRow("TREKORA_PORT names a folder")
        << true << none << QByteArray("/") << kDetectionFailed << false;
}

void TestUnclaimedBridgeStatus::statusAfterProbe()
{
    QFETCH(bool, bridgeOnBus);
    QFETCH(QList<SerialPortDescription>, listed);
    QFETCH(QByteArray, portName);
    QFETCH(QString, panelStatus);
    QFETCH(bool, advice);

    ports = listed;
    openWindow(bridgeOnBus, portName);
    QCOMPARE(subject->panel().first(), panelStatus);
    QCOMPARE(adviceShown(), advice);
}

// Once the daemon lets the bridge go, a refresh finds the receiver and the advice is gone.
void TestUnclaimedBridgeStatus::adviceGoesOnceTheReceiverIsFound()
{
    openWindow(true);
    QVERIFY(adviceShown());

    ports = {kBridgePort};
    refresh();
    QCOMPARE(subject->panel().first(), kDetected);
    QVERIFY(!adviceShown());
}

// The status bar hides its widgets behind a message; a probe that finds the bridge unclaimed
// again puts the advice back in front.
void TestUnclaimedBridgeStatus::adviceTakesOverAnEarlierMessage()
{
    openWindow(true);
    subject->window->statusBar()->showMessage(
        QStringLiteral("Weekend: 21 caches found, 20 will be loaded"));
    QVERIFY(!adviceShown());
    refresh();
    QCOMPARE(subject->window->statusBar()->currentMessage(), QString());
    QVERIFY(adviceShown());
}

// A probe that finds the receiver leaves the status bar's other messages alone.
void TestUnclaimedBridgeStatus::otherMessagesStay()
{
    ports = {kBridgePort};
    openWindow(true);
    const QString summary = QStringLiteral("Weekend: 21 caches found, 20 will be loaded");
    subject->window->statusBar()->showMessage(summary);
    refresh();
    QCOMPARE(subject->panel().first(), kDetected);
    QCOMPARE(subject->window->statusBar()->currentMessage(), summary);
    QVERIFY(!adviceShown());
}

// A port the user may not open: the panel says what it always said, the status bar how to get
// the permission, until a probe opens the port.
void TestUnclaimedBridgeStatus::permissionAdviceWhileThePortIsRefused()
{
    receiver->model().config().portPermissionDenied = true;
    ports = {kBridgePort};
    openWindow(true);
    QCOMPARE(subject->panel().first(), QStringLiteral("The Trekora Update Kit detected!"));
    QVERIFY(adviceShown(portPermissionAdvice()));

    receiver->model().config().portPermissionDenied = false;
    refresh();
    QCOMPARE(subject->panel().first(), kDetected);
    QVERIFY(!adviceShown(portPermissionAdvice()));
}

QTEST_MAIN(TestUnclaimedBridgeStatus)
#include "tst_unclaimedbridgestatus.moc"
