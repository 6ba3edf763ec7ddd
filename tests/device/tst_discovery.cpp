/*
 * Checks how the receiver's port is chosen: by USB identity from a list of ports, by a name that
 * was given, and by the identity files of a sysfs tree. The tests come in pairs: a _data slot
 * fills a table, and Qt Test runs the slot of the same name once per row. Port lists and name
 * checks are handed in as lambdas that count or record their calls, so a test can also prove that
 * a search or a check did not take place. Two tests use the real file system: one asks about
 * device files, the other builds a sysfs tree in a temporary folder.
 */
#include "device/discovery.h"
#include "device/serialdevicecheck.h"
#include "loader/receiverportsearch.h"
#include "tracecapture.h"

#include <QTemporaryDir>
#include <QtTest>

// Test tables store their columns by meta type; these declarations let addColumn and QFETCH carry
// the two types.
Q_DECLARE_METATYPE(QList<SerialPortDescription>)
Q_DECLARE_METATYPE(PortNameStatus)

namespace {
SerialPortDescription usbPort(const QString &name, quint16 vendor, quint16 product)
{
    // The true says that vendor and product are known. Without it the two numbers do not count, as
    // the row "identity not known" shows.
    return {name, QStringLiteral("/dev/") + name, true, vendor, product};
}

SerialPortDescription plainPort(const QString &name)
{
    return {name, QStringLiteral("/dev/") + name, false, 0, 0};
}

QList<SerialPortDescription> namedPorts(const QStringList &names)
{
    // Keeps the order of the names, so that any sorting seen in a result was done by the code
    // under test.
    QList<SerialPortDescription> ports;
    for (const QString &name : names)
        ports.append(plainPort(name));
    return ports;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Makes the parent folders first, so a whole tree can be built from file paths alone. A write
    // that takes fewer bytes than given counts as a failure.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

NamedPort portNamed(const QString &name)
{
    // The name is the one member set; the rest stays as NamedPort initialises it.
    NamedPort named;
    named.name = name;
    return named;
}

bool linkTtyDevice(const QString &root, const QString &tty, const QString &deviceFolder)
{
    // Ties a tty to its place in the device tree the way sysfs does: ROOT/class/tty/ttyUSB0/device
    // becomes a link to the device's folder. That folder is made before the link, so the link does
    // not dangle.
    const QString ttyFolder = root + QStringLiteral("/class/tty/") + tty;
    return QDir().mkpath(root + deviceFolder) && QDir().mkpath(ttyFolder)
           && QFile::link(root + deviceFolder, ttyFolder + QStringLiteral("/device"));
}
}   // namespace

class DiscoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void bridgePort_data();
    void bridgePort();
    void namedPortOrBridge_data();
    void namedPortOrBridge();
    void chosenPortIsChecked_data();
    void chosenPortIsChecked();
    void chosenPortThatIsNoSerialDevice_data();
    void chosenPortThatIsNoSerialDevice();
    void sortedPortNames_data();
    void sortedPortNames();
    void sysfsIdentity_data();
    void sysfsIdentity();
};

void DiscoveryTest::bridgePort_data()
{
    QTest::addColumn<QList<SerialPortDescription>>("ports");
    QTest::addColumn<QString>("expectedPort");   // null: none found

    // Both carry the identity that the search looks for, 10C4:EA60; the rows below vary one part
    // of it at a time.
    const SerialPortDescription bridge0 = usbPort("ttyUSB0", 0x10C4, 0xEA60);
    const SerialPortDescription bridge1 = usbPort("ttyUSB1", 0x10C4, 0xEA60);

    QTest::newRow("no ports") << QList<SerialPortDescription>{} << QString();
    QTest::newRow("no bridge") << QList<SerialPortDescription>{plainPort("ttyS0"),
                                                               usbPort("ttyACM0", 0x2341, 0x0043)}
                               << QString();
    // This row and the next get one half of the identity right each, so a search that compared a
    // single number would fail one of them.
    QTest::newRow("vendor matches, product does not")
        << QList<SerialPortDescription>{usbPort("ttyUSB0", 0x10C4, 0xEA70)} << QString();
    QTest::newRow("product matches, vendor does not")
        << QList<SerialPortDescription>{usbPort("ttyUSB0", 0x1A86, 0xEA60)} << QString();
    // The numbers are the right ones, but the flag says that they are not known, so the port must
    // not be taken.
    QTest::newRow("identity not known")
        << QList<SerialPortDescription>{{"ttyUSB0", "/dev/ttyUSB0", false, 0x10C4, 0xEA60}}
        << QString();
    QTest::newRow("bridge behind other ports")
        << QList<SerialPortDescription>{plainPort("ttyS0"), usbPort("ttyUSB3", 0x0403, 0x6001),
                                        bridge1}
        << QStringLiteral("ttyUSB1");
    // First means first in the list, not lowest by name: ttyUSB1 stands ahead of ttyUSB0 here and
    // is the one expected.
    QTest::newRow("first of two bridges wins")
        << QList<SerialPortDescription>{bridge1, bridge0} << QStringLiteral("ttyUSB1");
}

void DiscoveryTest::bridgePort()
{
    QFETCH(QList<SerialPortDescription>, ports);
    QFETCH(QString, expectedPort);

    // The leading :: picks the free function; without it the name would mean this test slot.
    const std::optional<QString> found = ::bridgePort(ports);
    // A null string in the table means that no port is expected, so the two ways of saying "none"
    // are compared before the names are.
    QCOMPARE(found.has_value(), !expectedPort.isNull());
    QCOMPARE(found.value_or(QString()), expectedPort);
}

// A named port is taken as it is, without a listing; without one the bridge's port is searched for.
void DiscoveryTest::namedPortOrBridge_data()
{
    QTest::addColumn<QString>("named");   // empty: none
    QTest::addColumn<QList<SerialPortDescription>>("ports");
    QTest::addColumn<bool>("expectedFound");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<int>("expectedSearches");
    QTest::addColumn<QString>("expectedTrace");

    // The bridge is named ttyS1, like an on-board port, to show that the identity decides and not
    // the name.
    const QList<SerialPortDescription> withBridge = {plainPort("ttyS0"),
                                                     usbPort("ttyS1", 0x10C4, 0xEA60)};
    const QList<SerialPortDescription> withoutBridge = {plainPort("ttyS0")};

    QTest::newRow("none named, bridge present")
        << QString() << withBridge << true << "ttyS1" << 1 << "receiver port ttyS1";
    QTest::newRow("none named, no bridge")
        << QString() << withoutBridge << false << QString() << 1 << "no receiver port found";
    // ttyUSB7 is not in the list passed in, and the bridge that is there is passed over: a given
    // name wins without a look at the list.
    QTest::newRow("names a port, no search") << QStringLiteral("ttyUSB7") << withBridge << true
                                             << "ttyUSB7" << 0 << "receiver port ttyUSB7";
    QTest::newRow("names a device path") << QStringLiteral("/dev/pts/4") << withoutBridge << true
                                         << "/dev/pts/4" << 0 << "receiver port /dev/pts/4";
}

void DiscoveryTest::namedPortOrBridge()
{
    QFETCH(QString, named);
    QFETCH(QList<SerialPortDescription>, ports);
    QFETCH(bool, expectedFound);
    QFETCH(QString, expectedName);
    QFETCH(int, expectedSearches);
    QFETCH(QString, expectedTrace);

    int searches = 0;
    // Counts how often the ports are listed. Expected is 0 when a name was given and 1 when the
    // bridge had to be searched for.
    const PortSource source = [&] {
        ++searches;
        return ports;
    };
    // Made before the search, since lines traced earlier would be lost. The category is the
    // loader's, not the default one.
    TraceCapture trace("trekora.loader");
    // Without a check every name is taken.
    const std::optional<QString> found =
        searchReceiverPort(portNamed(named), source, PortNameCheck()).port;
    QCOMPARE(found.has_value(), expectedFound);
    QCOMPARE(found.value_or(QString()), expectedName);
    QCOMPARE(searches, expectedSearches);
    // Compares the whole list, so an extra trace line fails the test as well as a missing one.
    QCOMPARE(trace.lines(), QStringList{expectedTrace});
}

// A named port is taken only when the check finds a serial port there; a refused one is not
// replaced by a search, and the reason is given in words for the user, after what named it.
void DiscoveryTest::chosenPortIsChecked_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<PortNameStatus>("status");
    QTest::addColumn<QString>("expectedPort");   // null: none
    QTest::addColumn<QString>("expectedRefusal");
    QTest::addColumn<int>("expectedSearches");
    QTest::addColumn<QStringList>("expectedTrace");

    QTest::newRow("serial port") << QByteArray("ttyUSB7") << PortNameStatus::SerialPort << "ttyUSB7"
                                 << QString() << 0 << QStringList{"receiver port ttyUSB7"};
    // The pattern for the refused names below: no port, a refusal in words, no search although a
    // bridge could be found, and two trace lines, the refusal first and the outcome after it.
    QTest::newRow("missing") << QByteArray("/dev/ttyUSB9") << PortNameStatus::Missing << QString()
                             << "TREKORA_PORT=/dev/ttyUSB9 does not exist" << 0
                             << QStringList{"TREKORA_PORT=/dev/ttyUSB9 does not exist",
                                            "no receiver port found"};
    QTest::newRow("not a serial port")
        << QByteArray("/dev/null") << PortNameStatus::NotSerialPort << QString()
        << "TREKORA_PORT=/dev/null is not a serial port" << 0
        << QStringList{"TREKORA_PORT=/dev/null is not a serial port", "no receiver port found"};
    QTest::newRow("directory") << QByteArray("/dev") << PortNameStatus::Directory << QString()
                               << "TREKORA_PORT=/dev is not a serial port but a directory" << 0
                               << QStringList{
                                      "TREKORA_PORT=/dev is not a serial port but a directory",
                                      "no receiver port found"};
    QTest::newRow("console")
        << QByteArray("/dev/console") << PortNameStatus::SystemConsole << QString()
        << "TREKORA_PORT=/dev/console is not a serial port but the system's console" << 0
        << QStringList{"TREKORA_PORT=/dev/console is not a serial port but the system's console",
                       "no receiver port found"};
    QTest::newRow("controlling terminal")
        << QByteArray("/dev/tty") << PortNameStatus::ControllingTerminal << QString()
        << "TREKORA_PORT=/dev/tty is not a serial port but the controlling terminal" << 0
        << QStringList{"TREKORA_PORT=/dev/tty is not a serial port but the controlling terminal",
                       "no receiver port found"};
    QTest::newRow("virtual terminal")
        << QByteArray("tty0") << PortNameStatus::VirtualTerminal << QString()
        << "TREKORA_PORT=tty0 is not a serial port but a virtual terminal of the screen" << 0
        << QStringList{
               "TREKORA_PORT=tty0 is not a serial port but a virtual terminal of the screen",
               "no receiver port found"};
    // Without a named port there is nothing to check: the bridge is searched for.
    QTest::newRow("unset") << QByteArray() << PortNameStatus::Missing << "ttyS1" << QString() << 1
                           << QStringList{"receiver port ttyS1"};
}

void DiscoveryTest::chosenPortIsChecked()
{
    QFETCH(QByteArray, name);
    QFETCH(PortNameStatus, status);
    QFETCH(QString, expectedPort);
    QFETCH(QString, expectedRefusal);
    QFETCH(int, expectedSearches);
    QFETCH(QStringList, expectedTrace);

    const NamedPort named = portNamed(QString::fromLocal8Bit(name));
    int searches = 0;
    // Offers a bridge each time it is asked, so a search made after a refusal would find ttyS1 and
    // show up both in the port and in the count.
    const PortSource source = [&searches] {
        ++searches;
        return QList<SerialPortDescription>{usbPort("ttyS1", 0x10C4, 0xEA60)};
    };
    QStringList checked;
    // Gives the row's verdict for any name and notes the name, which lets the test see what was
    // asked and how often.
    const PortNameCheck check = [&checked, status](const QString &portName) {
        checked << portName;
        return status;
    };
    TraceCapture trace("trekora.loader");
    const ReceiverPortSearch search = searchReceiverPort(named, source, check);
    QCOMPARE(search.port.value_or(QString()), expectedPort);
    QCOMPARE(search.port.has_value(), !expectedPort.isNull());
    QCOMPARE(search.refusal, expectedRefusal);
    QCOMPARE(searches, expectedSearches);
    // The check is asked exactly once, with the name as given, and not at all when no name was
    // given. That is why the "unset" row can carry the status Missing and still end with a port.
    QCOMPARE(checked, name.isEmpty() ? QStringList() : QStringList{QString::fromLocal8Bit(name)});
    // Compared before the second search below, whose lines would land in the same capture.
    QCOMPARE(trace.lines(), expectedTrace);

    // Without a check every name is taken.
    const ReceiverPortSearch unchecked = searchReceiverPort(named, source, PortNameCheck());
    // Holds for every row: a given name is taken unchecked, and for the "unset" row the source
    // supplies ttyS1.
    QVERIFY(unchecked.port.has_value());
    QVERIFY(unchecked.refusal.isEmpty());
}

void DiscoveryTest::chosenPortThatIsNoSerialDevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedRefusal");
    QTest::newRow("missing file") << "/dev/trekora-no-such-port"
                                  << "TREKORA_PORT=/dev/trekora-no-such-port does not exist";
    QTest::newRow("directory") << "/tmp"
                               << "TREKORA_PORT=/tmp is not a serial port but a directory";
    QTest::newRow("null device") << "/dev/null"
                                 << "TREKORA_PORT=/dev/null is not a serial port";
    // The file is part of Linux's proc file system. Where it is absent, the rows that tell kinds
    // of terminals apart are left out instead of failing.
    if (QFile::exists(QStringLiteral("/proc/tty/drivers"))) {
        QTest::newRow("console")
            << "/dev/console"
            << "TREKORA_PORT=/dev/console is not a serial port but the system's console";
        QTest::newRow("controlling terminal")
            << "/dev/tty"
            << "TREKORA_PORT=/dev/tty is not a serial port but the controlling terminal";
        // Looked for separately because a Linux system, such as a container, may have no virtual
        // terminals.
        if (QFile::exists(QStringLiteral("/dev/tty0")))
            QTest::newRow("virtual terminal") << "/dev/tty0"
                                              << "TREKORA_PORT=/dev/tty0 is not a serial port but "
                                                 "a virtual terminal of the screen";
    }
    // The regular file is made by the test; its name is filled in there.
    QTest::newRow("regular file") << QString() << "TREKORA_PORT=%1 is not a serial port";
}

// The same with the real look at the file system that the serial port's backend makes.
void DiscoveryTest::chosenPortThatIsNoSerialDevice()
{
#ifndef Q_OS_UNIX
    // Qt Test ends the slot here for each row, so the paths in the table are not tried on other
    // systems.
    QSKIP("device files are looked at on Unix only");
#endif
    QFETCH(QString, name);
    QFETCH(QString, expectedRefusal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty name marks the "regular file" row. The file is made in the temporary folder, and
    // its full path replaces both the name and the %1 in the expected refusal.
    if (name.isEmpty()) {
        name = folder.filePath(QStringLiteral("pocket-query.gpx"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        expectedRefusal = expectedRefusal.arg(name);
    }
    // An empty source is enough, because a refused name must not lead to a search.
    const ReceiverPortSearch search =
        searchReceiverPort(portNamed(name), PortSource(), checkSerialPortName);
    QVERIFY(!search.port.has_value());
    QCOMPARE(search.refusal, expectedRefusal);
}

void DiscoveryTest::sortedPortNames_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("none") << QStringList() << QStringList();
    // Plain text order would give ttyS1, ttyS10, ttyS2; a run of digits has to be compared as a
    // number, so 2 comes before 10.
    QTest::newRow("numbers by value")
        << QStringList{"ttyS10", "ttyS2", "ttyS1"} << QStringList{"ttyS1", "ttyS2", "ttyS10"};
    // The text before the number decides first, so ttyS0 stays ahead of ttyUSB0 and numbers are
    // compared within a family.
    QTest::newRow("families apart") << QStringList{"ttyUSB1", "ttyS0", "ttyUSB0", "ttyACM0"}
                                    << QStringList{"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB1"};
    QTest::newRow("Windows names") << QStringList{"COM10", "COM9", "COM1", "COM12"}
                                   << QStringList{"COM1", "COM9", "COM10", "COM12"};
    // 09 and 9 have the same value and both come before 010, which is 10. The tie still needs a
    // fixed order: the form with the leading zero goes first.
    QTest::newRow("leading zeros")
        << QStringList{"ttyS010", "ttyS9", "ttyS09"} << QStringList{"ttyS09", "ttyS9", "ttyS010"};
    QTest::newRow("names without numbers")
        << QStringList{"ttyUSB0", "rfcomm", "ttyAMA"} << QStringList{"rfcomm", "ttyAMA", "ttyUSB0"};
    // The first run that differs decides: usb2-10 comes before usb10-1 because 2 is less than 10,
    // whatever follows. When it is equal, as in usb2-9 and usb2-10, the next run is compared.
    QTest::newRow("several number runs")
        << QStringList{"pts/10", "pts/3", "usb2-10", "usb2-9", "usb10-1"}
        << QStringList{"pts/3", "pts/10", "usb2-9", "usb2-10", "usb10-1"};
}

void DiscoveryTest::sortedPortNames()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, expected);

    // The ports are handed over in the row's order and without an identity, so names alone can
    // produce the expected order.
    QCOMPARE(::sortedPortNames(namedPorts(present)), expected);
}

void DiscoveryTest::sysfsIdentity_data()
{
    QTest::addColumn<QString>("tty");
    QTest::addColumn<bool>("expectedFound");
    QTest::addColumn<quint16>("expectedVendor");
    QTest::addColumn<quint16>("expectedProduct");

    // The hub above has an identity of its own, 1d6b:0002. Expecting 10c4:ea60 proves that the
    // walk up from the tty stops at the nearest folder that has one.
    QTest::newRow("usb-serial converter under a hub")
        << "ttyUSB0" << true << quint16(0x10C4) << quint16(0xEA60);
    QTest::newRow("modem interface") << "ttyACM0" << true << quint16(0x2341) << quint16(0x0043);
    QTest::newRow("on-board port") << "ttyS0" << false << quint16(0) << quint16(0);
    // This device's idVendor holds "zz", which is no hexadecimal number. The answer is then "not
    // found", and not the identity of the hub one level up.
    QTest::newRow("unreadable identity") << "ttyUSB1" << false << quint16(0) << quint16(0);
    QTest::newRow("no such tty") << "ttyUSB9" << false << quint16(0) << quint16(0);
    // Put into the path as it is, this name would lead from class/tty back up to ROOT/devices, so
    // it must be turned down.
    QTest::newRow("name leaving the tty folder")
        << "../../devices" << false << quint16(0) << quint16(0);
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
    QVERIFY(writeFile(root + hub + "/idVendor", "1d6b\n")
            && writeFile(root + hub + "/idProduct", "0002\n"));
    QVERIFY(writeFile(root + hub + "/1-2/idVendor", "10c4\n")
            && writeFile(root + hub + "/1-2/idProduct", "ea60\n"));
    // The link ends two folders below the one with the identity: from ttyUSB0 up to 1-2:1.0 and
    // then to 1-2, where 10c4 and ea60 are read.
    QVERIFY(linkTtyDevice(root, "ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0"));
    QVERIFY(writeFile(root + hub + "/1-3/idVendor", "2341\n")
            && writeFile(root + hub + "/1-3/idProduct", "0043\n"));
    // One level less than above: the link ends at the interface folder itself, so the identity is
    // one step up.
    QVERIFY(linkTtyDevice(root, "ttyACM0", hub + "/1-3/1-3:1.0"));
    QVERIFY(writeFile(root + hub + "/1-4/idVendor", "zz\n")
            && writeFile(root + hub + "/1-4/idProduct", "ea60\n"));
    QVERIFY(linkTtyDevice(root, "ttyUSB1", hub + "/1-4/1-4:1.0/ttyUSB1"));
    // No folder between this one and the root has identity files. A walk that went too far would
    // come back with dead:beef, and the row expects nothing.
    QVERIFY(linkTtyDevice(root, "ttyS0", "/devices/platform/serial8250/tty/ttyS0"));

    const std::optional<UsbIdentity> identity = readSysfsUsbIdentity(root, tty);
    QCOMPARE(identity.has_value(), expectedFound);
    // When nothing is found there is no identity to compare; the zeros in those rows are fillers.
    if (identity) {
        QCOMPARE(identity->vendorId, expectedVendor);
        QCOMPARE(identity->productId, expectedProduct);
    }
}

// Runs the tests without a graphical application, so no display is needed. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(DiscoveryTest)
#include "tst_discovery.moc"
