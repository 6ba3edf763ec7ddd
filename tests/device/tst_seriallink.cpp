/*
 * Runs the serial link against a scripted backend, so no hardware is needed. A typical test sets
 * what the backend should do, calls the link, and compares both the result and the exact list of
 * recorded calls, which makes an extra, missing or reordered call a failure. Pauses are recorded
 * in the same list as "wait N", so their place between line changes is checked too. Many tests
 * clear the list after opening, to leave out the calls that opening makes. The last two tests go
 * straight to waitUnlessStopped and let it sleep for real.
 */
#include "device/seriallink.h"
#include "scriptedserialbackend.h"
#include "tracecapture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <optional>

// The three enums travel through QVariant in the test tables, which needs them declared as
// metatypes.
Q_DECLARE_METATYPE(SerialResult)
Q_DECLARE_METATYPE(PortNameStatus)
Q_DECLARE_METATYPE(BackendFailure)

// The serial link over a scripted backend: which calls reach the port, with which limits,
// and which waits the link makes.
class SerialLinkTest : public QObject
{
    Q_OBJECT

private slots:
    // The class has no fields: each test builds its own backend and link, so the order of the
    // slots carries no state from one to the next.
    void openConfiguresAndPurges();
    void failedOpenLeavesNoPort_data();
    void failedOpenLeavesNoPort();
    void portNames_data();
    void portNames();
    void secondOpenClosesFirst();
    void destroyedLinkHandsBackOpenPort();
    void closeWithoutPortDoesNothing();
    void setRate_data();
    void setRate();
    void failedRateChangeIsNotRemembered();
    void readLimits_data();
    void readLimits();
    void writeResults_data();
    void writeResults();
    void operationsWithoutPortFail();
    void lineSequences_data();
    void lineSequences();
    void waitsGoThroughWaitFunction_data();
    void waitsGoThroughWaitFunction();
    void emptyWaitFunctionSleeps();
    void twoLinksAreIndependent();
    void portHeldElsewhereIsInUse();
    void openRefusalKeepsTheSystemsReason_data();
    void openRefusalKeepsTheSystemsReason();
    void otherThanSerialPortIsNotOpened_data();
    void otherThanSerialPortIsNotOpened();
    void discardInputReadsUntilQuiet_data();
    void discardInputReadsUntilQuiet();
    void discardInputWithoutPort();
    void vanishedDeviceIsDisconnected_data();
    void vanishedDeviceIsDisconnected();
    void disconnectionIsRememberedUntilCleared();
    void portGoneBetweenOpensIsADisconnection_data();
    void portGoneBetweenOpensIsADisconnection();
    void portNameCheckIsTheBackends_data();
    void portNameCheckIsTheBackends();
    void stoppableReads_data();
    void stoppableReads();
    void stoppedLinkSendsAndWaitsNoMore_data();
    void stoppedLinkSendsAndWaitsNoMore();
    void stopInsideAWait_data();
    void stopInsideAWait();
    void realPauseTakesInWhatCameBefore_data();
    void realPauseTakesInWhatCameBefore();
    void realSleepingStopsBetweenSlices_data();
    void realSleepingStopsBetweenSlices();
};

// The compared list fixes the order: the settings are applied to an open port, and the purge comes
// after them.
void SerialLinkTest::openConfiguresAndPurges()
{
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    QCOMPARE(port.line.calls, QStringList({"open ttyUSB0", "configure 57600", "purge"}));
    // The backend and the link are asked separately, so a link that only believes the port is open
    // or closed is caught.
    QVERIFY(port.line.isOpen());
    QVERIFY(port.link.isOpen());
    port.link.close();
    QCOMPARE(port.line.calls.last(), QStringLiteral("close"));
    QVERIFY(!port.line.isOpen());
    QVERIFY(!port.link.isOpen());
}

// One step fails in each row, and the steps after it must not be reached. "close" is expected only
// where the open itself succeeded: the absent device leaves nothing to hand back.
void SerialLinkTest::failedOpenLeavesNoPort_data()
{
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<bool>("configureSucceeds");
    QTest::addColumn<bool>("purgeSucceeds");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("device absent") << false << true << true << QStringList({"open ttyUSB0"});
    QTest::newRow("settings refused")
        << true << false << true << QStringList({"open ttyUSB0", "configure 57600", "close"});
    QTest::newRow("purge refused")
        << true << true << false
        << QStringList({"open ttyUSB0", "configure 57600", "purge", "close"});
}

// Whichever step fails, the caller gets the same CannotOpen and a link that holds no port.
void SerialLinkTest::failedOpenLeavesNoPort()
{
    QFETCH(bool, openSucceeds);
    QFETCH(bool, configureSucceeds);
    QFETCH(bool, purgeSucceeds);
    QFETCH(QStringList, expectedCalls);

    ScriptedSerialLink port;
    port.line.openSucceeds = openSucceeds;
    port.line.configureSucceeds = configureSucceeds;
    port.line.purgeSucceeds = purgeSucceeds;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::CannotOpen);
    QCOMPARE(port.line.calls, expectedCalls);
    QVERIFY(!port.link.isOpen());

    // No port is held: the link neither reads nor closes again.
    unsigned char byte = 0;
    // Starts at -1 so that the 0 checked below can only have been stored by the link.
    int received = -1;
    QCOMPARE(port.link.read(&byte, 1, &received), SerialResult::NotOpen);
    QCOMPARE(received, 0);
    port.link.close();
    QCOMPARE(port.line.calls, expectedCalls);
}

void SerialLinkTest::portNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<SerialResult>("expectedResult");
    QTest::addColumn<QStringList>("expectedCalls");

    // The prefix is 18 characters long, so 237 times "x" brings the name to exactly 255 bytes.
    const QString longest =
        QStringLiteral("/dev/serial/by-id/") + QString(255 - 18, QLatin1Char('x'));
    const QString tooLong = longest + QLatin1Char('x');
    const QString byId = QStringLiteral(
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0");
    // An empty name is refused by the link itself; the backend is not called.
    QTest::newRow("empty") << QString() << SerialResult::CannotOpen << QStringList();
    QTest::newRow("255 bytes, whole")
        << longest << SerialResult::Ok
        << QStringList({"open " + longest, "configure 57600", "purge"});
    // One byte over the limit is refused before the backend sees it. A shortened name would be a
    // different name and might lead to another device.
    QTest::newRow("256 bytes refused, not shortened")
        << tooLong << SerialResult::CannotOpen << QStringList();
    QTest::newRow("device path past the old 39 characters")
        << byId << SerialResult::Ok << QStringList({"open " + byId, "configure 57600", "purge"});
    // Counted in the file system's encoding: 128 two-byte characters are 256 bytes.
    QTest::newRow("multibyte name over the limit")
        << QString(128, QChar(0x00E9)) << SerialResult::CannotOpen << QStringList();
}

void SerialLinkTest::portNames()
{
    QFETCH(QString, name);
    QFETCH(SerialResult, expectedResult);
    QFETCH(QStringList, expectedCalls);

    // The multibyte row counts on two bytes for this character. In a one-byte encoding its 128
    // characters would be 128 bytes, within the limit, and the expected refusal would be wrong.
    // The check runs for each row, so the whole table is skipped there.
    if (QFile::encodeName(QString(QChar(0x00E9))).size() != 2)
        QSKIP("the file system's encoding here is not UTF-8");
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(name, 57600), expectedResult);
    QCOMPARE(port.line.calls, expectedCalls);
    QCOMPARE(port.link.isOpen(), expectedResult == SerialResult::Ok);
}

// Opening while a port is held closes that port first; the caller need not do it. The "close"
// stands before the second "open" in the list, so the two ports are not held at once.
void SerialLinkTest::secondOpenClosesFirst()
{
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB1"), 38400), SerialResult::Ok);
    QCOMPARE(port.line.calls, QStringList({"open ttyUSB0", "configure 57600", "purge", "close",
                                           "open ttyUSB1", "configure 38400", "purge"}));
    // The rate in force is the second port's.
    port.line.calls.clear();
    // Had the link kept 57600 from the first port, this would cause a wait and a rate change
    // instead of an empty list.
    QCOMPARE(port.link.setRate(38400), SerialResult::Ok);
    QVERIFY(port.line.calls.isEmpty());
    port.link.close();
    QCOMPARE(port.line.calls, QStringList({"close"}));
}

void SerialLinkTest::destroyedLinkHandsBackOpenPort()
{
    // Declared outside the inner block, so it outlives the link and can be asked afterwards what
    // the link's destructor did.
    ScriptedSerialBackend backend;
    {
        SerialLink link(backend, backend.waitRecorder());
        QCOMPARE(link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    }
    QCOMPARE(backend.calls.last(), QStringLiteral("close"));
    QVERIFY(!backend.isOpen());
}

// Three closes surround one open, and one "close" reaches the backend: the close before the open
// and the repeated one after it do nothing.
void SerialLinkTest::closeWithoutPortDoesNothing()
{
    ScriptedSerialLink port;
    port.link.close();
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.link.close();
    port.link.close();
    QCOMPARE(port.line.calls.count(QStringLiteral("close")), 1);
}

// The rate in force is 57600 from the open. Asking for it again costs neither a pause nor a call,
// while another rate is set after a pause of 1 ms.
void SerialLinkTest::setRate_data()
{
    QTest::addColumn<qint32>("rate");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<SerialResult>("expected");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("rate already in force") << 57600 << true << SerialResult::Ok << QStringList();
    QTest::newRow("new rate") << 230400 << true << SerialResult::Ok
                              << QStringList({"wait 1", "setBaudRate 230400"});
    QTest::newRow("new rate refused")
        << 230400 << false << SerialResult::Failed << QStringList({"wait 1", "setBaudRate 230400"});
}

void SerialLinkTest::setRate()
{
    QFETCH(qint32, rate);
    QFETCH(bool, succeeds);
    QFETCH(SerialResult, expected);
    QFETCH(QStringList, expectedCalls);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    // Drops the open, configure and purge entries, so the expected lists hold only what setRate
    // does.
    port.line.calls.clear();
    port.line.setBaudRateSucceeds = succeeds;
    QCOMPARE(port.link.setRate(rate), expected);
    QCOMPARE(port.line.calls, expectedCalls);
}

// The link may take over a new rate only once the port has accepted it. If the refused 230400 were
// remembered, the second request would look like the rate in force and return Ok without touching
// the port.
void SerialLinkTest::failedRateChangeIsNotRemembered()
{
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.setBaudRateSucceeds = false;
    QCOMPARE(port.link.setRate(230400), SerialResult::Failed);
    port.line.setBaudRateSucceeds = true;
    port.line.calls.clear();
    QCOMPARE(port.link.setRate(230400), SerialResult::Ok);
    QCOMPARE(port.line.calls, QStringList({"wait 1", "setBaudRate 230400"}));
}

// A recorded read gives the count and two limits in milliseconds. The first stays at 2000; the
// second is 2000 plus 4 for each byte asked for, so 4 bytes give 2016 and 100 bytes give 2400.
void SerialLinkTest::readLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<QString>("expectedCall");
    QTest::addColumn<SerialResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedBytes");
    QTest::addColumn<bool>("readFails");

    QTest::newRow("nothing arrives")
        << 4 << QByteArray() << "read 4 2000 2016" << SerialResult::Short << QByteArray() << false;
    QTest::newRow("ten of a hundred") << 100 << QByteArray(10, 'x') << "read 100 2000 2400"
                                      << SerialResult::Short << QByteArray(10, 'x') << false;
    // The length is passed along because the bytes include a zero, at which a plain C string would
    // end.
    QTest::newRow("all arrive") << 4 << QByteArray("\xA0\xA2\x00\x06", 4) << "read 4 2000 2016"
                                << SerialResult::Ok << QByteArray("\xA0\xA2\x00\x06", 4) << false;
    // A request for nothing still reaches the backend, with the bare 2000 ms, and is Ok because
    // none of its zero bytes is lacking. The waiting "x" is not taken.
    QTest::newRow("zero bytes") << 0 << QByteArray("x") << "read 0 2000 2000" << SerialResult::Ok
                                << QByteArray() << false;
    // 4 times 1000000000 plus 2000 is 4000002000, more than an int holds, so the limit stops at
    // 2147483647 instead of wrapping round.
    QTest::newRow("total limit saturates")
        << 1000000000 << QByteArray() << "read 1000000000 2000 2147483647" << SerialResult::Short
        << QByteArray() << false;
    // Bytes are waiting, but a failed read reports none of them: the count is 0, not the 3 that
    // were there.
    QTest::newRow("read fails") << 3 << QByteArray("abc") << "read 3 2000 2012"
                                << SerialResult::Failed << QByteArray() << true;
}

void SerialLinkTest::readLimits()
{
    QFETCH(int, count);
    QFETCH(QByteArray, arriving);
    QFETCH(QString, expectedCall);
    QFETCH(SerialResult, expectedResult);
    QFETCH(QByteArray, expectedBytes);
    QFETCH(bool, readFails);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.calls.clear();
    port.line.pendingInput = arriving;
    if (readFails)
        port.line.failingRead = 1;
    // The huge row only checks the limit handed down; nothing arrives, so nothing is stored.
    QByteArray buffer(qBound(1, count, 4096), '\0');
    int received = -1;
    QCOMPARE(port.link.read(reinterpret_cast<unsigned char *>(buffer.data()), count, &received),
             expectedResult);
    QCOMPARE(port.line.calls, QStringList({expectedCall}));
    QCOMPARE(received, expectedBytes.size());
    // Only the part the link says it has filled is compared; the rest of the buffer is padding.
    QCOMPARE(buffer.left(received), expectedBytes);
}

// A limit of -1 lets the backend take everything. With a limit of 2, two of the five bytes go out
// and the result is Short, which keeps a partial write apart from a failed one.
void SerialLinkTest::writeResults_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<SerialResult>("expectedResult");
    QTest::addColumn<int>("expectedSent");

    QTest::newRow("all written") << false << qint64(-1) << SerialResult::Ok << 5;
    QTest::newRow("short write") << false << qint64(2) << SerialResult::Short << 2;
    QTest::newRow("write fails") << true << qint64(-1) << SerialResult::Failed << 0;
}

void SerialLinkTest::writeResults()
{
    QFETCH(bool, fails);
    QFETCH(qint64, limit);
    QFETCH(SerialResult, expectedResult);
    QFETCH(int, expectedSent);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.writeFails = fails;
    port.line.writeLimit = limit;
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    QCOMPARE(port.link.write(bytes, 5), expectedResult);
    // Compares what reached the port: the first expectedSent bytes in order, so 01 02 for the
    // short write and nothing for the failed one.
    QCOMPARE(port.line.written, QByteArray("\x01\x02\x03\x04\x05", 5).left(expectedSent));
}

void SerialLinkTest::operationsWithoutPortFail()
{
    ScriptedSerialLink port;
    // A port opened and closed leaves no rate behind that would make a change look done.
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.link.close();
    port.line.calls.clear();

    unsigned char buffer[4] = {};
    int count = -1;
    QCOMPARE(port.link.read(buffer, 4, &count), SerialResult::NotOpen);
    QCOMPARE(count, 0);
    QCOMPARE(port.link.write(buffer, 4), SerialResult::NotOpen);
    // 57600 was the rate before the close. The missing port has to be noticed before the rates are
    // compared, or this would return Ok.
    QCOMPARE(port.link.setRate(57600), SerialResult::NotOpen);
    QCOMPARE(port.link.setRate(38400), SerialResult::NotOpen);
    // The line sequences keep their pacing.
    port.link.restartIntoFirmware();
    port.link.restartIntoBootLoader();
    // The first two waits belong to the restart into the firmware, the last two to the boot
    // loader. No "dtr" or "rts" appears without a port, and the refused rate changes leave no
    // "wait 1".
    QCOMPARE(port.line.calls, QStringList({"wait 400", "wait 500", "wait 1000", "wait 1000"}));
}

// The sequences differ in the level of DTR when RTS goes to 1: it is 0 for the firmware and 1 for
// the boot loader. The lists fix the order of the line changes and the pause after each stage.
void SerialLinkTest::lineSequences_data()
{
    QTest::addColumn<bool>("bootMode");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("restart into firmware")
        << false << QStringList({"dtr 0", "rts 0", "wait 400", "rts 1", "wait 500"});
    QTest::newRow("restart into boot loader")
        << true << QStringList({"dtr 1", "wait 1000", "rts 1", "wait 1000"});
}

void SerialLinkTest::lineSequences()
{
    QFETCH(bool, bootMode);
    QFETCH(QStringList, expectedCalls);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.calls.clear();
    if (bootMode)
        port.link.restartIntoBootLoader();
    else
        port.link.restartIntoFirmware();
    QCOMPARE(port.line.calls, expectedCalls);
}

// Only a positive time reaches the wait function; zero and negative times are dropped by the link,
// so a wait function need not handle them.
void SerialLinkTest::waitsGoThroughWaitFunction_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QList<int>>("expectedWaits");

    QTest::newRow("positive") << 250 << QList<int>{250};
    QTest::newRow("zero") << 0 << QList<int>{};
    QTest::newRow("negative") << -5 << QList<int>{};
}

void SerialLinkTest::waitsGoThroughWaitFunction()
{
    QFETCH(int, milliseconds);
    QFETCH(QList<int>, expectedWaits);

    ScriptedSerialBackend backend;
    QList<int> waits;
    // The function holds a reference to the list, which is declared before the link and so
    // outlives it.
    SerialLink link(backend, [&waits](int ms) { waits << ms; });
    link.wait(milliseconds);
    QCOMPARE(waits, expectedWaits);
    // A pause has nothing to do with the port: it works with none open and makes no backend call.
    QVERIFY(backend.calls.isEmpty());
}

void SerialLinkTest::emptyWaitFunctionSleeps()
{
    ScriptedSerialBackend backend;
    SerialLink link(backend, WaitFunction());
    QElapsedTimer timer;
    timer.start();
    link.wait(30);
    // Only the lower bound is checked, since a real sleep may last longer on a busy machine.
    QVERIFY(timer.elapsed() >= 30);
}

void SerialLinkTest::twoLinksAreIndependent()
{
    ScriptedSerialLink first;
    ScriptedSerialLink second;
    QCOMPARE(first.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    QCOMPARE(second.link.open(QStringLiteral("ttyUSB1"), 38400), SerialResult::Ok);
    // Opening the second port left the first one open.
    QVERIFY(first.link.isOpen() && first.line.isOpen());

    // Different text on each line shows whose input a read returns.
    first.line.pendingInput = "one";
    second.line.pendingInput = "two";
    unsigned char buffer[3] = {};
    QCOMPARE(first.link.read(buffer, 3), SerialResult::Ok);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 3), QByteArray("one"));
    const unsigned char request[] = {0xA0, 0xA2};
    QCOMPARE(second.link.write(request, 2), SerialResult::Ok);

    // Each link remembers its own rate and makes its own waits.
    QCOMPARE(first.link.setRate(38400), SerialResult::Ok);
    // The second port was opened at 38400, so this is already its rate and adds nothing to its
    // list. The same request on the first link, opened at 57600, adds "wait 1" and "setBaudRate
    // 38400".
    QCOMPARE(second.link.setRate(38400), SerialResult::Ok);
    second.link.restartIntoBootLoader();

    first.link.close();
    // Closing one link must leave the other able to read, which the next lines show.
    QVERIFY(second.link.isOpen());
    QCOMPARE(second.link.read(buffer, 3), SerialResult::Ok);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 3), QByteArray("two"));
    QCOMPARE(first.line.calls,
             QStringList({"open ttyUSB0", "configure 57600", "purge", "read 3 2000 2012", "wait 1",
                          "setBaudRate 38400", "close"}));
    QCOMPARE(second.line.calls,
             QStringList({"open ttyUSB1", "configure 38400", "purge", "write A0 A2", "dtr 1",
                          "wait 1000", "rts 1", "wait 1000", "read 3 2000 2012"}));
    // The request written through the second link must not turn up on the first port.
    QVERIFY(first.line.written.isEmpty());
}

void SerialLinkTest::portHeldElsewhereIsInUse()
{
    ScriptedSerialLink port;
    // Before the first attempt to open there is no outcome to tell, and the answer is NotOpen.
    QCOMPARE(port.link.lastOpenResult(), SerialResult::NotOpen);
    port.line.heldElsewhere = true;
    TraceCapture trace;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::InUse);
    QVERIFY(!port.link.isOpen());
    // No "close" follows, because the refused open gave the link nothing to hand back.
    QCOMPARE(port.line.calls, QStringList({"open ttyUSB0"}));
    QCOMPARE(trace.lines(), QStringList({"port ttyUSB0 is in use by another program"}));
    // The name goes into the text just as given, here with its path, while the trace above shows
    // the bare name passed to open.
    QCOMPARE(portInUseText(QStringLiteral("/dev/ttyUSB3")),
             QStringLiteral("port /dev/ttyUSB3 is in use by another program"));
    // Kept for callers whose own result only says that the port did not open.
    QCOMPARE(port.link.lastOpenResult(), SerialResult::InUse);

    // Any other refusal stays CannotOpen.
    port.line.heldElsewhere = false;
    port.line.openSucceeds = false;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::CannotOpen);
    QCOMPARE(port.link.lastOpenResult(), SerialResult::CannotOpen);
    port.line.openSucceeds = true;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    // Each attempt replaces the stored result, so a success leaves no trace of the earlier
    // refusals.
    QCOMPARE(port.link.lastOpenResult(), SerialResult::Ok);
}

// The backend's reason for a refused open reaches the caller as a result of its own, and the
// trace says it in words.
void SerialLinkTest::openRefusalKeepsTheSystemsReason_data()
{
    QTest::addColumn<BackendFailure>("refusal");
    QTest::addColumn<SerialResult>("result");
    QTest::addColumn<QStringList>("trace");
    QTest::newRow("in use") << BackendFailure::InUse << SerialResult::InUse
                            << QStringList{"port ttyUSB0 is in use by another program"};
    QTest::newRow("no permission")
        << BackendFailure::NoPermission << SerialResult::NoPermission
        << QStringList{"you may not open port ttyUSB0 (permission denied)"};
    QTest::newRow("no terminal") << BackendFailure::NotSerialPort << SerialResult::NotSerialPort
                                 << QStringList{"ttyUSB0 is not a serial port"};
    // A refusal without a reason of its own stays CannotOpen, and the link adds nothing to the
    // trace.
    QTest::newRow("any other") << BackendFailure::Other << SerialResult::CannotOpen
                               << QStringList();
}

void SerialLinkTest::openRefusalKeepsTheSystemsReason()
{
    QFETCH(BackendFailure, refusal);
    QFETCH(SerialResult, result);
    QFETCH(QStringList, trace);
    ScriptedSerialLink port;
    port.line.openSucceeds = false;
    // The open fails because of the line above; this sets only the reason the backend gives for
    // it.
    port.line.openRefusal = refusal;
    TraceCapture captured;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), result);
    QCOMPARE(port.link.lastOpenResult(), result);
    QVERIFY(!port.link.isOpen());
    QCOMPARE(captured.lines(), trace);
    // The text function and the trace have to agree. value(0) returns a default string for the row
    // with no trace line, where at(0) would be out of range.
    QCOMPARE(portOpenFailureText(result, QStringLiteral("ttyUSB0")), trace.value(0));
}

// An empty call list means that the name check alone turned the port down: the device is not even
// opened.
void SerialLinkTest::otherThanSerialPortIsNotOpened_data()
{
    QTest::addColumn<PortNameStatus>("status");
    QTest::addColumn<SerialResult>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("system console")
        << PortNameStatus::SystemConsole << SerialResult::NotSerialPort << QStringList();
    QTest::newRow("virtual terminal")
        << PortNameStatus::VirtualTerminal << SerialResult::NotSerialPort << QStringList();
    QTest::newRow("directory") << PortNameStatus::Directory << SerialResult::NotSerialPort
                               << QStringList();
    QTest::newRow("other device") << PortNameStatus::NotSerialPort << SerialResult::NotSerialPort
                                  << QStringList();
    // A name that cannot be looked at first is left to the open.
    QTest::newRow("missing") << PortNameStatus::Missing << SerialResult::CannotOpen
                             << QStringList{"open ttyUSB0"};
}

void SerialLinkTest::otherThanSerialPortIsNotOpened()
{
    QFETCH(PortNameStatus, status);
    QFETCH(SerialResult, result);
    QFETCH(QStringList, calls);
    ScriptedSerialLink port;
    port.line.nameStatus = status;
    // Except in the missing row the backend would let the open succeed, so a refusal there can
    // only come from the name check.
    port.line.openSucceeds = status != PortNameStatus::Missing;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), result);
    QCOMPARE(port.line.calls, calls);
    QVERIFY(port.line.written.isEmpty());
}

void SerialLinkTest::discardInputReadsUntilQuiet_data()
{
    QTest::addColumn<QByteArray>("waiting");
    QTest::addColumn<SerialResult>("expectedResult");
    QTest::addColumn<int>("expectedReads");
    QTest::addColumn<int>("expectedDiscarded");

    const int chunk = 4096;
    // Silence has to be seen once, so even a quiet line costs one read.
    QTest::newRow("quiet line") << QByteArray() << SerialResult::Ok << 1 << 0;
    // The first read takes the 3 bytes, and the second comes back empty and ends the loop.
    QTest::newRow("rest of a reply") << QByteArray("\x00\x05\x09", 3) << SerialResult::Ok << 2 << 3;
    // The 4106 bytes take three reads: 4096, then 10, then none.
    QTest::newRow("more than one read holds")
        << QByteArray(chunk + 10, 'x') << SerialResult::Ok << 3 << chunk + 10;
    // A line that never falls quiet does not hold the caller for more than 20 reads.
    QTest::newRow("never quiet") << QByteArray(kDiscardMaxReads * chunk + 1, 'x')
                                 << SerialResult::Short << kDiscardMaxReads
                                 << kDiscardMaxReads * chunk;
}

void SerialLinkTest::discardInputReadsUntilQuiet()
{
    QFETCH(QByteArray, waiting);
    QFETCH(SerialResult, expectedResult);
    QFETCH(int, expectedReads);
    QFETCH(int, expectedDiscarded);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.calls.clear();
    port.line.pendingInput = waiting;
    int discarded = -1;
    QCOMPARE(port.link.discardInput(&discarded), expectedResult);
    QCOMPARE(discarded, expectedDiscarded);
    // Every read waits for the quiet time at most, from its start and between two bytes.
    const QString quietRead = QStringLiteral("read 4096 %1 %1").arg(kDiscardQuietMs);
    // The list constructor repeats the same text expectedReads times, so the reads must all have
    // the same size and limits.
    QCOMPARE(port.line.calls, QStringList(expectedReads, quietRead));
    // What was not discarded is still waiting. In the row that never falls quiet this is the one
    // byte beyond kDiscardMaxReads full reads.
    QCOMPARE(port.line.pendingInput.size(), waiting.size() - expectedDiscarded);
}

void SerialLinkTest::discardInputWithoutPort()
{
    ScriptedSerialLink port;
    // Set to -1 to show that the link stores 0 even when it has no port to read from.
    int discarded = -1;
    QCOMPARE(port.link.discardInput(&discarded), SerialResult::NotOpen);
    QCOMPARE(discarded, 0);
    QVERIFY(port.line.calls.isEmpty());
}

void SerialLinkTest::vanishedDeviceIsDisconnected_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
    QTest::newRow("discard") << "discard";
}

void SerialLinkTest::vanishedDeviceIsDisconnected()
{
    QFETCH(QString, operation);
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.pendingInput = "abc";
    // Counted from 1: the first read finds the device gone, although input is waiting.
    port.line.vanishingRead = 1;
    // A write finds the device gone only once a read has met it.
    unsigned char buffer[3] = {};
    if (operation == QLatin1String("write"))
        QCOMPARE(port.link.read(buffer, 3), SerialResult::Disconnected);
    // Capturing starts after the preparing read of the write row. That read has already reported
    // the disconnection, so this row expects an empty trace.
    TraceCapture trace;
    SerialResult result = SerialResult::Ok;
    if (operation == QLatin1String("read"))
        result = port.link.read(buffer, 3);
    else if (operation == QLatin1String("write"))
        result = port.link.write(buffer, 3);
    else
        result = port.link.discardInput();
    QCOMPARE(result, SerialResult::Disconnected);
    QVERIFY(port.link.wasDisconnected());
    // Said once, when the link first meets it.
    QCOMPARE(trace.lines(), operation == QLatin1String("write")
                                ? QStringList()
                                : QStringList({"port ttyUSB0 was disconnected"}));
}

void SerialLinkTest::disconnectionIsRememberedUntilCleared()
{
    ScriptedSerialLink port;
    QVERIFY(!port.link.wasDisconnected());
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    port.line.failingRead = 1;
    unsigned char byte = 0;
    // A read that fails with the device still there is no disconnection.
    QCOMPARE(port.link.read(&byte, 1), SerialResult::Failed);
    QVERIFY(!port.link.wasDisconnected());
    // Reads are counted through the whole test: the first was the failing one above, and the
    // second finds the device gone.
    port.line.vanishingRead = 2;
    QCOMPARE(port.link.read(&byte, 1), SerialResult::Disconnected);
    port.link.close();
    // The device came back: the link still tells what ended the earlier run.
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    QVERIFY(port.link.wasDisconnected());
    // The explicit call is what resets the flag; neither the close nor the successful open before
    // it did.
    port.link.clearDisconnected();
    QVERIFY(!port.link.wasDisconnected());
}

// A failed open counts as a disconnection only if the same name was opened before and is now
// missing. The second row changes only the presence of the device, the third only the name opened
// first, and either is enough to make the answer false.
void SerialLinkTest::portGoneBetweenOpensIsADisconnection_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<PortNameStatus>("nowThere");
    QTest::addColumn<bool>("disconnected");
    QTest::newRow("same port, gone") << "ttyUSB0" << PortNameStatus::Missing << true;
    QTest::newRow("same port, still there") << "ttyUSB0" << PortNameStatus::SerialPort << false;
    QTest::newRow("never opened before") << "ttyUSB1" << PortNameStatus::Missing << false;
}

void SerialLinkTest::portGoneBetweenOpensIsADisconnection()
{
    QFETCH(QString, firstName);
    QFETCH(PortNameStatus, nowThere);
    QFETCH(bool, disconnected);
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(firstName, 57600), SerialResult::Ok);
    port.link.close();
    // Set after the first open has succeeded, so only the second attempt meets the changed port.
    port.line.openSucceeds = false;
    port.line.nameStatus = nowThere;
    // The result does not tell the cases apart; only wasDisconnected does.
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::CannotOpen);
    QCOMPARE(port.link.wasDisconnected(), disconnected);
}

void SerialLinkTest::portNameCheckIsTheBackends_data()
{
    QTest::addColumn<PortNameStatus>("status");
    QTest::newRow("serial port") << PortNameStatus::SerialPort;
    QTest::newRow("missing") << PortNameStatus::Missing;
    QTest::newRow("not a serial port") << PortNameStatus::NotSerialPort;
}

// The link passes the backend's answer on unchanged.
void SerialLinkTest::portNameCheckIsTheBackends()
{
    QFETCH(PortNameStatus, status);
    ScriptedSerialLink port;
    port.line.nameStatus = status;
    QCOMPARE(port.link.checkPortName(QStringLiteral("ttyUSB0")), status);
    // Looked at without opening it.
    QVERIFY(port.line.calls.isEmpty());
}

// Answers false for the first `after` questions, true from then on.
static StopCheck stopAfter(int after, int *asked)
{
    // The counter goes up before it is compared. With after = 3 the first three questions give 1,
    // 2 and 3 and are answered false, and the fourth gives 4 and is answered true; with 0 the
    // first answer is already true. The counter is held by pointer and must outlive the returned
    // check.
    return [after, asked] { return ++*asked > after; };
}

void SerialLinkTest::stoppableReads_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<int>("stopAfter");   // questions answered false before the stop
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<SerialResult>("expectedResult");
    QTest::addColumn<int>("expectedReceived");

    // Only the last limit is cut into slices of 20 ms; the 2000 ms limit is handed down whole each
    // time.
    const QString slice = QStringLiteral("read %1 2000 20");
    QStringList silent;
    for (int i = 0; i < 100; ++i)
        silent << slice.arg(4);
    // 2016 ms in all: 100 slices of 20 ms and a last one of 16.
    QTest::newRow("nothing arrives: the whole time-out in slices")
        << 4 << QByteArray() << 1000 << (silent + QStringList{"read 4 2000 16"})
        << SerialResult::Short << 0;
    // The bytes are complete after the first slice, and no further slice is started.
    QTest::newRow("all at once") << 4 << QByteArray("abcd") << 1000 << QStringList{slice.arg(4)}
                                 << SerialResult::Ok << 4;
    // The check is asked before the first slice too, so bytes already waiting are left alone.
    QTest::newRow("stopped before the read")
        << 4 << QByteArray("abcd") << 0 << QStringList() << SerialResult::Stopped << 0;
    QTest::newRow("stopped after three slices")
        << 4 << QByteArray() << 3 << QStringList{slice.arg(4), slice.arg(4), slice.arg(4)}
        << SerialResult::Stopped << 0;
    // The first slice brings two bytes, so the second asks only for the other two. The third
    // question stops the read, and the two bytes that came are still reported.
    QTest::newRow("part came, then the stop")
        << 4 << QByteArray("ab") << 2 << QStringList{slice.arg(4), slice.arg(2)}
        << SerialResult::Stopped << 2;
}

// With a stop check, a read runs its time-outs in slices and asks before each one.
void SerialLinkTest::stoppableReads()
{
    QFETCH(int, count);
    QFETCH(QByteArray, arriving);
    QFETCH(int, stopAfter);
    QFETCH(QStringList, expectedCalls);
    QFETCH(SerialResult, expectedResult);
    QFETCH(int, expectedReceived);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    int asked = 0;
    // The leading colons are needed: QFETCH has made a local int called stopAfter, which hides the
    // function.
    port.link.setStopCheck(::stopAfter(stopAfter, &asked));
    port.line.calls.clear();
    port.line.pendingInput = arriving;
    QByteArray buffer(count, '\0');
    int received = -1;
    QCOMPARE(port.link.read(reinterpret_cast<unsigned char *>(buffer.data()), count, &received),
             expectedResult);
    QCOMPARE(port.line.calls, expectedCalls);
    QCOMPARE(received, expectedReceived);
}

void SerialLinkTest::stoppedLinkSendsAndWaitsNoMore_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("write") << 0;
    QTest::newRow("wait") << 1;
    QTest::newRow("restart into the firmware") << 2;
    QTest::newRow("restart into the boot loader") << 3;
    QTest::newRow("discard input") << 4;
}

// Once stopped, the link writes nothing, waits for nothing and leaves the lines as they are.
void SerialLinkTest::stoppedLinkSendsAndWaitsNoMore()
{
    QFETCH(int, step);
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    // Gives the discard step something it could read, so its empty call list is due to the stop
    // and not to a quiet line.
    port.line.pendingInput = QByteArray("left over");
    port.link.setStopCheck([] { return true; });
    port.line.calls.clear();
    const unsigned char request[] = {0xA0, 0xA2};
    switch (step) {
    case 0:
        QCOMPARE(port.link.write(request, 2), SerialResult::Stopped);
        break;
    case 1:
        // wait returns false when it was cut short by a stop.
        QVERIFY(!port.link.wait(1000));
        break;
    case 2:
        // The restart returns nothing, so the empty call list checked at the end is the only sign
        // that it did not run.
        port.link.restartIntoFirmware();
        break;
    case 3:
        port.link.restartIntoBootLoader();
        break;
    default:
        QCOMPARE(port.link.discardInput(), SerialResult::Stopped);
        break;
    }
    QCOMPARE(port.line.calls, QStringList());
    QVERIFY(port.line.written.isEmpty());
}

void SerialLinkTest::stopInsideAWait_data()
{
    QTest::addColumn<bool>("heldOff");
    QTest::addColumn<bool>("stoppedBefore");   // the stop came before the sequence began
    QTest::addColumn<QStringList>("calls");
    const QStringList whole{"dtr 0", "rts 0", "wait 400", "rts 1", "wait 500"};
    // The pause is recorded before the stop is raised, so "wait 400" is the last entry and RTS is
    // not set to 1 again.
    QTest::newRow("stop in the first pause")
        << false << false << QStringList{"dtr 0", "rts 0", "wait 400"};
    QTest::newRow("stop before the sequence") << false << true << QStringList();
    // The restart that ends a stopped run goes through all the same.
    QTest::newRow("held off, stop in the first pause") << true << false << whole;
    QTest::newRow("held off, stop before the sequence") << true << true << whole;
}

// A stop that comes during a pause of a restart sequence ends the sequence there, unless the
// stop is held off.
void SerialLinkTest::stopInsideAWait()
{
    QFETCH(bool, heldOff);
    QFETCH(bool, stoppedBefore);
    QFETCH(QStringList, calls);
    ScriptedSerialBackend backend;
    bool stopped = false;
    // Stands for a stop that arrives during a pause: the first wait records itself and then sets
    // the flag that the stop check reads.
    SerialLink link(backend, [&](int milliseconds) {
        backend.calls << QStringLiteral("wait %1").arg(milliseconds);
        stopped = true;
    });
    link.setStopCheck([&stopped] { return stopped; });
    QCOMPARE(link.open(QStringLiteral("ttyUSB0"), 57600), SerialResult::Ok);
    backend.calls.clear();
    // Set only after the open, so that the open runs unstopped in each row.
    stopped = stoppedBefore;
    {
        // The optional allows the hold to be made on a condition and still last until the end of
        // the block. An object declared inside the if would be gone before the restart begins.
        std::optional<SerialLink::StopHeldOff> hold;
        if (heldOff)
            hold.emplace(link);
        link.restartIntoFirmware();
    }
    QCOMPARE(backend.calls, calls);
    // Only while the hold lives.
    QVERIFY(link.stopRequested());
}

void SerialLinkTest::realPauseTakesInWhatCameBefore_data()
{
    QTest::addColumn<int>("beforeMs");   // slept for real between since's start and the pause
    QTest::addColumn<int>("mostSlicedMs");
    // The second column is 30 ms minus the time already slept, and not below zero: 30, then 5,
    // then 0.
    QTest::newRow("pause at once") << 0 << 30;
    QTest::newRow("25 ms of other work first") << 25 << 5;
    QTest::newRow("longer than the pause") << 40 << 0;
}

// A pause counted from an earlier moment sleeps only what is left of it: what the caller did
// since (drawing a progress bar, recording the trace) does not stretch the pace.
void SerialLinkTest::realPauseTakesInWhatCameBefore()
{
    QFETCH(int, beforeMs);
    QFETCH(int, mostSlicedMs);
    QElapsedTimer since;
    since.start();
    sleepMilliseconds(beforeMs);
    int sliced = 0;
    // An empty stop check does not stop the pause, so the call must report a full one. The slices
    // are added up from the callback, and the total is the time the function chose to sleep.
    QVERIFY(waitUnlessStopped(
        WaitFunction(), 30, StopCheck(), [&sliced](int slice) { sliced += slice; }, &since));
    // This is an upper bound because the sleep before may take longer than asked, which leaves
    // even less of the pause.
    QVERIFY2(sliced <= mostSlicedMs, qPrintable(QString::number(sliced)));
    // Without this a function that never slept would pass the first row. One millisecond is
    // allowed for time that passes between starting the timer and the pause.
    if (beforeMs == 0)
        QVERIFY(sliced >= 29);
}

void SerialLinkTest::realSleepingStopsBetweenSlices_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<QList<int>>("slices");
    QTest::addColumn<bool>("whole");

    // The last slice is only the remainder: 50 ms are slept as 20, 20 and 10.
    QTest::newRow("not stopped") << 50 << 1000 << QList<int>{20, 20, 10} << true;
    QTest::newRow("stopped at once") << 120 << 0 << QList<int>() << false;
    // Three questions are answered false but only two slices are slept, so one of those questions
    // is not followed by a slice.
    QTest::newRow("stopped after two slices") << 1000 << 3 << QList<int>{20, 20} << false;
    // A pause of zero counts as completed, not as stopped.
    QTest::newRow("nothing to wait") << 0 << 1000 << QList<int>() << true;
}

// Without a wait function the sleep goes in slices, each after a look at the stop check; a
// wait function (a virtual clock) gets the whole pause.
void SerialLinkTest::realSleepingStopsBetweenSlices()
{
    QFETCH(int, milliseconds);
    QFETCH(int, stopAfter);
    QFETCH(QList<int>, slices);
    QFETCH(bool, whole);

    int asked = 0;
    QList<int> slept;
    // The empty wait function selects real sleeping. The result is true if the whole pause was run
    // and false if a stop ended it.
    const bool ended =
        waitUnlessStopped(WaitFunction(), milliseconds, ::stopAfter(stopAfter, &asked),
                          [&slept](int slice) { slept << slice; });
    QCOMPARE(slept, slices);
    QCOMPARE(ended, whole);

    // The first call has used up some of the false answers; without the reset the second would be
    // stopped too early.
    asked = 0;
    QList<int> virtualWaits;
    waitUnlessStopped([&virtualWaits](int pause) { virtualWaits << pause; }, milliseconds,
                      ::stopAfter(stopAfter, &asked),
                      [](int) { QFAIL("a virtual clock never sleeps"); });
    // A wait function gets the pause in one piece, so the row stopped after two slices still shows
    // the full 1000 ms here. Only a stop at the first question or a pause of zero keeps it from
    // being called.
    QCOMPARE(virtualWaits,
             (stopAfter == 0 || milliseconds == 0) ? QList<int>() : QList<int>{milliseconds});
}

// Provides main with a core application and no GUI, so the tests also run without a display.
QTEST_GUILESS_MAIN(SerialLinkTest)
#include "tst_seriallink.moc"
