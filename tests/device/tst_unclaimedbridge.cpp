/*
 * Checks the detection of a USB serial bridge that is on the bus while the system offers no serial
 * port for it. detection() runs once per row of detection_data(): it builds a fake sysfs tree from
 * the row's USB devices, hands the tree's root and the row's ports to bridgeHasNoSerialPort() and
 * compares the answer. A separate test holds the advice text to three fixed phrases.
 */
#include "device/unclaimedbridge.h"
#include "loader/receiverport.h"

#include "fakesysfs.h"

#include <QTest>

namespace {
SerialPortDescription port(const QString &name, bool identified, quint16 vendor = 0,
                           quint16 product = 0)
{
    SerialPortDescription description;
    description.portName = name;
    description.systemLocation = QStringLiteral("/dev/") + name;
    description.hasIdentifiers = identified;
    description.vendorId = vendor;
    description.productId = product;
    return description;
}

using UsbDevices = QList<QPair<QByteArray, QByteArray>>;
}   // namespace

// UsbDevices needs no such line: Qt itself provides the metatype for lists and pairs of byte
// arrays.
Q_DECLARE_METATYPE(QList<SerialPortDescription>)

class UnclaimedBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void adviceNamesTheFix();
};

void UnclaimedBridgeTest::detection_data()
{
    QTest::addColumn<UsbDevices>("usbDevices");
    QTest::addColumn<QList<SerialPortDescription>>("ports");
    QTest::addColumn<bool>("unclaimed");

    const UsbDevices bridge{{"10c4", "ea60"}};
    const UsbDevices otherDevice{{"0403", "6001"}};
    const auto bridgePort = port(QStringLiteral("ttyUSB0"), true, 0x10C4, 0xEA60);

    QTest::newRow("bridge on the bus, no port at all")
        << bridge << QList<SerialPortDescription>{} << true;
    // ttyUSB1 has a likely name but carries 0403:6001, so a port has to be matched by its
    // identifiers and not by its name.
    QTest::newRow("bridge on the bus, only other ports")
        << bridge
        << QList{port(QStringLiteral("ttyS0"), false),
                 port(QStringLiteral("ttyUSB1"), true, 0x0403, 0x6001)}
        << true;
    QTest::newRow("bridge with its port") << bridge << QList{bridgePort} << false;
    QTest::newRow("no bridge on the bus") << otherDevice << QList<SerialPortDescription>{} << false;
    QTest::newRow("empty bus") << UsbDevices{} << QList<SerialPortDescription>{} << false;
    QTest::newRow("bridge among other devices")
        << (otherDevice + bridge) << QList<SerialPortDescription>{} << true;
    // Hex digits in either case have to match 0x10C4 and 0xEA60.
    QTest::newRow("upper-case identity")
        << UsbDevices{{"10C4", "EA60"}} << QList<SerialPortDescription>{} << true;
}

void UnclaimedBridgeTest::detection()
{
    QFETCH(UsbDevices, usbDevices);
    QFETCH(QList<SerialPortDescription>, ports);
    QFETCH(bool, unclaimed);

    FakeSysfs sysfs;
    QVERIFY(sysfs.isValid());
    // Devices are named 1-1, 1-2 and so on. In the mixed row the bridge is 1-2, so a search that
    // stopped at the first device would miss it.
    for (int i = 0; i < usbDevices.size(); ++i)
        QVERIFY(sysfs.addUsbDevice(QStringLiteral("1-%1").arg(i + 1), usbDevices[i].first,
                                   usbDevices[i].second));

    QCOMPARE(bridgeHasNoSerialPort(sysfs.root(), ports), unclaimed);
}

void UnclaimedBridgeTest::adviceNamesTheFix()
{
    const QString advice = unclaimedBridgeAdvice();
    QVERIFY(advice.contains(QLatin1String("brltty")));
    QVERIFY(advice.contains(QLatin1String("10C4:EA60")));
    QVERIFY(advice.contains(QLatin1String("udev rule")));
}

QTEST_GUILESS_MAIN(UnclaimedBridgeTest)
#include "tst_unclaimedbridge.moc"
