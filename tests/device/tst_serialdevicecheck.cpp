#include "device/serialdevicecheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(PortNameStatus)

namespace {
// As the kernel lists its tty drivers: name, device path, major number(s), minor number(s), kind.
const QByteArray kDriverListing =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/console         /dev/console    5       1 system:console\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "usbserial            /dev/ttyUSB   188 0-511 serial\n"
    "acm                  /dev/ttyACM   166 0-255 serial\n"
    "serial               /dev/ttyS       4 64-111 serial\n"
    "pty_slave            /dev/pts      136-143 0-1048575 pty:slave\n";
} // namespace

// Whether a name leads to a serial device, looked at without opening it.
class SerialDeviceCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void driverListingServes_data();
    void driverListingServes();
    void devicePathOfName_data();
    void devicePathOfName();
    void namesOnThisSystem_data();
    void namesOnThisSystem();
    void pseudoTerminalPasses();

private:
    QTemporaryDir folder;
    QString regularFile;
};

void SerialDeviceCheckTest::initTestCase()
{
    QVERIFY(folder.isValid());
    regularFile = folder.filePath(QStringLiteral("port"));
    QFile file(regularFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void SerialDeviceCheckTest::driverListingServes_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<bool>("served");

    QTest::newRow("USB bridge") << kDriverListing << 188u << 0u << true;
    QTest::newRow("last minor of a range") << kDriverListing << 188u << 511u << true;
    QTest::newRow("beyond the range") << kDriverListing << 188u << 512u << false;
    QTest::newRow("pseudo-terminal, major in a range") << kDriverListing << 140u << 7u << true;
    QTest::newRow("one minor alone") << kDriverListing << 5u << 2u << true;
    QTest::newRow("null device") << kDriverListing << 1u << 3u << false;
    QTest::newRow("below a range") << kDriverListing << 4u << 63u << false;
    QTest::newRow("empty listing") << QByteArray() << 188u << 0u << false;
    QTest::newRow("garbled line") << QByteArray("usbserial /dev/ttyUSB x-y serial\nshort 188\n") << 188u << 0u << false;
}

void SerialDeviceCheckTest::driverListingServes()
{
    QFETCH(QByteArray, listing);
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(bool, served);
    QCOMPARE(ttyDriversServe(listing, major, minor), served);
}

void SerialDeviceCheckTest::devicePathOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("bare name") << "ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("absolute path") << "/dev/serial/by-id/usb-x" << "/dev/serial/by-id/usb-x";
    QTest::newRow("relative path") << "./trekora" << "./trekora";
    QTest::newRow("parent path") << "../trekora" << "../trekora";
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
    QTest::newRow("below a regular file") << regularFile + "/ttyUSB0" << PortNameStatus::Missing;
    QTest::newRow("regular file") << regularFile << PortNameStatus::NotSerialPort;
    QTest::newRow("directory") << "/dev" << PortNameStatus::NotSerialPort;
    QTest::newRow("null device") << "/dev/null" << PortNameStatus::NotSerialPort;
    QTest::newRow("null device by bare name") << "null" << PortNameStatus::NotSerialPort;
}

void SerialDeviceCheckTest::namesOnThisSystem()
{
    QFETCH(QString, name);
    QFETCH(PortNameStatus, status);
    QCOMPARE(checkSerialPortName(name), status);
}

void SerialDeviceCheckTest::pseudoTerminalPasses()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    QCOMPARE(checkSerialPortName(slave), PortNameStatus::SerialPort);
    ::close(master);
}

QTEST_GUILESS_MAIN(SerialDeviceCheckTest)
#include "tst_serialdevicecheck.moc"
