/*
 * Checks the framed requests and replies exchanged with the receiver, from single frames up to the
 * whole version query. A test creates a scripted backend, opens the port through the free serial
 * functions, and lets queued replies answer the requests as they are written. Results are then
 * read from three places: the return code, the caller's buffers, and the backend's log of calls.
 * The buffers start out with an earlier text, so a failed step that touched them would show. The
 * helpers at the top build reply frames on their own, without the framing code under test.
 */
#include "device/queryprotocol.h"
#include "device/serialport.h"
#include "fakeserialbackend.h"
#include "loader/loaderresult.h"
#include "tracecapture.h"

#include <QtTest>
#include <cstring>

namespace {
// A frame is two start bytes A0 A2, a two-byte length, the payload, a two-byte checksum and two
// end bytes B0 B3. Here the length is 8 and the checksum is A6 + 02 = A8.
const QByteArray kSwitchOffFrame = QByteArray::fromHex("A0A20008A602000000000000" "00A8B0B3");
const QByteArray kSoftwareFrame = QByteArray::fromHex("A0A20002B50000B5B0B3");
const QByteArray kDatabaseFrame = QByteArray::fromHex("A0A20002B60000B6B0B3");

// A reply as the receiver frames it; checksumError and start let a row spoil it.
QByteArray reply(const QByteArray &payload, int checksumError = 0, const QByteArray &start = "\xA0\xA2")
{
    // The cast matters where char is signed: the byte A6 would otherwise add -90 instead of 166.
    int sum = 0;
    for (char byte : payload)
        sum += static_cast<unsigned char>(byte);
    // The checksum has 15 bits. An error of 1 or -1 moves it just off the right value while the
    // frame keeps its length and shape.
    const int checksum = (sum + checksumError) & 0x7FFF;
    QByteArray frame = start;
    // Length and checksum both go out with the high byte first.
    frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
    frame.append(payload);
    frame.append(char(checksum >> 8)).append(char(checksum & 0xFF));
    return frame.append("\xB0\xB3");
}

QByteArray versionReply(char id, const QByteArray &text, int checksumError = 0)
{
    // The id is the first byte of the payload, so a text of 4 characters makes a payload of 5.
    return reply(QByteArray(1, id) + text, checksumError);
}

// A version buffer holding an earlier text, so that rows can see what a step left alone.
QByteArray earlierVersion()
{
    // The rest of the buffer is zero, so the 11 characters end in a zero byte and comparing the
    // whole buffer is meaningful.
    QByteArray buffer(kVersionReplySize, '\0');
    std::memcpy(buffer.data(), "OLD 9.99.99", 11);
    return buffer;
}

QByteArray textOf(const QByteArray &buffer)
{
    // Reads up to the first zero byte, as a caller that treats the buffer as a C string would.
    return QByteArray(buffer.constData());
}
} // namespace

class QueryProtocolTest : public QObject
{
    Q_OBJECT

private slots:
    void framesRequests_data();
    void framesRequests();
    void refusesPayloadLengthFieldCannotCarry();
    void readsFrame_data();
    void readsFrame();
    void smallBufferIsNotReadInto();
    void requestVersion_data();
    void requestVersion();
    void switchOffOutputSendsRequestAndReadsOneFrame_data();
    void switchOffOutputSendsRequestAndReadsOneFrame();
    void queryVersions_data();
    void queryVersions();
    void queryVersionsWhenPortDoesNotOpen_data();
    void queryVersionsWhenPortDoesNotOpen();
    void queryVersionsOpensWholeLongName();
};

void QueryProtocolTest::framesRequests_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("switch off output") << QByteArray::fromHex("A602000000000000") << kSwitchOffFrame;
    QTest::newRow("software version") << QByteArray::fromHex("B500") << kSoftwareFrame;
    QTest::newRow("database version") << QByteArray::fromHex("B600") << kDatabaseFrame;
    QTest::newRow("flash update") << QByteArray::fromHex("94") << QByteArray::fromHex("A0A20001940094B0B3");
    // No payload still makes a complete frame of 8 bytes, with a length and a checksum of zero.
    QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("A0A200000000B0B3");
    // 200 x 0xFF = 51000, which wraps at 32768 to 18232 = 0x4738.
    QTest::newRow("checksum wraps") << QByteArray(200, '\xFF')
                                    << QByteArray::fromHex("A0A200C8") + QByteArray(200, '\xFF')
                                           + QByteArray::fromHex("4738B0B3");
}

void QueryProtocolTest::framesRequests()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    QCOMPARE(sirfFrame(payload).toHex(' '), expected.toHex(' '));
}

void QueryProtocolTest::refusesPayloadLengthFieldCannotCarry()
{
    // 0x7FFF is the largest length that leaves the top bit clear, and 8 is what the frame adds
    // around the payload. One byte more gives an empty result instead of a frame with a wrong
    // length.
    QCOMPARE(sirfFrame(QByteArray(0x7FFF, '\x01')).size(), 0x7FFF + 8);
    QVERIFY(sirfFrame(QByteArray(0x8000, '\x01')).isEmpty());
}

void QueryProtocolTest::readsFrame_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<int>("failingRead");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QByteArray>("expectedUnread");

    const QByteArray next = "NEXT";
    // The payload is the id, four characters and a zero byte, 6 in all. "NEXT" must stay unread:
    // the reader takes what the length announces and nothing of what follows.
    QTest::newRow("version reply") << versionReply('\x06', QByteArray("1.02", 5)) + next << 0 << 0 << 6 << next;
    // The literal is split after \x06 because a, b and c are hexadecimal digits and would be read
    // as part of the escape.
    QTest::newRow("other start bytes accepted")
        << reply("\x06" "abc", 0, QByteArray(2, '\0')) + next << 0 << 0 << 4 << next;
    QTest::newRow("end bytes not compared")
        << reply("\x06" "abc").chopped(2) + QByteArray(2, '\0') + next << 0 << 0 << 4 << next;
    QTest::newRow("empty payload") << reply(QByteArray()) << 0 << 0 << 0 << QByteArray();
    // 81 is the id plus a text of 80 characters, the limit that the next rows step over.
    QTest::newRow("largest payload") << reply(QByteArray(81, 'x')) << 0 << 0 << 81 << QByteArray();
    const QByteArray tooLong = reply(QByteArray(82, 'x'));
    // The refusal comes from the length alone, after the 4 header bytes. The body is left in the
    // input, as mid(4) says.
    QTest::newRow("payload over 81 refused after header")
        << tooLong << 0 << int(ReadFailure) << 0 << tooLong.mid(4);
    // Turns the length 00 51 into 80 51. It must count as too long, not as 81 with a stray bit,
    // nor as a negative number that passes an upper limit.
    QTest::newRow("top bit of length set") << reply(QByteArray(81, 'x')).replace(2, 1, "\x80") << 0
                                           << int(ReadFailure) << 0 << reply(QByteArray(81, 'x')).mid(4);
    // A wrong checksum is found after the whole frame has been read, so nothing is left unread,
    // and the length is reported as 0.
    QTest::newRow("checksum one too high") << versionReply('\x06', "1.02", 1) << 0 << int(GeneralFailure) << 0
                                           << QByteArray();
    QTest::newRow("checksum one too low") << versionReply('\x06', "1.02", -1) << 0 << int(GeneralFailure) << 0
                                          << QByteArray();
    QTest::newRow("no reply") << QByteArray() << 0 << int(ReadFailure) << 0 << QByteArray();
    // The explicit size keeps the zero byte in the array. Three bytes are one short of a header,
    // and those three are used up.
    QTest::newRow("header cut short") << QByteArray("\xA0\xA2\x00", 3) << 0 << int(ReadFailure) << 0
                                      << QByteArray();
    // A body that ends early is a GeneralFailure, while a header that ends early is a ReadFailure.
    // The row loses 3 of its last 4 bytes.
    QTest::newRow("body cut short") << versionReply('\x06', "1.02").chopped(3) << 0 << int(GeneralFailure) << 0
                                    << QByteArray();
    // A read that fails takes nothing, so the whole reply is still waiting. In the next row the
    // header was taken by the first read and the second one fails.
    QTest::newRow("header read fails") << versionReply('\x06', "1.02") << 1 << int(ReadFailure) << 0
                                       << versionReply('\x06', "1.02");
    QTest::newRow("body read fails") << versionReply('\x06', "1.02") << 2 << int(ReadFailure) << 0
                                     << versionReply('\x06', "1.02").mid(4);
}

void QueryProtocolTest::readsFrame()
{
    QFETCH(QByteArray, arriving);
    QFETCH(int, failingRead);
    QFETCH(int, expectedResult);
    QFETCH(int, expectedLength);
    QFETCH(QByteArray, expectedUnread);

    // The backend is not handed to the functions under test, yet their calls reach it. It is
    // therefore created before serialOpen and stays alive until after serialClose.
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", kQueryBaudRate));
    backend.input = arriving;
    backend.failingRead = failingRead;
    unsigned char buffer[kReplyBufferSize] = {};
    // Starts at -1 so that an expected 0 proves that the reader set it on failure too.
    int length = -1;
    QCOMPARE(readSirfFrame(buffer, kReplyBufferSize, &length), expectedResult);
    QCOMPARE(length, expectedLength);
    QCOMPARE(backend.input.toHex(' '), expectedUnread.toHex(' '));
    // The buffer receives the frame as it arrived, with the 8 bytes around the payload, and not
    // the payload alone.
    if (expectedResult == Success)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 8 + length), arriving.left(8 + length));
    serialClose();
}

void QueryProtocolTest::smallBufferIsNotReadInto()
{
    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", kQueryBaudRate));
    backend.input = reply(QByteArray());
    // Drops the calls made by opening, so that an empty log afterwards speaks for the reader
    // alone.
    backend.calls.clear();
    // Three bytes cannot hold even the header of 4. A reply is waiting, so the failure comes from
    // the size of the buffer and not from a silent port.
    unsigned char buffer[3] = {};
    int length = -1;
    QCOMPARE(readSirfFrame(buffer, sizeof buffer, &length), int(ReadFailure));
    QCOMPARE(length, 0);
    QVERIFY(backend.calls.isEmpty());
    serialClose();
}

void QueryProtocolTest::requestVersion_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<qint64>("writeLimit");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<QByteArray>("expectedText");
    QTest::addColumn<int>("expectedReads");

    const QByteArray earlier = textOf(earlierVersion());
    // Two reads make up a whole frame: one for the header and one for the rest.
    QTest::newRow("software 1.02") << false << versionReply('\x06', QByteArray("1.02", 5)) << false << qint64(-1)
                                   << 0 << QByteArray("1.02") << 2;
    QTest::newRow("database text") << true << versionReply('\x07', QByteArray("DB 2026.12", 11)) << false
                                   << qint64(-1) << 0 << QByteArray("DB 2026.12") << 2;
    // The reply has no zero byte, so one has to be put after the text. Without it the end of "OLD
    // 9.99.99" would still show behind "2.0".
    QTest::newRow("text without zero byte ends after it")
        << false << versionReply('\x06', "2.0") << false << qint64(-1) << 0 << QByteArray("2.0") << 2;
    // The size of 8 takes in the zero byte and the four characters after it, which must not show
    // up in the text.
    QTest::newRow("text with zero inside") << false << versionReply('\x06', QByteArray("3.1\0junk", 8)) << false
                                           << qint64(-1) << 0 << QByteArray("3.1") << 2;
    QTest::newRow("longest text") << false << versionReply('\x06', QByteArray(80, 'v')) << false << qint64(-1)
                                  << 0 << QByteArray(80, 'v') << 2;
    // A reply with an id and no text succeeds and leaves an empty text, while the next row has no
    // id at all and fails with the earlier text kept.
    QTest::newRow("message id only") << false << versionReply('\x06', QByteArray()) << false << qint64(-1) << 0
                                     << QByteArray() << 2;
    QTest::newRow("no message id") << false << reply(QByteArray()) << false << qint64(-1) << int(GeneralFailure)
                                   << earlier << 2;
    QTest::newRow("checksum off by one") << false << versionReply('\x06', QByteArray("1.02", 5), 1) << false
                                         << qint64(-1) << int(GeneralFailure) << earlier << 2;
    // One read only: the length is refused before the body is asked for.
    QTest::newRow("announces 82 bytes") << false << reply(QByteArray(82, 'v')) << false << qint64(-1)
                                        << int(ReadFailure) << earlier << 1;
    QTest::newRow("no reply") << false << QByteArray() << false << qint64(-1) << int(ReadFailure) << earlier << 1;
    // Seven bytes are the header and 3 bytes of the body, so the first read succeeds and the
    // second comes up short.
    QTest::newRow("short reply") << false << versionReply('\x06', QByteArray("1.02", 5)).left(7) << false
                                 << qint64(-1) << int(GeneralFailure) << earlier << 2;
    QTest::newRow("write fails") << false << versionReply('\x06', "1.02") << true << qint64(-1)
                                 << int(WriteFailure) << earlier << 0;
    // The request has 10 bytes and 9 are taken. A short write counts as a failed one, and no reply
    // is waited for.
    QTest::newRow("write short") << false << versionReply('\x06', "1.02") << false << qint64(9)
                                 << int(WriteFailure) << earlier << 0;
}

void QueryProtocolTest::requestVersion()
{
    QFETCH(bool, database);
    QFETCH(QByteArray, answer);
    QFETCH(bool, writeFails);
    QFETCH(qint64, writeLimit);
    QFETCH(int, expectedResult);
    QFETCH(QByteArray, expectedText);
    QFETCH(int, expectedReads);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", kQueryBaudRate));
    // Handed out by the first accepted write, so the answer is not in the input before the request
    // has gone out.
    backend.replies = {answer};
    backend.writeFails = writeFails;
    backend.writeLimit = writeLimit;
    // Leaves the request as the first entry of the log, which is checked below.
    backend.calls.clear();

    QByteArray destination = earlierVersion();
    // The leading :: is needed because the test slot has the same name as the function it tests.
    QCOMPARE(::requestVersion(database ? VersionKind::Database : VersionKind::Software, destination.data()),
             expectedResult);
    QCOMPARE(textOf(destination), expectedText);
    // The text alone could match while bytes behind its zero had changed, so after a failure the
    // whole buffer is compared.
    if (expectedResult != Success)
        QCOMPARE(destination, earlierVersion());
    const QByteArray request = database ? kDatabaseFrame : kSoftwareFrame;
    // Holds for the rows with a failing write too, because the backend logs a write before it
    // refuses it.
    QCOMPARE(backend.calls.first(), QStringLiteral("write ") + QString::fromLatin1(request.toHex(' ').toUpper()));
    QCOMPARE(backend.calls.filter(QRegularExpression("^read ")).size(), expectedReads);
    serialClose();
}

void QueryProtocolTest::switchOffOutputSendsRequestAndReadsOneFrame_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<int>("expectedResult");

    // The answer is not a version reply; a well-formed frame of any content is enough here.
    QTest::newRow("any reply frame") << reply("\x0B\xA6") << false << 0;
    QTest::newRow("no reply") << QByteArray() << false << int(ReadFailure);
    QTest::newRow("bad checksum") << reply("\x0B\xA6", 1) << false << int(GeneralFailure);
    QTest::newRow("write fails") << reply("\x0B\xA6") << true << int(WriteFailure);
}

void QueryProtocolTest::switchOffOutputSendsRequestAndReadsOneFrame()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, writeFails);
    QFETCH(int, expectedResult);

    FakeSerialBackend backend;
    QVERIFY(serialOpen("ttyUSB0", kQueryBaudRate));
    backend.replies = {answer};
    backend.writeFails = writeFails;
    QCOMPARE(switchOffOutput(), expectedResult);
    // After a failed write there must be no read, since a request that was not sent will get no
    // answer.
    if (writeFails) {
        QVERIFY(backend.written.isEmpty());
        QVERIFY(backend.calls.filter(QRegularExpression("^read ")).isEmpty());
    } else {
        QCOMPARE(backend.written.toHex(' '), kSwitchOffFrame.toHex(' '));
    }
    serialClose();
}

void QueryProtocolTest::queryVersions_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<QByteArray>("expectedSoftware");
    QTest::addColumn<QByteArray>("expectedDatabase");
    QTest::addColumn<QByteArray>("expectedWritten");
    QTest::addColumn<QStringList>("expectedTrace");

    const QByteArray earlier = textOf(earlierVersion());
    const QByteArray switchOffReply = reply("\x0B\xA6");
    const QByteArray software = versionReply('\x06', QByteArray("TRK-FW 3.2.1", 13));
    const QByteArray database = versionReply('\x07', QByteArray("TRK-DB 2026.12", 15));
    const QByteArray allThree = kSwitchOffFrame + kSoftwareFrame + kDatabaseFrame;

    // The texts include their zero byte, 12 + 1 and 14 + 1 characters, which is why the sizes are
    // 13 and 15.
    QTest::newRow("both versions")
        << QList<QByteArray>{switchOffReply, software, database} << 0 << QByteArray("TRK-FW 3.2.1")
        << QByteArray("TRK-DB 2026.12") << allThree
        << QStringList{"CNL: Kill all output messages, result 0", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 0", "CNL: Try DB version Detect",
                       "CNL: End DB Version Detect, result 0"};
    // The empty entry is used up by the switch-off request, so the two version replies still meet
    // the right requests. The trace shows result 3, a ReadFailure, and the query goes on all the
    // same.
    QTest::newRow("switch-off unanswered does not stop the query")
        << QList<QByteArray>{QByteArray(), software, database} << 0 << QByteArray("TRK-FW 3.2.1")
        << QByteArray("TRK-DB 2026.12") << allThree
        << QStringList{"CNL: Kill all output messages, result 3", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 0", "CNL: Try DB version Detect",
                       "CNL: End DB Version Detect, result 0"};
    // The first version that fails ends the query: the database request is not written, its reply
    // stays in the queue, and both buffers keep the earlier text.
    QTest::newRow("software checksum wrong skips database")
        << QList<QByteArray>{switchOffReply, versionReply('\x06', "TRK-FW 3.2.1", 1), database}
        << int(GeneralFailure) << earlier << earlier << kSwitchOffFrame + kSoftwareFrame
        << QStringList{"CNL: Kill all output messages, result 0", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 1"};
    QTest::newRow("software unanswered skips database")
        << QList<QByteArray>{switchOffReply, QByteArray(), database} << int(ReadFailure) << earlier << earlier
        << kSwitchOffFrame + kSoftwareFrame
        << QStringList{"CNL: Kill all output messages, result 0", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 3"};
    // The software version alone decides the result. A failed database request shows in the trace
    // as result 3 and in the buffer, which keeps its earlier text, but the query still returns 0.
    QTest::newRow("database failure keeps success and earlier text")
        << QList<QByteArray>{switchOffReply, software, reply(QByteArray(82, 'v'))} << 0
        << QByteArray("TRK-FW 3.2.1") << earlier << allThree
        << QStringList{"CNL: Kill all output messages, result 0", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 0", "CNL: Try DB version Detect",
                       "CNL: End DB Version Detect, result 3"};
    // Two requests go out: the failed switch-off is passed over, and the unanswered software
    // request ends the query.
    QTest::newRow("silent receiver")
        << QList<QByteArray>{} << int(ReadFailure) << earlier << earlier << kSwitchOffFrame + kSoftwareFrame
        << QStringList{"CNL: Kill all output messages, result 3", "CNL: Try SW Version Detect",
                       "CNL: End SW Version Detect, result 3"};
}

void QueryProtocolTest::queryVersions()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, expectedResult);
    QFETCH(QByteArray, expectedSoftware);
    QFETCH(QByteArray, expectedDatabase);
    QFETCH(QByteArray, expectedWritten);
    QFETCH(QStringList, expectedTrace);

    FakeSerialBackend backend;
    backend.replies = answers;
    QByteArray software = earlierVersion();
    QByteArray database = earlierVersion();
    // Made before the query so that its first line is caught; no category is named, so the default
    // one applies.
    TraceCapture trace;

    QCOMPARE(::queryVersions(QStringLiteral("ttyUSB0"), software.data(), database.data()), expectedResult);
    QCOMPARE(textOf(software), expectedSoftware);
    QCOMPARE(textOf(database), expectedDatabase);
    QCOMPARE(backend.written.toHex(' '), expectedWritten.toHex(' '));
    QCOMPARE(trace.lines(), expectedTrace);

    // Opened at the query rate, the pause after the switch-off exchange, the port handed back.
    QCOMPARE(backend.calls.mid(0, 3), QStringList({"open ttyUSB0", "configure 57600", "purge"}));
    const qsizetype pause = backend.calls.indexOf(QStringLiteral("wait 500"));
    // indexOf gives -1 when there was no pause, and the check of the call before it needs an index
    // of at least 1.
    QVERIFY(pause > 0);
    // The pause stands between the last read of the switch-off exchange and the software request,
    // even when that exchange got no answer.
    QVERIFY(backend.calls.at(pause - 1).startsWith(QStringLiteral("read ")));
    QCOMPARE(backend.calls.at(pause + 1),
             QStringLiteral("write ") + QString::fromLatin1(kSoftwareFrame.toHex(' ').toUpper()));
    // Checked for the failing rows as well: the port is closed whichever way the query ends.
    QCOMPARE(backend.calls.last(), QStringLiteral("close"));
    QVERIFY(!backend.isOpen());
}

void QueryProtocolTest::queryVersionsWhenPortDoesNotOpen_data()
{
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("device absent") << false << QStringList({"open ttyUSB0"});
    // The port was open when its settings were refused, so it has to be closed again. In the row
    // above it did not open, and no close is expected.
    QTest::newRow("settings refused") << true << QStringList({"open ttyUSB0", "configure 57600", "close"});
}

void QueryProtocolTest::queryVersionsWhenPortDoesNotOpen()
{
    QFETCH(bool, openSucceeds);
    QFETCH(QStringList, expectedCalls);

    FakeSerialBackend backend;
    backend.openSucceeds = openSucceeds;
    // Set for both rows; with "device absent" the query ends at the failed open and does not get
    // as far as the settings.
    backend.configureSucceeds = false;
    QByteArray software = earlierVersion();
    QByteArray database = earlierVersion();
    QCOMPARE(::queryVersions(QStringLiteral("ttyUSB0"), software.data(), database.data()), int(CannotOpenPort));
    QCOMPARE(backend.calls, expectedCalls);
    QVERIFY(backend.written.isEmpty());
    // Compares whole buffers, so a query that cleared them before opening the port would fail
    // here.
    QCOMPARE(software, earlierVersion());
    QCOMPARE(database, earlierVersion());
}

void QueryProtocolTest::queryVersionsOpensWholeLongName()
{
    const QString path =
        QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0");
    FakeSerialBackend backend;
    // A refused open is enough: the name is already in the log by then, and nothing else has to be
    // scripted.
    backend.openSucceeds = false;
    char software[kVersionReplySize] = {};
    char database[kVersionReplySize] = {};
    QCOMPARE(::queryVersions(path, software, database), int(CannotOpenPort));
    // The path has 87 characters, and the log must show it uncut.
    QCOMPARE(backend.calls, QStringList({QStringLiteral("open ") + path}));
}

// A core application is enough here, as the tests use no windows.
QTEST_GUILESS_MAIN(QueryProtocolTest)
#include "tst_queryprotocol.moc"
