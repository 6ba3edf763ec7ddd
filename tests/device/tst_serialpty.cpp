#include "device/qserialbackend.h"
#include "device/queryprotocol.h"
#include "device/serialport.h"
#include "device/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <termios.h>
#include <unistd.h>

namespace {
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

    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    // Descriptors of this process open on the slave, besides the test's own.
    int descriptorsOfLayer() const
    {
        int count = 0;
        const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + entry) == QString::fromLocal8Bit(path))
                ++count;
        }
        return count - 1;
    }

    QByteArray path;

private:
    int master = -1;
    int slave = -1;
};

bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && cfgetospeed(&a) == cfgetospeed(&b) && cfgetispeed(&a) == cfgetispeed(&b);
}
} // namespace

// The serial layer and its QSerialPort backend on a real pseudo-terminal.
class SerialPtyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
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
    void queriesVersionsOverPseudoTerminal();

private:
    WaitFunction previousWait;
    QList<int> waits;
};

void SerialPtyTest::initTestCase()
{
    previousWait = setWaitFunction([this](int milliseconds) { waits << milliseconds; });
}

void SerialPtyTest::cleanupTestCase()
{
    setWaitFunction(std::move(previousWait));
}

void SerialPtyTest::cleanup()
{
    serialClose();
    waits.clear();
}

void SerialPtyTest::appliesSettingsAndHandsThemBack()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(pty.applyOddSettings());
    const termios before = pty.settings();

    QVERIFY(serialOpen(pty.path, 57600));
    const termios active = pty.settings();
    QCOMPARE(cfgetospeed(&active), speed_t(B57600));
    QCOMPARE(cfgetispeed(&active), speed_t(B57600));
    QCOMPARE(active.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(active.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(active.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    QCOMPARE(active.c_lflag & (ICANON | ECHO), tcflag_t(0));

    serialClose();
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

    QVERIFY(serialOpen(first.path, 57600));
    QCOMPARE(first.descriptorsOfLayer(), 1);
    QVERIFY(serialOpen(second.path, 38400));
    QCOMPARE(first.descriptorsOfLayer(), 0);
    QVERIFY(sameSettings(first.settings(), firstBefore));
    QCOMPARE(second.descriptorsOfLayer(), 1);
    const termios secondActive = second.settings();
    QCOMPARE(cfgetospeed(&secondActive), speed_t(B38400));

    // What close hands back now is the second port's own earlier state.
    serialClose();
    QVERIFY(sameSettings(second.settings(), secondBefore));
    QCOMPARE(second.descriptorsOfLayer(), 0);
}

void SerialPtyTest::changesRate()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(serialOpen(pty.path, 38400));
    QVERIFY(serialSetBaud(38400));
    QVERIFY(waits.isEmpty());
    QVERIFY(serialSetBaud(230400));
    termios active = pty.settings();
    QCOMPARE(cfgetospeed(&active), speed_t(B230400));
    QCOMPARE(waits, QList<int>{1});
    QVERIFY(serialSetBaud(57600));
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
    QVERIFY(serialOpen(pty.path, 57600));
    QVERIFY(pty.sendFromReceiver("ok"));
    unsigned char buffer[2] = {};
    int received = 0;
    QCOMPARE(serialRead(buffer, 2, &received), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), received), QByteArray("ok"));
}

void SerialPtyTest::readsAndWrites()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(serialOpen(pty.path, 57600));

    const QByteArray request = QByteArray::fromHex("A0A20002B50000B5B0B3");
    int sent = 0;
    QCOMPARE(serialWrite(reinterpret_cast<const unsigned char *>(request.constData()), int(request.size()), &sent), 1);
    QCOMPARE(sent, request.size());
    QCOMPARE(pty.receivedByReceiver(int(request.size())).toHex(), request.toHex());

    // Binary bytes pass untouched: no CR/LF mapping, no flow-control characters taken out.
    const QByteArray answer = QByteArray::fromHex("0D0A11130003FF7F");
    QVERIFY(pty.sendFromReceiver(answer));
    unsigned char buffer[8] = {};
    int received = 0;
    QCOMPARE(serialRead(buffer, 8, &received), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), received).toHex(), answer.toHex());
}

void SerialPtyTest::readReturnsShortAfterGap()
{
    // The one case with the layer's real limits: about two seconds of silence end the read.
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QVERIFY(serialOpen(pty.path, 57600));
    QVERIFY(pty.sendFromReceiver("abc"));
    unsigned char buffer[10] = {};
    int received = 0;
    QCOMPARE(serialRead(buffer, 10, &received), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), received), QByteArray("abc"));
}

void SerialPtyTest::missingDeviceDoesNotOpen()
{
    QVERIFY(!serialOpen("/dev/pts/no-such-terminal", 57600));
    unsigned char buffer[1] = {};
    int count = -1;
    QCOMPARE(serialRead(buffer, 1, &count), 0);
    QCOMPARE(serialWrite(buffer, 1, &count), 0);
    QVERIFY(!serialSetBaud(57600));
}

void SerialPtyTest::backendTakesBufferedBytesFirst()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend backend;
    QVERIFY(backend.open(QString::fromLocal8Bit(pty.path)));
    QVERIFY(backend.configure(57600));
    QVERIFY(pty.sendFromReceiver("12345"));
    char buffer[5] = {};
    QCOMPARE(backend.read(buffer, 3, 200, 2000), qint64(3));
    QCOMPARE(QByteArray(buffer, 3), QByteArray("123"));
    // The rest sits in the port's buffer already; no new byte will come.
    QCOMPARE(backend.read(buffer, 5, 50, 2000), qint64(2));
    QCOMPARE(QByteArray(buffer, 2), QByteArray("45"));
    backend.close();
}

void SerialPtyTest::backendGapLimitStartsWithFirstByte()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend backend;
    QVERIFY(backend.open(QString::fromLocal8Bit(pty.path)));
    QVERIFY(backend.configure(57600));
    QVERIFY(pty.sendFromReceiver("xyz"));
    char buffer[10] = {};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(backend.read(buffer, 10, 50, 60000), qint64(3));
    // Ended by the gap, far from the total limit.
    QVERIFY2(timer.elapsed() < 30000, "the gap limit did not end the read");
    backend.close();
}

void SerialPtyTest::backendWaitsTotalLimitWhenNothingArrives()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend backend;
    QVERIFY(backend.open(QString::fromLocal8Bit(pty.path)));
    QVERIFY(backend.configure(57600));
    char buffer[4] = {};
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(backend.read(buffer, 4, 10, 150), qint64(0));
    // Before the first byte only the total limit counts, not the much shorter gap.
    QVERIFY(timer.elapsed() >= 150);
    backend.close();
}

void SerialPtyTest::backendSurvivesRefusedLineRequests()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend backend;
    QVERIFY(backend.open(QString::fromLocal8Bit(pty.path)));
    QVERIFY(backend.configure(57600));
    // A pseudo-terminal has no modem lines; the requests fail and the port goes on working.
    QVERIFY(!backend.setDataTerminalReady(true));
    QVERIFY(!backend.setRequestToSend(true));
    QVERIFY(backend.purge());
    QCOMPARE(backend.write("ping", 4), qint64(4));
    QCOMPARE(pty.receivedByReceiver(4), QByteArray("ping"));
    QVERIFY(pty.sendFromReceiver("pong"));
    char buffer[4] = {};
    QCOMPARE(backend.read(buffer, 4, 200, 2000), qint64(4));
    QCOMPARE(QByteArray(buffer, 4), QByteArray("pong"));
    backend.close();
    QVERIFY(!backend.isOpen());
}

void SerialPtyTest::backendReportsHangUp()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    QSerialBackend backend;
    QVERIFY(backend.open(QString::fromLocal8Bit(pty.path)));
    QVERIFY(backend.configure(57600));
    pty.closeMaster();
    char buffer[4] = {};
    QCOMPARE(backend.read(buffer, 4, 50, 500), qint64(-1));
    backend.close();
}

void SerialPtyTest::queriesVersionsOverPseudoTerminal()
{
    PseudoTerminal pty;
    QVERIFY(pty.isValid());
    const QByteArray switchOffReply = QByteArray::fromHex("A0A20002" "0BA6" "00B1" "B0B3");
    const QByteArray softwareReply = QByteArray::fromHex("A0A20006" "0631" "2E30" "3200" "00C7" "B0B3");
    const QByteArray databaseReply = QByteArray::fromHex("A0A20004" "0744" "4200" "008D" "B0B3");
    QList<QByteArray> requests;
    std::thread receiver([&] {
        const int requestSizes[] = {16, 10, 10};
        const QByteArray replies[] = {switchOffReply, softwareReply, databaseReply};
        for (int i = 0; i < 3; ++i) {
            requests << pty.receivedByReceiver(requestSizes[i]);
            pty.sendFromReceiver(replies[i]);
        }
    });
    char software[kVersionReplySize] = {};
    char database[kVersionReplySize] = {};
    const int result = queryVersions(QString::fromLocal8Bit(pty.path), software, database);
    receiver.join();

    QCOMPARE(result, 0);
    QCOMPARE(QByteArray(software), QByteArray("1.02"));
    QCOMPARE(QByteArray(database), QByteArray("DB"));
    QCOMPARE(requests, QList<QByteArray>({QByteArray::fromHex("A0A20008A60200000000000000A8B0B3"),
                                          QByteArray::fromHex("A0A20002B50000B5B0B3"),
                                          QByteArray::fromHex("A0A20002B60000B6B0B3")}));
    QCOMPARE(waits, QList<int>{500});
    QCOMPARE(pty.descriptorsOfLayer(), 0);
}

QTEST_GUILESS_MAIN(SerialPtyTest)
#include "tst_serialpty.moc"
