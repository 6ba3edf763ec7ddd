#include "device/qserialbackend.h"
#include "device/seriallink.h"
#include "device/versionquery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
// Descriptors of this process open on the device at path.
int descriptorsOn(const QString &path)
{
    int count = 0;
    const QStringList entries =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + entry) == path)
            ++count;
    }
    return count;
}

// A pseudo-terminal whose slave end plays the serial port. The test keeps its own descriptor
// on the slave to look at the settings the layer leaves there.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const char *name = ptsname(master);
        if (!name)
            return;
        path = name;
        slave = ::open(name, O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return master >= 0 && slave >= 0; }

    termios settings() const
    {
        termios current = {};
        tcgetattr(slave, &current);
        return current;
    }

    // Settings no program would pick: 9600 7E2, hardware and software flow control, canonical.
    bool applyOddSettings()
    {
        termios odd = settings();
        odd.c_cflag &= ~(CSIZE | CBAUD);
        odd.c_cflag |= CS7 | PARENB | CSTOPB | CRTSCTS | CREAD | CLOCAL;
        odd.c_iflag |= IXON | IXOFF | ICRNL;
        odd.c_lflag |= ICANON | ECHO;
        cfsetispeed(&odd, B9600);
        cfsetospeed(&odd, B9600);
        return tcsetattr(slave, TCSANOW, &odd) == 0;
    }

    bool sendFromReceiver(const QByteArray &bytes) const
    {
        return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Gives up after a few seconds of silence, so a failing test cannot hang here.
    QByteArray receivedByReceiver(int count) const
    {
        QByteArray bytes(count, '\0');
        int got = 0;
        while (got < count) {
            pollfd ready = {master, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(master, bytes.data() + got, size_t(count - got));
            if (n <= 0)
                break;
            got += int(n);
        }
        return bytes.left(got);
    }

    // Waits until the port's side has read everything sent to it, so that a test acts while the
    // reader waits for more. False after a few seconds with bytes still queued.
    bool waitUntilReceiverBytesTaken() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int queued = 0;
        while (::ioctl(slave, FIONREAD, &queued) == 0 && queued > 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return queued == 0;
    }

    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    // Descriptors of this process open on the slave, besides the test's own.
    int descriptorsOfLayer() const { return descriptorsOn(QString::fromLocal8Bit(path)) - 1; }

    QString portName() const { return QString::fromLocal8Bit(path); }

    QByteArray path;

private:
    int master = -1;
    int slave = -1;
};

// Descriptors the layer holds on an open port: the port's own and the claim that locks it.
constexpr int kDescriptorsOfOpenPort = 2;

bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
           && a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b)
           && cfgetispeed(&a) == cfgetispeed(&b);
}
}   // namespace

// The serial link and its QSerialPort backend on a real pseudo-terminal.
class SerialPtyTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void appliesSettingsAndHandsThemBack();
    void secondOpenClosesFirst();
    void changesRate();
    void discardsWhatArrivedBeforeOpen();
    void readsAndWrites();
    void readReturnsShortAfterGap();
    void missingDeviceDoesNotOpen();
    void backendTakesBufferedBytesFirst();
    void backendGapLimitStartsWithFirstByte();
    void backendWaitsTotalLimitWhenNothingArrives();
    void backendSurvivesRefusedLineRequests();
    void backendReportsHangUp();
    void backendBelongsToThreadThatOpensIt();
    void queriesVersionsOverPseudoTerminal();
    void portHeldByAnotherOpenIsInUse();
    void portHeldByAnotherProgramIsInUse_data();
    void portHeldByAnotherProgramIsInUse();
    void portStaysLockedWhileOpen();
    void portWithoutPermissionSaysSo();
    void otherDevicesAreRefusedUnopened_data();
    void otherDevicesAreRefusedUnopened();
    void farEndClosedDuringReadIsDisconnected();
    void pseudoTerminalIsASerialPort();
    void onlyAPseudoTerminalIsOne_data();
    void onlyAPseudoTerminalIsOne();

private:
    QList<int> waits;
    QSerialBackend backend;
    SerialLink link{backend, [this](int milliseconds) { waits << milliseconds; }};
};

void SerialPtyTest::cleanup()
{
    link.close();
    link.clearDisconnected();
    waits.clear();
}

void SerialPtyTest::appliesSettingsAndHandsThemBack()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(pty.applyOddSettings());
    const termios before = pty.settings();

    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    const termios active = pty.settings();
    QCOMPARE(cfgetospeed(&active), speed_t(B57600));
    QCOMPARE(cfgetispeed(&active), speed_t(B57600));
    QCOMPARE(active.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(active.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(active.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    QCOMPARE(active.c_lflag & (ICANON | ECHO), tcflag_t(0));

    link.close();
    QVERIFY(sameSettings(pty.settings(), before));
    QCOMPARE(pty.descriptorsOfLayer(), 0);
}

void SerialPtyTest::secondOpenClosesFirst()
{
    PseudoTerminal first;
    PseudoTerminal second;
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(first.applyOddSettings() && second.applyOddSettings());
    const termios firstBefore = first.settings();
    const termios secondBefore = second.settings();

    QCOMPARE(link.open(first.portName(), 57600), SerialResult::Ok);
    QCOMPARE(first.descriptorsOfLayer(), kDescriptorsOfOpenPort);
    QCOMPARE(link.open(second.portName(), 38400), SerialResult::Ok);
    QCOMPARE(first.descriptorsOfLayer(), 0);
    QVERIFY(sameSettings(first.settings(), firstBefore));
    QCOMPARE(second.descriptorsOfLayer(), kDescriptorsOfOpenPort);
    const termios secondActive = second.settings();
    QCOMPARE(cfgetospeed(&secondActive), speed_t(B38400));

    // What close hands back now is the second port's own earlier state.
    link.close();
    QVERIFY(sameSettings(second.settings(), secondBefore));
    QCOMPARE(second.descriptorsOfLayer(), 0);
}

void SerialPtyTest::changesRate()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(link.open(pty.portName(), 38400), SerialResult::Ok);
    QCOMPARE(link.setRate(38400), SerialResult::Ok);
    QVERIFY(waits.isEmpty());
    QCOMPARE(link.setRate(230400), SerialResult::Ok);
    termios active = pty.settings();
    QCOMPARE(cfgetospeed(&active), speed_t(B230400));
    QCOMPARE(waits, QList<int>{1});
    QCOMPARE(link.setRate(57600), SerialResult::Ok);
    active = pty.settings();
    QCOMPARE(cfgetospeed(&active), speed_t(B57600));
    // The framing stays as it was set at open.
    QCOMPARE(active.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
}

void SerialPtyTest::discardsWhatArrivedBeforeOpen()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(pty.sendFromReceiver("stale output"));
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    QVERIFY(pty.sendFromReceiver("ok"));
    unsigned char buffer[2] = {};
    QCOMPARE(link.read(buffer, 2), SerialResult::Ok);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 2), QByteArray("ok"));
}

void SerialPtyTest::readsAndWrites()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);

    const QByteArray request = QByteArray::fromHex("A0A20002B50000B5B0B3");
    QCOMPARE(link.write(reinterpret_cast<const unsigned char *>(request.constData()),
                        int(request.size())),
             SerialResult::Ok);
    QCOMPARE(pty.receivedByReceiver(int(request.size())).toHex(), request.toHex());

    // Binary bytes pass untouched: no CR/LF mapping, no flow-control characters taken out.
    const QByteArray answer = QByteArray::fromHex("0D0A11130003FF7F");
    QVERIFY(pty.sendFromReceiver(answer));
    unsigned char buffer[8] = {};
    QCOMPARE(link.read(buffer, 8), SerialResult::Ok);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 8).toHex(), answer.toHex());
}

void SerialPtyTest::readReturnsShortAfterGap()
{
    // The one case with the link's real limits: about two seconds of silence end the read.
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    QVERIFY(pty.sendFromReceiver("abc"));
    unsigned char buffer[10] = {};
    int received = 0;
    QCOMPARE(link.read(buffer, 10, &received), SerialResult::Short);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), received), QByteArray("abc"));
}

void SerialPtyTest::missingDeviceDoesNotOpen()
{
    QCOMPARE(link.open(QStringLiteral("/dev/pts/no-such-terminal"), 57600),
             SerialResult::CannotOpen);
    QVERIFY(!backend.isOpen());
    unsigned char buffer[1] = {};
    QCOMPARE(link.read(buffer, 1), SerialResult::NotOpen);
    QCOMPARE(link.write(buffer, 1), SerialResult::NotOpen);
    QCOMPARE(link.setRate(57600), SerialResult::NotOpen);
}

void SerialPtyTest::backendTakesBufferedBytesFirst()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QVERIFY(port.open(pty.portName()));
    QVERIFY(port.configure(57600));
    QVERIFY(pty.sendFromReceiver("12345"));
    char buffer[5] = {};
    QCOMPARE(port.read(buffer, 3, 200, 2000), qint64(3));
    QCOMPARE(QByteArray(buffer, 3), QByteArray("123"));
    // The rest sits in the port's buffer already; no new byte will come.
    QCOMPARE(port.read(buffer, 5, 50, 2000), qint64(2));
    QCOMPARE(QByteArray(buffer, 2), QByteArray("45"));
    port.close();
}

void SerialPtyTest::backendGapLimitStartsWithFirstByte()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QVERIFY(port.open(pty.portName()));
    QVERIFY(port.configure(57600));
    QVERIFY(pty.sendFromReceiver("xyz"));
    char buffer[10] = {};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(port.read(buffer, 10, 50, 60000), qint64(3));
    // Ended by the gap, far from the total limit.
    QVERIFY2(timer.elapsed() < 30000, "the gap limit did not end the read");
    port.close();
}

void SerialPtyTest::backendWaitsTotalLimitWhenNothingArrives()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QVERIFY(port.open(pty.portName()));
    QVERIFY(port.configure(57600));
    char buffer[4] = {};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(port.read(buffer, 4, 10, 150), qint64(0));
    // Before the first byte only the total limit counts, not the much shorter gap.
    QVERIFY(timer.elapsed() >= 150);
    port.close();
}

void SerialPtyTest::backendSurvivesRefusedLineRequests()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QVERIFY(port.open(pty.portName()));
    QVERIFY(port.configure(57600));
    // A pseudo-terminal has no modem lines; the requests fail and the port goes on working.
    QVERIFY(!port.setDataTerminalReady(true));
    QVERIFY(!port.setRequestToSend(true));
    QVERIFY(port.purge());
    QCOMPARE(port.write("ping", 4), qint64(4));
    QCOMPARE(pty.receivedByReceiver(4), QByteArray("ping"));
    QVERIFY(pty.sendFromReceiver("pong"));
    char buffer[4] = {};
    QCOMPARE(port.read(buffer, 4, 200, 2000), qint64(4));
    QCOMPARE(QByteArray(buffer, 4), QByteArray("pong"));
    port.close();
    QVERIFY(!port.isOpen());
}

void SerialPtyTest::backendReportsHangUp()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QVERIFY(port.open(pty.portName()));
    QVERIFY(port.configure(57600));
    pty.closeMaster();
    char buffer[4] = {};
    QCOMPARE(port.read(buffer, 4, 50, 500), qint64(-1));
    QCOMPARE(port.lastFailure(), BackendFailure::Gone);
    // What happened, not the hung-up terminal's refusal of a request.
    QCOMPARE(port.failureReason(), qt_error_string(ENODEV));
    // Writing to the hung-up line fails the same way.
    QCOMPARE(port.write("x", 1), qint64(-1));
    QCOMPARE(port.lastFailure(), BackendFailure::Gone);
    port.close();
    // A refused open says its own reason, not the one of the line that went away.
    QVERIFY(!port.open(QStringLiteral("/dev/pts/no-such-terminal")));
    QCOMPARE(port.failureReason(), qt_error_string(ENOENT));
}

void SerialPtyTest::backendBelongsToThreadThatOpensIt()
{
    // The window makes its receiver objects on one thread and works them on another: the port
    // must be made where it is opened, or Qt warns and its notifiers do not fire.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend port;
    QByteArray answer;
    bool opened = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        opened = port.open(pty.portName()) && port.configure(57600);
        if (!opened)
            return;
        port.write("ping", 4);
        char buffer[4] = {};
        answer = QByteArray(buffer, int(std::max<qint64>(0, port.read(buffer, 4, 200, 5000))));
        port.close();
    }));
    worker->start();
    QCOMPARE(pty.receivedByReceiver(4), QByteArray("ping"));
    QVERIFY(pty.sendFromReceiver("pong"));
    QVERIFY(worker->wait(10000));
    QVERIFY(opened);
    QCOMPARE(answer, QByteArray("pong"));
    QVERIFY(!port.isOpen());
}

void SerialPtyTest::queriesVersionsOverPseudoTerminal()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    const QByteArray switchOffReply = QByteArray::fromHex("A0A20002"
                                                          "0BA6"
                                                          "00B1"
                                                          "B0B3");
    const QByteArray softwareReply = QByteArray::fromHex("A0A20006"
                                                         "B531"
                                                         "2E30"
                                                         "3200"
                                                         "0176"
                                                         "B0B3");
    const QByteArray databaseReply = QByteArray::fromHex("A0A20004"
                                                         "B644"
                                                         "4200"
                                                         "013C"
                                                         "B0B3");
    QList<QByteArray> requests;
    std::thread receiver([&] {
        const int requestSizes[] = {16, 10, 10};
        const QByteArray replies[] = {switchOffReply, softwareReply, databaseReply};
        for (int i = 0; i < 3; ++i) {
            requests << pty.receivedByReceiver(requestSizes[i]);
            pty.sendFromReceiver(replies[i]);
        }
    });
    ReceiverVersions versions;
    const QueryResult result = VersionQuery(link).run(pty.portName(), &versions);
    receiver.join();

    QCOMPARE(result, QueryResult::Ok);
    QCOMPARE(versions.software, QByteArray("1.02"));
    QCOMPARE(versions.database, QByteArray("DB"));
    QCOMPARE(requests, QList<QByteArray>({QByteArray::fromHex("A0A20008A60200000000000000A8B0B3"),
                                          QByteArray::fromHex("A0A20002B50000B5B0B3"),
                                          QByteArray::fromHex("A0A20002B60000B6B0B3")}));
    QCOMPARE(waits, QList<int>{500});
    QCOMPARE(pty.descriptorsOfLayer(), 0);
}

void SerialPtyTest::portHeldByAnotherOpenIsInUse()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    QSerialBackend otherBackend;
    SerialLink other(otherBackend, [](int) {});
    // Refused to root as well, whom the kernel lets past an exclusive descriptor.
    QCOMPARE(other.open(pty.portName(), 57600), SerialResult::InUse);
    QCOMPARE(otherBackend.lastFailure(), BackendFailure::InUse);
    // The first link goes on undisturbed, and once it lets go the port is free.
    QCOMPARE(pty.descriptorsOfLayer(), kDescriptorsOfOpenPort);
    link.close();
    QCOMPARE(other.open(pty.portName(), 57600), SerialResult::Ok);
    other.close();
}

void SerialPtyTest::portHeldByAnotherProgramIsInUse_data()
{
    QTest::addColumn<bool>("exclusive");   // else locked
#ifdef TIOCGEXCL
    QTest::newRow("exclusive descriptor (TIOCEXCL)") << true;
#endif
    QTest::newRow("locked device (flock)") << false;
}

// Another program's hold, in either of the ways serial programs take a port.
void SerialPtyTest::portHeldByAnotherProgramIsInUse()
{
    QFETCH(bool, exclusive);
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    const int holder = ::open(pty.path.constData(), O_RDWR | O_NOCTTY);
    QVERIFY(holder >= 0);
    QCOMPARE(exclusive ? ::ioctl(holder, TIOCEXCL) : ::flock(holder, LOCK_EX | LOCK_NB), 0);

    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::InUse);
    QCOMPARE(backend.lastFailure(), BackendFailure::InUse);
    QVERIFY(!backend.isOpen());
    QCOMPARE(pty.descriptorsOfLayer(), 1);   // only the holder's

    if (exclusive)
        QCOMPARE(::ioctl(holder, TIOCNXCL), 0);
    ::close(holder);
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
}

// Serial tools that lock a port find this one's locked while the link has it open.
void SerialPtyTest::portStaysLockedWhileOpen()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    const int other = ::open(pty.path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(other >= 0);
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
    QCOMPARE(errno, EWOULDBLOCK);
    link.close();
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// The system's own reason, not Qt's words for it.
void SerialPtyTest::portWithoutPermissionSaysSo()
{
    if (geteuid() == 0)
        QSKIP("Not for root: root may open any device");
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(::chmod(pty.path.constData(), 0), 0);
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::NoPermission);
    QCOMPARE(backend.lastFailure(), BackendFailure::NoPermission);
    QCOMPARE(pty.descriptorsOfLayer(), 0);
}

void SerialPtyTest::otherDevicesAreRefusedUnopened_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("null device") << "/dev/null";
    QTest::newRow("directory") << "/dev";
    if (QFile::exists(QStringLiteral("/proc/tty/drivers"))) {
        QTest::newRow("system console") << "/dev/console";
        QTest::newRow("own terminal") << "/dev/tty";
        if (QFile::exists(QStringLiteral("/dev/tty0")))
            QTest::newRow("virtual terminal") << "/dev/tty0";
    }
}

// A name that leads to no serial port is refused before anything is opened, so that nothing is
// ever written to a screen.
void SerialPtyTest::otherDevicesAreRefusedUnopened()
{
    QFETCH(QString, name);
    const int descriptorsBefore = descriptorsOn(name);
    QCOMPARE(link.open(name, 57600), SerialResult::NotSerialPort);
    QCOMPARE(link.lastOpenResult(), SerialResult::NotSerialPort);
    QVERIFY(!backend.isOpen());
    QCOMPARE(descriptorsOn(name), descriptorsBefore);
}

void SerialPtyTest::farEndClosedDuringReadIsDisconnected()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(link.open(pty.portName(), 57600), SerialResult::Ok);
    QVERIFY(pty.sendFromReceiver("ab"));
    // The receiver goes away while the link waits for the rest of a reply.
    bool readerTookFirstBytes = false;
    std::thread unplug([&pty, &readerTookFirstBytes] {
        readerTookFirstBytes = pty.waitUntilReceiverBytesTaken();
        pty.closeMaster();
    });
    unsigned char buffer[10] = {};
    QElapsedTimer timer;
    timer.start();
    const SerialResult result = link.read(buffer, 10);
    unplug.join();
    QVERIFY2(readerTookFirstBytes, "the read never took the bytes already sent");
    QCOMPARE(result, SerialResult::Disconnected);
    // Told at once, not after the read's time-outs.
    QVERIFY2(timer.elapsed() < 1500, "the hang-up was not noticed before the time-out");
    QVERIFY(link.wasDisconnected());
    QCOMPARE(link.write(buffer, 1), SerialResult::Disconnected);
    QCOMPARE(link.discardInput(), SerialResult::Disconnected);
}

void SerialPtyTest::pseudoTerminalIsASerialPort()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(backend.checkPortName(pty.portName()), PortNameStatus::SerialPort);
    QCOMPARE(link.checkPortName(pty.portName()), PortNameStatus::SerialPort);
    // Looked at without an open.
    QCOMPARE(pty.descriptorsOfLayer(), 0);
}

void SerialPtyTest::onlyAPseudoTerminalIsOne_data()
{
    QTest::addColumn<QString>("name");   // empty: the test's pseudo-terminal
    QTest::addColumn<bool>("pseudoTerminal");
    QTest::newRow("pseudo-terminal") << QString() << true;
    QTest::newRow("missing") << QStringLiteral("/dev/pts/no-such-terminal") << false;
    QTest::newRow("not a terminal") << QStringLiteral("/dev/null") << false;
    QTest::newRow("controlling terminal") << QStringLiteral("/dev/tty") << false;
    QTest::newRow("master end") << QStringLiteral("/dev/ptmx") << false;
    if (QFile::exists(QStringLiteral("/dev/ttyS0")))
        QTest::newRow("serial device") << QStringLiteral("/dev/ttyS0") << false;
}

// Told by the device, whatever its name: only the slave end of a pseudo-terminal is one.
void SerialPtyTest::onlyAPseudoTerminalIsOne()
{
    QFETCH(QString, name);
    QFETCH(bool, pseudoTerminal);
#ifdef Q_OS_LINUX
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QCOMPARE(backend.isPseudoTerminal(name.isEmpty() ? pty.portName() : name), pseudoTerminal);
    QCOMPARE(pty.descriptorsOfLayer(), 0);
#else
    Q_UNUSED(name);
    Q_UNUSED(pseudoTerminal);
    QSKIP("Only Linux lists its tty drivers");
#endif
}

QTEST_GUILESS_MAIN(SerialPtyTest)
#include "tst_serialpty.moc"
