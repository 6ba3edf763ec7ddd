#include "device/discovery.h"
#include "tracecapture.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<SerialPortDescription>)

namespace {
SerialPortDescription usbPort(const QString &name, quint16 vendor, quint16 product)
{
    return {name, QStringLiteral("/dev/") + name, true, vendor, product};
}

SerialPortDescription plainPort(const QString &name)
{
    return {name, QStringLiteral("/dev/") + name, false, 0, 0};
}

QList<SerialPortDescription> namedPorts(const QStringList &names)
{
    QList<SerialPortDescription> ports;
    for (const QString &name : names)
        ports.append(plainPort(name));
    return ports;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool linkTtyDevice(const QString &root, const QString &tty, const QString &deviceFolder)
{
    const QString ttyFolder = root + QStringLiteral("/class/tty/") + tty;
    return QDir().mkpath(root + deviceFolder) && QDir().mkpath(ttyFolder)
        && QFile::link(root + deviceFolder, ttyFolder + QStringLiteral("/device"));
}
} // namespace

class DiscoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchBridgePort_data();
    void searchBridgePort();
    void detectReceiverPort_data();
    void detectReceiverPort();
    void listCandidatePorts_data();
    void listCandidatePorts();
    void sysfsIdentity_data();
    void sysfsIdentity();

private:
    bool hadPortVariable = false;
    QByteArray savedPortVariable;
};

void DiscoveryTest::init()
{
    hadPortVariable = qEnvironmentVariableIsSet(kPortEnvironmentVariable);
    savedPortVariable = qgetenv(kPortEnvironmentVariable);
}

void DiscoveryTest::cleanup()
{
    if (hadPortVariable)
        qputenv(kPortEnvironmentVariable, savedPortVariable);
    else
        qunsetenv(kPortEnvironmentVariable);
}

void DiscoveryTest::searchBridgePort_data()
{
    QTest::addColumn<QList<SerialPortDescription>>("ports");
    QTest::addColumn<bool>("expectedFound");
    QTest::addColumn<QStringList>("expectedList");

    const SerialPortDescription bridge0 = usbPort("ttyUSB0", 0x10C4, 0xEA60);
    const SerialPortDescription bridge1 = usbPort("ttyUSB1", 0x10C4, 0xEA60);
    const QStringList earlier = {"earlier"};

    QTest::newRow("no ports") << QList<SerialPortDescription>{} << false << earlier;
    QTest::newRow("no bridge") << QList<SerialPortDescription>{plainPort("ttyS0"), usbPort("ttyACM0", 0x2341, 0x0043)}
                               << false << earlier;
    QTest::newRow("vendor matches, product does not")
        << QList<SerialPortDescription>{usbPort("ttyUSB0", 0x10C4, 0xEA70)} << false << earlier;
    QTest::newRow("product matches, vendor does not")
        << QList<SerialPortDescription>{usbPort("ttyUSB0", 0x1A86, 0xEA60)} << false << earlier;
    QTest::newRow("identity not known")
        << QList<SerialPortDescription>{{"ttyUSB0", "/dev/ttyUSB0", false, 0x10C4, 0xEA60}} << false << earlier;
    QTest::newRow("bridge behind other ports")
        << QList<SerialPortDescription>{plainPort("ttyS0"), usbPort("ttyUSB3", 0x0403, 0x6001), bridge1} << true
        << QStringList{"earlier", "ttyUSB1"};
    QTest::newRow("first of two bridges wins")
        << QList<SerialPortDescription>{bridge1, bridge0} << true << QStringList{"earlier", "ttyUSB1"};
}

void DiscoveryTest::searchBridgePort()
{
    QFETCH(QList<SerialPortDescription>, ports);
    QFETCH(bool, expectedFound);
    QFETCH(QStringList, expectedList);

    QStringList list = {"earlier"};
    QCOMPARE(::searchBridgePort(list, ports), expectedFound);
    QCOMPARE(list, expectedList);
}

void DiscoveryTest::detectReceiverPort_data()
{
    QTest::addColumn<QVariant>("variable");   // invalid: not set
    QTest::addColumn<QList<SerialPortDescription>>("ports");
    QTest::addColumn<bool>("expectedFound");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<int>("expectedSearches");
    QTest::addColumn<QString>("expectedTrace");

    const QList<SerialPortDescription> withBridge = {plainPort("ttyS0"), usbPort("ttyS1", 0x10C4, 0xEA60)};
    const QList<SerialPortDescription> withoutBridge = {plainPort("ttyS0")};

    QTest::newRow("unset, bridge present") << QVariant() << withBridge << true << "ttyS1" << 1
                                           << "CNL: Auto device detect  ttyS1";
    QTest::newRow("unset, no bridge") << QVariant() << withoutBridge << false << "earlier" << 1
                                      << "CNL: Auto device detect failed";
    QTest::newRow("empty, bridge present") << QVariant(QByteArray()) << withBridge << true << "ttyS1" << 1
                                           << "CNL: Auto device detect  ttyS1";
    QTest::newRow("empty, no bridge") << QVariant(QByteArray()) << withoutBridge << false << "earlier" << 1
                                      << "CNL: Auto device detect failed";
    QTest::newRow("names a port, no search") << QVariant(QByteArray("ttyUSB7")) << withBridge << true << "ttyUSB7"
                                             << 0 << "CNL: Auto device detect ttyUSB7";
    QTest::newRow("names a device path") << QVariant(QByteArray("/dev/pts/4")) << withoutBridge << true
                                         << "/dev/pts/4" << 0 << "CNL: Auto device detect /dev/pts/4";
}

void DiscoveryTest::detectReceiverPort()
{
    QFETCH(QVariant, variable);
    QFETCH(QList<SerialPortDescription>, ports);
    QFETCH(bool, expectedFound);
    QFETCH(QString, expectedName);
    QFETCH(int, expectedSearches);
    QFETCH(QString, expectedTrace);

    if (variable.isValid())
        qputenv(kPortEnvironmentVariable, variable.toByteArray());
    else
        qunsetenv(kPortEnvironmentVariable);

    int searches = 0;
    const PortSource source = [&] {
        ++searches;
        return ports;
    };
    QString name = QStringLiteral("earlier");
    TraceCapture trace;
    QCOMPARE(::detectReceiverPort(name, source), expectedFound);
    QCOMPARE(name, expectedName);
    QCOMPARE(searches, expectedSearches);
    QCOMPARE(trace.lines(), QStringList{expectedTrace});
}

void DiscoveryTest::listCandidatePorts_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("numbers by value") << QStringList{"ttyS10", "ttyS2", "ttyS1"}
                                      << QStringList{"ttyS1", "ttyS2", "ttyS10"};
    QTest::newRow("families apart") << QStringList{"ttyUSB1", "ttyS0", "ttyUSB0", "ttyACM0"}
                                    << QStringList{"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB1"};
    QTest::newRow("Windows names") << QStringList{"COM10", "COM9", "COM1", "COM12"}
                                   << QStringList{"COM1", "COM9", "COM10", "COM12"};
    QTest::newRow("leading zeros") << QStringList{"ttyS010", "ttyS9", "ttyS09"}
                                   << QStringList{"ttyS09", "ttyS9", "ttyS010"};
    QTest::newRow("names without numbers") << QStringList{"ttyUSB0", "rfcomm", "ttyAMA"}
                                           << QStringList{"rfcomm", "ttyAMA", "ttyUSB0"};
    QTest::newRow("several number runs") << QStringList{"pts/10", "pts/3", "usb2-10", "usb2-9", "usb10-1"}
                                         << QStringList{"pts/3", "pts/10", "usb2-9", "usb2-10", "usb10-1"};
}

void DiscoveryTest::listCandidatePorts()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, expected);

    QStringList list = {"earlier"};
    QCOMPARE(::listCandidatePorts(list, namedPorts(present)), 0);
    QCOMPARE(list, QStringList{"earlier"} + expected);
}

void DiscoveryTest::sysfsIdentity_data()
{
    QTest::addColumn<QString>("tty");
    QTest::addColumn<bool>("expectedFound");
    QTest::addColumn<quint16>("expectedVendor");
    QTest::addColumn<quint16>("expectedProduct");

    // The outputs start at 0x1111/0x2222 and must stay so when nothing is found.
    QTest::newRow("usb-serial converter under a hub") << "ttyUSB0" << true << quint16(0x10C4) << quint16(0xEA60);
    QTest::newRow("modem interface") << "ttyACM0" << true << quint16(0x2341) << quint16(0x0043);
    QTest::newRow("on-board port") << "ttyS0" << false << quint16(0x1111) << quint16(0x2222);
    QTest::newRow("unreadable identity") << "ttyUSB1" << false << quint16(0x1111) << quint16(0x2222);
    QTest::newRow("no such tty") << "ttyUSB9" << false << quint16(0x1111) << quint16(0x2222);
    QTest::newRow("name leaving the tty folder") << "../../devices" << false << quint16(0x1111)
                                                 << quint16(0x2222);
}

void DiscoveryTest::sysfsIdentity()
{
    QFETCH(QString, tty);
    QFETCH(bool, expectedFound);
    QFETCH(quint16, expectedVendor);
    QFETCH(quint16, expectedProduct);

    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    const QString root = sysfs.path();
    const QString hub = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1");
    // The root carries identifiers too: the walk must stop below it.
    QVERIFY(writeFile(root + "/idVendor", "dead\n") && writeFile(root + "/idProduct", "beef\n"));
    QVERIFY(writeFile(root + hub + "/idVendor", "1d6b\n") && writeFile(root + hub + "/idProduct", "0002\n"));
    QVERIFY(writeFile(root + hub + "/1-2/idVendor", "10c4\n") && writeFile(root + hub + "/1-2/idProduct", "ea60\n"));
    QVERIFY(linkTtyDevice(root, "ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0"));
    QVERIFY(writeFile(root + hub + "/1-3/idVendor", "2341\n") && writeFile(root + hub + "/1-3/idProduct", "0043\n"));
    QVERIFY(linkTtyDevice(root, "ttyACM0", hub + "/1-3/1-3:1.0"));
    QVERIFY(writeFile(root + hub + "/1-4/idVendor", "zz\n") && writeFile(root + hub + "/1-4/idProduct", "ea60\n"));
    QVERIFY(linkTtyDevice(root, "ttyUSB1", hub + "/1-4/1-4:1.0/ttyUSB1"));
    QVERIFY(linkTtyDevice(root, "ttyS0", "/devices/platform/serial8250/tty/ttyS0"));

    quint16 vendor = 0x1111;
    quint16 product = 0x2222;
    QCOMPARE(readSysfsUsbIdentity(root, tty, vendor, product), expectedFound);
    QCOMPARE(vendor, expectedVendor);
    QCOMPARE(product, expectedProduct);
}

QTEST_GUILESS_MAIN(DiscoveryTest)
#include "tst_discovery.moc"
