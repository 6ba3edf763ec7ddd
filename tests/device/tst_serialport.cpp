/*
 * Checks the serial layer by running its free functions against a scripted backend and comparing
 * the backend's text log of calls with an exact expected list. Constructing a FakeSerialBackend is
 * enough to put it under the layer, so the tests build one before they call serialOpen. The
 * layer's functions take no handle: the open port and the rate in force are state shared between
 * calls, which is why the tests that still hold a port at the end close it. Comparing whole lists
 * also fails a test on an extra, missing or reordered call.
 */
#include "device/serialport.h"
#include "fakeserialbackend.h"

#include <QtTest>

// The serial layer over a scripted backend: which calls reach the port, with which limits,
// and which waits the layer makes.
class SerialPortTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in declaration order. A slot ending in _data is not a test itself:
    // it fills the table for the slot of the same name, which then runs once per row. Column names
    // and types must match the QFETCH lines there.
    void openConfiguresAndPurges();
    void failedOpenLeavesNoPort_data();
    void failedOpenLeavesNoPort();
    void secondOpenClosesFirst();
    void installingBackendHandsBackOpenPort();
    void closeWithoutPortDoesNothing();
    void setBaud_data();
    void setBaud();
    void failedRateChangeIsNotRemembered();
    void readLimits_data();
    void readLimits();
    void readFailure();
    void writeResults_data();
    void writeResults();
    void operationsWithoutPortFail();
    void lineSequences_data();
    void lineSequences();
};

void SerialPortTest::openConfiguresAndPurges()
{
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    // Opening takes three steps in a fixed order: open the device, apply the settings with the
    // rate, then purge.
    QCOMPARE(backend.calls, QStringList({"open ttyUSB0", "configure 57600", "purge"}));
    QVERIFY(backend.isOpen());
    serialClose();
    QCOMPARE(backend.calls.last(), QStringLiteral("close"));
    QVERIFY(!backend.isOpen());
}

void SerialPortTest::failedOpenLeavesNoPort_data()
{
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<bool>("configureSucceeds");
    QTest::addColumn<bool>("purgeSucceeds");
    QTest::addColumn<QStringList>("expectedCalls");

    // The expected list stops at the step that fails. When the device never opened there is
    // nothing to close, so this row has no close; the two later failures must give the opened
    // device back.
    QTest::newRow("device absent") << false << true << true << QStringList({"open ttyUSB0"});
    QTest::newRow("settings refused")
        << true << false << true << QStringList({"open ttyUSB0", "configure 57600", "close"});
    QTest::newRow("purge refused")
        << true << true << false << QStringList({"open ttyUSB0", "configure 57600", "purge", "close"});
}

void SerialPortTest::failedOpenLeavesNoPort()
{
    QFETCH(bool, openSucceeds);
    QFETCH(bool, configureSucceeds);
    QFETCH(bool, purgeSucceeds);
    QFETCH(QStringList, expectedCalls);

    FakeSerialBackend backend;
    backend.openSucceeds = openSucceeds;
    backend.configureSucceeds = configureSucceeds;
    backend.purgeSucceeds = purgeSucceeds;
    QVERIFY(!serialOpen("ttyUSB0", 57600));
    QCOMPARE(backend.calls, expectedCalls);

    // No port is held: the layer neither reads nor closes again.
    unsigned char byte = 0;
    // Starting at -1 shows that the layer itself writes the 0, even when the read fails for want
    // of a port.
    int received = -1;
    QCOMPARE(serialRead(&byte, 1, &received), 0);
    QCOMPARE(received, 0);
    serialClose();
    QCOMPARE(backend.calls, expectedCalls);
}

void SerialPortTest::secondOpenClosesFirst()
{
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    QVERIFY(serialOpen("ttyUSB1", 38400));
    QCOMPARE(backend.calls, QStringList({"open ttyUSB0", "configure 57600", "purge", "close", "open ttyUSB1",
                                         "configure 38400", "purge"}));
    // The rate in force is the second port's.
    backend.calls.clear();
    // Asking for the rate in force succeeds without touching the backend. Had the layer kept 57600
    // from the first port, this call would log a wait and a setBaudRate.
    QVERIFY(serialSetBaud(38400));
    QVERIFY(backend.calls.isEmpty());
    serialClose();
    QCOMPARE(backend.calls, QStringList({"close"}));
}

void SerialPortTest::installingBackendHandsBackOpenPort()
{
    FakeSerialBackend first;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    {
        // Constructing the second backend closes the port still open on the first one. The layer
        // then holds no port, so the read below fails without reaching the new backend.
        FakeSerialBackend second;
        QCOMPARE(first.calls.last(), QStringLiteral("close"));
        QVERIFY(!first.isOpen());
        unsigned char byte = 0;
        int received = 0;
        QCOMPARE(serialRead(&byte, 1, &received), 0);
        QVERIFY(second.calls.isEmpty());
    }
}

void SerialPortTest::closeWithoutPortDoesNothing()
{
    FakeSerialBackend backend;
    serialClose();
    QVERIFY(serialOpen("ttyUSB0", 57600));
    serialClose();
    serialClose();
    // Of the three closes, the first comes before any open and the last after the port is gone, so
    // just the middle one is logged.
    QCOMPARE(backend.calls.count(QStringLiteral("close")), 1);
}

void SerialPortTest::setBaud_data()
{
    QTest::addColumn<qint32>("rate");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("rate already in force") << 57600 << true << true << QStringList();
    // A real change waits before the new rate is set, and the wait is made even if the backend
    // then refuses the rate.
    QTest::newRow("new rate") << 230400 << true << true << QStringList({"wait 1", "setBaudRate 230400"});
    QTest::newRow("new rate refused") << 230400 << false << false << QStringList({"wait 1", "setBaudRate 230400"});
}

void SerialPortTest::setBaud()
{
    QFETCH(qint32, rate);
    QFETCH(bool, succeeds);
    QFETCH(bool, expected);
    QFETCH(QStringList, expectedCalls);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    // Drops the three calls made by opening, leaving just those of the rate change to compare.
    backend.calls.clear();
    backend.setBaudRateSucceeds = succeeds;
    QCOMPARE(serialSetBaud(rate), expected);
    QCOMPARE(backend.calls, expectedCalls);
    serialClose();
}

void SerialPortTest::failedRateChangeIsNotRemembered()
{
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    backend.setBaudRateSucceeds = false;
    QVERIFY(!serialSetBaud(230400));
    backend.setBaudRateSucceeds = true;
    backend.calls.clear();
    // Had the refused 230400 been stored, this retry would count as already in force and return
    // true with no calls, leaving the port at the old rate.
    QVERIFY(serialSetBaud(230400));
    QCOMPARE(backend.calls, QStringList({"wait 1", "setBaudRate 230400"}));
    serialClose();
}

void SerialPortTest::readLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<QString>("expectedCall");
    QTest::addColumn<QByteArray>("expectedBytes");

    // The expected call holds the count and two limits. The first stays at 2000, the second is
    // 2000 plus 4 per byte: 4 bytes give 2016 and 100 give 2400. A read that brings nothing still
    // returns 1, with a received count of 0.
    QTest::newRow("nothing arrives") << 4 << QByteArray() << "read 4 2000 2016" << QByteArray();
    QTest::newRow("ten of a hundred") << 100 << QByteArray(10, 'x') << "read 100 2000 2400" << QByteArray(10, 'x');
    // The explicit length is needed because the data contains a zero byte, where a plain string
    // conversion would stop.
    QTest::newRow("all arrive") << 4 << QByteArray("\xA0\xA2\x00\x06", 4) << "read 4 2000 2016"
                                << QByteArray("\xA0\xA2\x00\x06", 4);
    QTest::newRow("zero bytes") << 0 << QByteArray("x") << "read 0 2000 2000" << QByteArray();
    // 4 * 1000000000 + 2000 does not fit in 32 bits, so the limit is held at the largest signed
    // value, 2147483647.
    QTest::newRow("total limit saturates") << 1000000000 << QByteArray() << "read 1000000000 2000 2147483647"
                                           << QByteArray();
}

void SerialPortTest::readLimits()
{
    QFETCH(int, count);
    QFETCH(QByteArray, arriving);
    QFETCH(QString, expectedCall);
    QFETCH(QByteArray, expectedBytes);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    backend.calls.clear();
    backend.input = arriving;
    // The huge row only checks the limit handed down; nothing arrives, so nothing is stored.
    QByteArray buffer(qBound(1, count, 4096), '\0');
    int received = -1;
    QCOMPARE(serialRead(reinterpret_cast<unsigned char *>(buffer.data()), count, &received), 1);
    QCOMPARE(backend.calls, QStringList({expectedCall}));
    QCOMPARE(received, expectedBytes.size());
    QCOMPARE(buffer.left(received), expectedBytes);
    serialClose();
}

void SerialPortTest::readFailure()
{
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    backend.input = "abc";
    backend.failingRead = 1;
    unsigned char buffer[3] = {};
    int received = -1;
    QCOMPARE(serialRead(buffer, 3, &received), 0);
    // Three bytes were waiting, yet a failed read reports none.
    QCOMPARE(received, 0);
    serialClose();
}

void SerialPortTest::writeResults_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<int>("expectedSent");

    // The casts give the value the exact type of its column, which Qt Test checks when the row is
    // built.
    QTest::newRow("all written") << false << qint64(-1) << 1 << 5;
    // The result tells only whether the write failed, so a caller must compare the sent count with
    // the length: here 2 of 5 bytes go out and the result is still 1.
    QTest::newRow("short write still succeeds") << false << qint64(2) << 1 << 2;
    QTest::newRow("write fails") << true << qint64(-1) << 0 << 0;
}

void SerialPortTest::writeResults()
{
    QFETCH(bool, fails);
    QFETCH(qint64, limit);
    QFETCH(int, expectedResult);
    QFETCH(int, expectedSent);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    backend.writeFails = fails;
    backend.writeLimit = limit;
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    int sent = -1;
    QCOMPARE(serialWrite(bytes, 5, &sent), expectedResult);
    QCOMPARE(sent, expectedSent);
    QCOMPARE(backend.written, QByteArray("\x01\x02\x03\x04\x05", 5).left(expectedSent));
    serialClose();
}

void SerialPortTest::operationsWithoutPortFail()
{
    FakeSerialBackend backend;
    // A port opened and closed leaves no rate behind that would make a change look done.
    QVERIFY(serialOpen("ttyUSB0", 57600));
    serialClose();
    backend.calls.clear();

    unsigned char buffer[4] = {};
    int count = -1;
    QCOMPARE(serialRead(buffer, 4, &count), 0);
    QCOMPARE(count, 0);
    count = -1;
    QCOMPARE(serialWrite(buffer, 4, &count), 0);
    QCOMPARE(count, 0);
    // 57600 is the rate of the port just closed, so this catches a same-rate shortcut taken
    // without a port; 38400 covers the ordinary path.
    QVERIFY(!serialSetBaud(57600));
    QVERIFY(!serialSetBaud(38400));
    // The line sequences still report 1 and keep their pacing.
    QCOMPARE(dropLinesRaiseRts(), 1);
    QCOMPARE(raiseDtrThenRts(), 1);
    // The first two waits come from dropLinesRaiseRts, the last two from raiseDtrThenRts. No dtr
    // or rts entry appears, as there is no port to set them on.
    QCOMPARE(backend.calls, QStringList({"wait 400", "wait 500", "wait 1000", "wait 1000"}));
}

void SerialPortTest::lineSequences_data()
{
    QTest::addColumn<bool>("bootMode");
    QTest::addColumn<QStringList>("expectedCalls");

    // Here both lines drop before RTS rises, and DTR stays low. In the boot loader row DTR goes up
    // first and stays up while RTS rises.
    QTest::newRow("restart into firmware")
        << false << QStringList({"dtr 0", "rts 0", "wait 400", "rts 1", "wait 500"});
    QTest::newRow("restart into boot loader") << true << QStringList({"dtr 1", "wait 1000", "rts 1", "wait 1000"});
}

void SerialPortTest::lineSequences()
{
    QFETCH(bool, bootMode);
    QFETCH(QStringList, expectedCalls);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", 57600));
    backend.calls.clear();
    QCOMPARE(bootMode ? raiseDtrThenRts() : dropLinesRaiseRts(), 1);
    QCOMPARE(backend.calls, expectedCalls);
    serialClose();
}

// Supplies a main with a core application only, so no display is needed. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SerialPortTest)
#include "tst_serialport.moc"
