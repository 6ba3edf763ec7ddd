/*
 * Checks three functions: one finds the kind of a device number in a driver listing given as text,
 * one turns a port name into a device path, and one says what a name leads to on the running
 * system. The first two get their input from fixed tables. The third looks at real files, so
 * initTestCase first makes a regular file in a temporary directory, and some rows are added only
 * where the system has the files they need. A pseudo-terminal takes the place of serial hardware
 * in the last test.
 */
#include "device/serialdevicecheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Test columns are stored as QVariant, so the enum has to be a known metatype before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(PortNameStatus)

namespace {
// As the kernel lists its tty drivers: name, device path, major number(s), minor number(s), kind.
const QByteArray kDriverListing = "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
                                  "/dev/console         /dev/console    5       1 system:console\n"
                                  "/dev/ptmx            /dev/ptmx       5       2 system\n"
                                  "/dev/vc/0            /dev/vc/0       4       0 system:vtmaster\n"
                                  "usbserial            /dev/ttyUSB   188 0-511 serial\n"
                                  "acm                  /dev/ttyACM   166 0-255 serial\n"
                                  "serial               /dev/ttyS       4 64-111 serial\n"
                                  "pty_slave            /dev/pts      136-143 0-1048575 pty:slave\n"
                                  "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
                                  "unknown              /dev/tty        4 1-63 console\n";
}   // namespace

// Whether a name leads to a serial device, looked at without opening it.
class SerialDeviceCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs a slot with its _data twin by name and runs it once for each row; a renamed
    // half would lose its table.
    void driverListingKinds_data();
    void driverListingKinds();
    void devicePathOfName_data();
    void devicePathOfName();
    void namesOnThisSystem_data();
    void namesOnThisSystem();
    void pseudoTerminalPasses();

private:
    // Removes the directory with its contents when the test object goes, so the file made inside
    // needs no clean-up.
    QTemporaryDir folder;
    // Set in initTestCase and read while the rows of namesOnThisSystem_data are built.
    QString regularFile;
};

void SerialDeviceCheckTest::initTestCase()
{
    QVERIFY(folder.isValid());
    regularFile = folder.filePath(QStringLiteral("port"));
    QFile file(regularFile);
    // Opening for writing creates the file; it may stay empty, because only its type matters here.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Major 4 appears on several lines of the listing, so the major number alone cannot settle the
// kind; the minor has to be matched too.
void SerialDeviceCheckTest::driverListingKinds_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<PortNameStatus>("kind");

    const PortNameStatus serial = PortNameStatus::SerialPort;
    const PortNameStatus other = PortNameStatus::NotSerialPort;
    QTest::newRow("USB bridge") << kDriverListing << 188u << 0u << serial;
    QTest::newRow("last minor of a range") << kDriverListing << 188u << 511u << serial;
    // Ranges include both ends: 511 still falls in 0-511, 512 is the first minor outside it.
    QTest::newRow("beyond the range") << kDriverListing << 188u << 512u << other;
    QTest::newRow("first serial port beside the consoles") << kDriverListing << 4u << 64u << serial;
    // The major may be a range as well: 140 lies in 136-143, and a pty:slave line counts as a
    // serial port.
    QTest::newRow("pseudo-terminal, major in a range") << kDriverListing << 140u << 7u << serial;
    // The master end is refused although its kind also begins with "pty".
    QTest::newRow("pseudo-terminal master") << kDriverListing << 128u << 7u << other;
    QTest::newRow("multiplexer, one minor alone") << kDriverListing << 5u << 2u << other;
    QTest::newRow("system console") << kDriverListing << 5u << 1u << PortNameStatus::SystemConsole;
    QTest::newRow("own terminal") << kDriverListing << 5u << 0u
                                  << PortNameStatus::ControllingTerminal;
    QTest::newRow("tty0") << kDriverListing << 4u << 0u << PortNameStatus::VirtualTerminal;
    QTest::newRow("tty63") << kDriverListing << 4u << 63u << PortNameStatus::VirtualTerminal;
    QTest::newRow("null device") << kDriverListing << 1u << 3u << other;
    QTest::newRow("empty listing") << QByteArray() << 188u << 0u << other;
    // The first line has "x-y" where a number belongs, the second has too few fields; neither may
    // match 188.
    QTest::newRow("garbled line") << QByteArray("usbserial /dev/ttyUSB x-y serial\nshort 188\n")
                                  << 188u << 0u << other;
}

void SerialDeviceCheckTest::driverListingKinds()
{
    QFETCH(QByteArray, listing);
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(PortNameStatus, kind);
    QCOMPARE(ttyDriverKind(listing, major, minor), kind);
}

// A bare name gets "/dev/" put before it; a name that contains a slash comes back unchanged.
void SerialDeviceCheckTest::devicePathOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("bare name") << "ttyUSB0"
                               << "/dev/ttyUSB0";
    QTest::newRow("absolute path") << "/dev/serial/by-id/usb-x"
                                   << "/dev/serial/by-id/usb-x";
    QTest::newRow("relative path") << "./trekora"
                                   << "./trekora";
    QTest::newRow("parent path") << "../trekora"
                                 << "../trekora";
}

void SerialDeviceCheckTest::devicePathOfName()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(serialDevicePath(name), path);
}

void SerialDeviceCheckTest::namesOnThisSystem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<PortNameStatus>("status");
    QTest::newRow("missing device") << "/dev/trekora-no-such-port" << PortNameStatus::Missing;
    QTest::newRow("missing bare name") << "trekora-no-such-port" << PortNameStatus::Missing;
    // The parent here is a file, not a directory, so the lookup fails in another way than for an
    // absent name, yet the answer is Missing too.
    QTest::newRow("below a regular file") << regularFile + "/ttyUSB0" << PortNameStatus::Missing;
    QTest::newRow("regular file") << regularFile << PortNameStatus::NotSerialPort;
    QTest::newRow("directory") << "/dev" << PortNameStatus::Directory;
    QTest::newRow("null device") << "/dev/null" << PortNameStatus::NotSerialPort;
    QTest::newRow("null device by bare name") << "null" << PortNameStatus::NotSerialPort;
    // The kernel's own terminals, where a listing of the tty drivers can tell them.
    if (QFile::exists(QStringLiteral("/proc/tty/drivers"))) {
        QTest::newRow("console") << "/dev/console" << PortNameStatus::SystemConsole;
        QTest::newRow("own terminal") << "/dev/tty" << PortNameStatus::ControllingTerminal;
        // Virtual terminals need not exist, for instance in a container, so these rows depend on
        // the device node.
        if (QFile::exists(QStringLiteral("/dev/tty0")))
            QTest::newRow("virtual terminal") << "tty0" << PortNameStatus::VirtualTerminal;
        if (QFile::exists(QStringLiteral("/dev/tty1")))
            QTest::newRow("second virtual terminal")
                << "/dev/tty1" << PortNameStatus::VirtualTerminal;
        QTest::newRow("pseudo-terminal multiplexer")
            << "/dev/ptmx" << PortNameStatus::NotSerialPort;
    }
}

void SerialDeviceCheckTest::namesOnThisSystem()
{
    QFETCH(QString, name);
    QFETCH(PortNameStatus, status);
    QCOMPARE(checkSerialPortName(name), status);
}

void SerialDeviceCheckTest::pseudoTerminalPasses()
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Both calls have to succeed before the slave end can be opened by its name.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    // The master stays open until after the check, because the slave's name goes away with it.
    QCOMPARE(checkSerialPortName(slave), PortNameStatus::SerialPort);
    ::close(master);
}

QTEST_GUILESS_MAIN(SerialDeviceCheckTest)
#include "tst_serialdevicecheck.moc"
