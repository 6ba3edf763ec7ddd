/*
 * Runs the version query against a scripted serial line and checks its results, the returned
 * texts, the bytes written, the bytes left unread and the calls made. The helpers at the top build
 * receiver frames, whole or spoilt, which the tests queue as answers to the query's writes. Tests
 * of a single step open the link themselves and call requestVersion() or switchOffOutput(); tests
 * of run() leave opening and closing to it. A full run has a fixed order: open, switch-off
 * exchange, pause, software request, database request, close, with the line cleared before each
 * version request.
 */
#include "device/versionquery.h"
#include "scriptedserialbackend.h"
#include "tracecapture.h"

#include <QtTest>

// A QTest column type has to be known to Qt's metatype system. The declaration must stand at
// global scope, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(QueryResult)

namespace {
// A frame is A0 A2, the payload length in two bytes, the payload, the checksum in two bytes and B0
// B3, with the high byte first. Here the length is 8 and the payload adds up to A6 + 02 = 00A8.
// The requests are literals and not built with sirfFrame(), so framesRequests() can check
// sirfFrame() against them.
const QByteArray kSwitchOffFrame = QByteArray::fromHex("A0A20008A602000000000000"
                                                       "00A8B0B3");
const QByteArray kSoftwareFrame = QByteArray::fromHex("A0A20002B50000B5B0B3");
const QByteArray kDatabaseFrame = QByteArray::fromHex("A0A20002B60000B6B0B3");
// Preset in the output texts before a query. If it is still there afterwards, the step left the
// caller's text untouched, so it must differ from the texts that the replies carry.
const QByteArray kEarlierText = "OLD 9.99.99";

// A frame as the receiver sends it; a row may spoil its checksum, start or end sequence.
QByteArray reply(const QByteArray &payload, int checksumError = 0,
                 const QByteArray &start = "\xA0\xA2", const QByteArray &end = "\xB0\xB3")
{
    // Example: the payload 0B A6 adds up to 00B1, which gives A0 A2 00 02 0B A6 00 B1 B0 B3.
    int sum = 0;
    // Plain char may be signed. Without the cast in the loop, a byte such as B5 would add -75
    // instead of 181 and the checksum would be wrong.
    for (char byte : payload)
        sum += static_cast<unsigned char>(byte);
    // The checksum has 15 bits. The error is added before the mask, so a spoilt value still fits
    // the field and differs from the right one by just that amount.
    const int checksum = (sum + checksumError) & 0x7FFF;
    QByteArray frame = start;
    frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
    frame.append(payload);
    frame.append(char(checksum >> 8)).append(char(checksum & 0xFF));
    return frame.append(end);
}

QByteArray softwareReply(const QByteArray &text, int checksumError = 0)
{
    // The text goes in as given, so a closing zero byte has to be part of it:
    // softwareReply("1.02") has a payload of 5 bytes, softwareReply(QByteArray("1.02", 5)) one of
    // 6. The query has to return 1.02 for both forms.
    return reply("\xB5" + text, checksumError);
}

QByteArray databaseReply(const QByteArray &text)
{
    return reply("\xB6" + text);
}

// What the receiver sends unasked while its output is on (navigation data: position, velocity,
// fix, week, time, channels), and its answer to the switch-off.
QByteArray periodicFrame()
{
    // The payload has 41 bytes, so the length check lets it through and its content has to tell it
    // from a reply. Read as text up to the first zero byte it would be FF DA E9 77 FF B8 3F 16,
    // and 16 is a control character.
    return reply(QByteArray::fromHex("02ffdae977ffb83f1600361ddb0000000000000405000874000a1b2c07"
                                     "050c0d11141a1c1f00000000"));
}

// A navigation frame at a position whose ECEF X is positive, as for any longitude within 90
// degrees of Greenwich: the byte behind its id is 0, and the frame looks like an empty text.
QByteArray navigationFrameNear()
{
    return reply(QByteArray::fromHex("02"
                                     "00415a78ffb83f1600361ddb000000000000040500"
                                     "08740a1b2c3d07050c0d11141a1c1f00000000"));
}

// The tracker data (id 4): GPS week, time of week, channels and their measurements.
QByteArray trackerFrame()
{
    // Read as text, this would be 09 60 up to the zero byte behind it. The 09 is a control
    // character, which keeps the frame from passing for a version.
    return reply(QByteArray::fromHex("04"
                                     "0960000a1b2c0c"
                                     "051f"
                                     "08ad2c"
                                     "2d2e2f303132333435"));
}

QByteArray acknowledgement()
{
    // The second byte, A6, is the first payload byte of the switch-off request. It is not a
    // control character, yet the frame must not pass for a version text of one character;
    // skipsOtherMessages() covers that.
    return reply("\x0B\xA6");
}

QByteArray repeated(const QByteArray &bytes, int times)
{
    QByteArray all;
    for (int i = 0; i < times; ++i)
        all += bytes;
    return all;
}

int readsIn(const QStringList &calls)
{
    // The reads that clear the line count too. A whole frame costs two reads, one for the four
    // header bytes and one for the rest.
    return int(calls.filter(QRegularExpression("^read ")).size());
}
}   // namespace

// QTest pairs slots by name: it calls the slot ending in _data first and then runs the test once
// per row. Rename both together, or the test loses its table and its QFETCH lines find no data.
class VersionQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void framesRequests_data();
    void framesRequests();
    void refusesPayloadLengthFieldCannotCarry();
    void checksReplyFrame_data();
    void checksReplyFrame();
    void skipsOtherMessages_data();
    void skipsOtherMessages();
    void versionReplyIds_data();
    void versionReplyIds();
    void clearsTheLineBeforeEachRequest();
    void requestVersion_data();
    void requestVersion();
    void switchOffOutputSendsRequestAndReadsOneFrame_data();
    void switchOffOutputSendsRequestAndReadsOneFrame();
    void run_data();
    void run();
    void echoingPortIsAskedNothingMore_data();
    void echoingPortIsAskedNothingMore();
    void retryDrainsTheLineFirst();
    void retriesCountPerRun();
    void vanishedReceiverIsNotAskedAgain();
    void runWhenPortDoesNotOpen_data();
    void runWhenPortDoesNotOpen();
};

void VersionQueryTest::framesRequests_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("switch off output")
        << QByteArray::fromHex("A602000000000000") << kSwitchOffFrame;
    QTest::newRow("software version") << QByteArray::fromHex("B500") << kSoftwareFrame;
    QTest::newRow("database version") << QByteArray::fromHex("B600") << kDatabaseFrame;
    QTest::newRow("flash update") << QByteArray::fromHex("94")
                                  << QByteArray::fromHex("A0A20001940094B0B3");
    // No payload still makes a whole frame, with length 0 and checksum 0. As a reply from the
    // receiver the same frame is refused, because it has no message id.
    QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("A0A200000000B0B3");
    // 200 x 0xFF = 51000, which wraps at 32768 to 18232 = 0x4738.
    QTest::newRow("checksum wraps") << QByteArray(200, '\xFF')
                                    << QByteArray::fromHex("A0A200C8") + QByteArray(200, '\xFF')
                                           + QByteArray::fromHex("4738B0B3");
}

void VersionQueryTest::framesRequests()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex, so that a mismatch prints readable bytes.
    QCOMPARE(sirfFrame(payload).toHex(' '), expected.toHex(' '));
}

void VersionQueryTest::refusesPayloadLengthFieldCannotCarry()
{
    // The length field carries 15 bits, so 0x7FFF payload bytes are the most it can announce. The
    // other 8 bytes are start, length, checksum and end, two each, which makes 32775. One payload
    // byte more has to give an empty array and not a frame with a wrapped length.
    QCOMPARE(sirfFrame(QByteArray(0x7FFF, '\x01')).size(), 0x7FFF + 8);
    QVERIFY(sirfFrame(QByteArray(0x8000, '\x01')).isEmpty());
}

// One reply frame behind the software request: what is taken, what is refused, what stays unread.
void VersionQueryTest::checksReplyFrame_data()
{
    QTest::addColumn<QByteArray>("arriving");
    // Number of the read that fails, counted from 1; 0 lets them all work. Read 1 clears the line,
    // read 2 takes the header and read 3 the rest of the frame.
    QTest::addColumn<int>("failingRead");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedText");
    // Shows how far the query read before it gave up: nothing left of a frame that was taken
    // whole, or everything behind the header if the header was refused.
    QTest::addColumn<QByteArray>("expectedUnread");

    const QByteArray next = "NEXT";
    const QByteArray version = softwareReply(QByteArray("1.02", 5));
    QTest::newRow("version reply")
        << version + next << 0 << QueryResult::Ok << QByteArray("1.02") << next;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the a, b and c would become part of the escape. The zero start bytes need the count form,
    // since a byte array made from a plain literal ends at its first zero byte.
    const QByteArray zeroStart = reply("\xB5"
                                       "abc",
                                       0, QByteArray(2, '\0'));
    // The start bytes are judged once the four header bytes are in, so a refused frame loses
    // exactly these four and the rest stays on the line.
    QTest::newRow("other start bytes refused after the header")
        << zeroStart + next << 0 << QueryResult::BadReply << kEarlierText
        << zeroStart.mid(4) + next;
    const QByteArray swappedStart = reply("\xB5"
                                          "abc",
                                          0, "\xA2\xA0");
    QTest::newRow("start bytes swapped")
        << swappedStart << 0 << QueryResult::BadReply << kEarlierText << swappedStart.mid(4);
    // The end bytes can be judged only after the whole frame has been read, so here nothing of the
    // frame is left and NEXT is untouched.
    QTest::newRow("end bytes zero") << reply("\xB5"
                                             "abc",
                                             0, "\xA0\xA2", QByteArray(2, '\0'))
                                           + next
                                    << 0 << QueryResult::BadReply << kEarlierText << next;
    QTest::newRow("end bytes swapped")
        << reply("\xB5"
                 "abc",
                 0, "\xA0\xA2", "\xB3\xB0")
        << 0 << QueryResult::BadReply << kEarlierText << QByteArray();
    QTest::newRow("empty payload")
        << reply(QByteArray()) << 0 << QueryResult::BadReply << kEarlierText << QByteArray();
    // 80 characters and the id byte make 81, the largest payload taken. This text has no zero byte
    // behind it and still comes back whole.
    QTest::newRow("largest payload") << softwareReply(QByteArray(80, 'x')) << 0 << QueryResult::Ok
                                     << QByteArray(80, 'x') << QByteArray();
    // 81 characters and the id make a payload of 82. The length is refused from the header alone,
    // so the body stays on the line. The result is ReadFailure, while damaged frames give
    // BadReply.
    const QByteArray tooLong = softwareReply(QByteArray(81, 'x'));
    QTest::newRow("payload over 81 refused after header")
        << tooLong << 0 << QueryResult::ReadFailure << kEarlierText << tooLong.mid(4);
    const QByteArray largest = softwareReply(QByteArray(80, 'x'));
    // Byte 2 is the high byte of the length, so 00 51 becomes 80 51. The top bit must not be
    // masked off: the length would then be 81 again and the frame would pass.
    QTest::newRow("top bit of length set")
        << QByteArray(largest).replace(2, 1, "\x80") << 0 << QueryResult::ReadFailure
        << kEarlierText << largest.mid(4);
    // The right checksum is B5 + 31 + 2E + 30 + 32 = 0176. This row sends 0177 and the next one
    // 0175, so the comparison has to be exact.
    QTest::newRow("checksum one too high")
        << softwareReply("1.02", 1) << 0 << QueryResult::BadReply << kEarlierText << QByteArray();
    QTest::newRow("checksum one too low")
        << softwareReply("1.02", -1) << 0 << QueryResult::BadReply << kEarlierText << QByteArray();
    QTest::newRow("no reply") << QByteArray() << 0 << QueryResult::ReadFailure << kEarlierText
                              << QByteArray();
    // Three bytes are not a header, so this counts as a failed read, and the bytes already taken
    // are gone. The explicit size keeps the zero byte in.
    QTest::newRow("header cut short") << QByteArray("\xA0\xA2\x00", 3) << 0
                                      << QueryResult::ReadFailure << kEarlierText << QByteArray();
    // Missing are the low checksum byte and both end bytes. Once a header is in, a body that comes
    // up short counts as a damaged reply and not as silence.
    QTest::newRow("body cut short") << softwareReply("1.02").chopped(3) << 0
                                    << QueryResult::BadReply << kEarlierText << QByteArray();
    // The first read is the one that clears the line before the request.
    QTest::newRow("header read fails") << softwareReply("1.02") << 2 << QueryResult::ReadFailure
                                       << kEarlierText << softwareReply("1.02");
    // The header is gone by then, but the read that fails takes nothing, so the line still holds
    // everything from byte 4 on.
    QTest::newRow("body read fails") << softwareReply("1.02") << 3 << QueryResult::ReadFailure
                                     << kEarlierText << softwareReply("1.02").mid(4);
}

void VersionQueryTest::checksReplyFrame()
{
    QFETCH(QByteArray, arriving);
    QFETCH(int, failingRead);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedText);
    QFETCH(QByteArray, expectedUnread);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    // The frame reaches the line when the request is written, which is after the clearing read.
    // Put into pendingInput beforehand, it would be dropped by that read.
    port.line.answerWrites({arriving});
    port.line.failingRead = failingRead;
    VersionQuery query(port.link);
    QByteArray text = kEarlierText;
    QCOMPARE(query.requestVersion(sirf::kSoftwareVersion, &text), expectedResult);
    QCOMPARE(text, expectedText);
    QCOMPARE(port.line.pendingInput.toHex(' '), expectedUnread.toHex(' '));
}

// Frames that are not the reply are passed over; whatever follows is checked as a reply again,
// until the read time-outs end. The first read clears the line before the request.
void VersionQueryTest::skipsOtherMessages_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedText");
    // One clearing read, two reads per frame and, where the line falls silent, one header read
    // that gets nothing. Another message and then the reply: 1 + 2 + 2 = 5. Two other messages and
    // then silence: 1 + 4 + 1 = 6. Giving up after 32 frames: 1 + 64 = 65.
    QTest::addColumn<int>("expectedReads");
    QTest::addColumn<QByteArray>("expectedUnread");

    const QByteArray version = softwareReply(QByteArray("TRK-FW 3.2.1", 13));
    QTest::newRow("periodic frame, then the reply")
        << periodicFrame() + version << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 5
        << QByteArray();
    QTest::newRow("navigation frame at a positive X, then the reply")
        << navigationFrameNear() + version << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 5
        << QByteArray();
    QTest::newRow("tracker frame, then the reply")
        << trackerFrame() + version << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 5
        << QByteArray();
    QTest::newRow("acknowledgement and periodic frames, then the reply")
        << acknowledgement() + periodicFrame() + periodicFrame() + version + "NEXT"
        << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 9 << QByteArray("NEXT");
    QTest::newRow("only other messages, then silence")
        << periodicFrame() + acknowledgement() << QueryResult::ReadFailure << kEarlierText << 6
        << QByteArray();
    // The payload is the id 0C and the first byte of the refused request. B5 is not a control
    // character, and the Latin-1 row of versionReplyIds_data() shows that bytes above 7F do not
    // rule a text out, so a check for control characters alone would not pass over this frame.
    QTest::newRow("refusal of the request, then the reply")
        << reply("\x0C\xB5") + version << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 5
        << QByteArray();
    // The six bytes are the id, 1.0, the control character and the literal's own zero byte. One
    // control character is enough to rule out a text that is otherwise printable, unless the frame
    // carries the request's id.
    QTest::newRow("another id, control character before the zero byte")
        << reply(QByteArray("\x06"
                            "1.0\x01",
                            6))
               + version
        << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << 5 << QByteArray();
    // 7F counts as a control character too. No reply follows, so the reads are 1 + 2 + 1 = 4.
    QTest::newRow("another id, delete character")
        << reply("\x06"
                 "1.0\x7F")
        << QueryResult::ReadFailure << kEarlierText << 4 << QByteArray();
    // With a right checksum this frame would be passed over. With a wrong one its id cannot be
    // relied on, so the step ends with BadReply and leaves the good reply behind it unread; asking
    // again is up to the caller.
    QTest::newRow("spoilt frame of another message stops the step")
        << reply(QByteArray("\x02", 1) + QByteArray(40, '\0'), 1) + version << QueryResult::BadReply
        << kEarlierText << 3 << version;
    // A receiver whose output never stops: the step gives up after 32 frames.
    QTest::newRow("endless other messages")
        << repeated(periodicFrame(), 40) + version << QueryResult::ReadFailure << kEarlierText << 65
        << repeated(periodicFrame(), 8) + version;
}

void VersionQueryTest::skipsOtherMessages()
{
    QFETCH(QByteArray, arriving);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedText);
    QFETCH(int, expectedReads);
    QFETCH(QByteArray, expectedUnread);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    port.line.answerWrites({arriving});
    port.line.calls.clear();
    VersionQuery query(port.link);
    QByteArray text = kEarlierText;
    QCOMPARE(query.requestVersion(sirf::kSoftwareVersion, &text), expectedResult);
    QCOMPARE(text, expectedText);
    QCOMPARE(readsIn(port.line.calls), expectedReads);
    QCOMPARE(port.line.pendingInput.toHex(' '), expectedUnread.toHex(' '));
}

// The receiver chooses the id of its version reply: a frame with the request's id is the reply
// whatever its text, one of another id only with a text that is not empty.
void VersionQueryTest::versionReplyIds_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedText");
    QTest::addColumn<QByteArray>("expectedUnread");

    // Twelve characters and the literal's zero byte. The query has to drop that byte, so the
    // expected text is the same without it.
    const QByteArray text("TRK-FW 3.2.1", 13);
    const QByteArray found("TRK-FW 3.2.1");
    const QByteArray emptyText(1, '\0');
    struct Id
    {
        const char *name;
        char id;
    };
    for (const Id &id :
         {Id{"the request's id", '\xB5'}, Id{"id 6", '\x06'}, Id{"id 0x86", '\x86'}}) {
        // The request's own id changes what is expected of an empty text: it is then a valid
        // reply, while under another id the frame is passed over and the step runs into silence.
        const bool ownId = id.id == '\xB5';
        QTest::newRow(id.name) << reply(id.id + text) << QueryResult::Ok << found << QByteArray();
        QTest::addRow("%s, empty text", id.name)
            << reply(id.id + emptyText) << (ownId ? QueryResult::Ok : QueryResult::ReadFailure)
            << (ownId ? QByteArray("") : kEarlierText) << QByteArray();
        // Under the request's id the empty first frame ends the step, and the second frame stays
        // unread. Under another id the first frame is skipped and the second one supplies the
        // text.
        QTest::addRow("%s, empty text, then the request's id", id.name)
            << reply(id.id + emptyText) + softwareReply(text) << QueryResult::Ok
            << (ownId ? QByteArray("") : found) << (ownId ? softwareReply(text) : QByteArray());
    }
    // The payload is the id alone, without even a zero byte behind it. The request's id is enough
    // to make it the reply.
    QTest::newRow("the request's id, no text at all")
        << reply("\xB5") << QueryResult::Ok << QByteArray("") << QByteArray();
    // The same characters under another id would rule the frame out. Under the request's id they
    // are handed over unchanged, up to the zero byte.
    QTest::newRow("the request's id, control characters")
        << softwareReply(QByteArray("1\x01\x7F", 4)) << QueryResult::Ok << QByteArray("1\x01\x7F")
        << QByteArray();
    // A software request accepts the database id like any other id that comes with a text. The id
    // therefore does not protect against a late reply to a different request; clearing the line
    // beforehand does.
    QTest::newRow("the other version request's id")
        << databaseReply(text) << QueryResult::Ok << found << QByteArray();
    // E9 is above 7F but not a control character, so the text is taken and its bytes come back
    // unchanged.
    QTest::newRow("Latin-1 text") << reply("\x06"
                                           "Version \xE9t\xE9")
                                  << QueryResult::Ok << QByteArray("Version \xE9t\xE9")
                                  << QByteArray();
    QTest::newRow("periodic binary frame first, then id 6")
        << periodicFrame() + reply("\x06" + text) << QueryResult::Ok << found << QByteArray();
    // Only the first text is the reply; the frames behind it are left for the next step.
    QTest::newRow("two texts") << reply("\x86"
                                        "A")
                                      + softwareReply("B")
                               << QueryResult::Ok << QByteArray("A") << softwareReply("B");
}

void VersionQueryTest::versionReplyIds()
{
    QFETCH(QByteArray, arriving);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedText);
    QFETCH(QByteArray, expectedUnread);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    port.line.answerWrites({arriving});
    VersionQuery query(port.link);
    QByteArray text = kEarlierText;
    QCOMPARE(query.requestVersion(sirf::kSoftwareVersion, &text), expectedResult);
    QCOMPARE(text, expectedText);
    // QCOMPARE treats a null byte array and an empty one as equal, so the comparison above cannot
    // tell them apart. This check requires an empty version text to be a real, non-null one.
    QVERIFY(!text.isNull());
    QCOMPARE(port.line.pendingInput.toHex(' '), expectedUnread.toHex(' '));
}

// What waits on the line before a version request is dropped first: a frame that came late
// cannot pass for the reply.
void VersionQueryTest::clearsTheLineBeforeEachRequest()
{
    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    // An intact frame of id 6 with a readable text, which would be accepted as the version if it
    // were still on the line when the reply is read.
    port.line.pendingInput = reply("\x06"
                                   "STALE");
    port.line.answerWrites({softwareReply("TRK-FW 3.2.1")});
    // Drops what opening the port logged, so that the positions checked below count from the start
    // of requestVersion().
    port.line.calls.clear();
    VersionQuery query(port.link);
    QByteArray text;
    QCOMPARE(query.requestVersion(sirf::kSoftwareVersion, &text), QueryResult::Ok);
    QCOMPARE(text, QByteArray("TRK-FW 3.2.1"));
    // A single arg() call fills both places, because it replaces every occurrence of the
    // lowest-numbered marker.
    const QString quietRead = QStringLiteral("read 4096 %1 %1").arg(kClearBeforeVersionQuietMs);
    // The first read takes the stale frame. The second finds the line quiet and ends the clearing,
    // and only then does the request go out.
    QCOMPARE(port.line.calls.mid(0, 3),
             QStringList({quietRead, quietRead,
                          QStringLiteral("write ")
                              + QString::fromLatin1(kSoftwareFrame.toHex(' ').toUpper())}));
}

void VersionQueryTest::requestVersion_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("writeFails");
    // Most bytes that a write accepts; -1 sets no limit. The software request has 10 bytes, so the
    // limit of 9 in the last row cuts off just its final byte.
    QTest::addColumn<qint64>("writeLimit");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedText");
    QTest::addColumn<int>("expectedReads");   // the line is cleared first, in one read

    QTest::newRow("software 1.02") << false << softwareReply(QByteArray("1.02", 5)) << false
                                   << qint64(-1) << QueryResult::Ok << QByteArray("1.02") << 3;
    QTest::newRow("database text")
        << true << databaseReply(QByteArray("DB 2026.12", 11)) << false << qint64(-1)
        << QueryResult::Ok << QByteArray("DB 2026.12") << 3;
    QTest::newRow("text without zero byte ends after it")
        << false << softwareReply("2.0") << false << qint64(-1) << QueryResult::Ok
        << QByteArray("2.0") << 3;
    // The text ends at the first zero byte. What stands behind it is covered by the checksum but
    // not returned.
    QTest::newRow("text with zero inside")
        << false << softwareReply(QByteArray("3.1\0junk", 8)) << false << qint64(-1)
        << QueryResult::Ok << QByteArray("3.1") << 3;
    QTest::newRow("longest text") << false << softwareReply(QByteArray(80, 'v')) << false
                                  << qint64(-1) << QueryResult::Ok << QByteArray(80, 'v') << 3;
    // An id without a text is a valid, empty version. In the next row the id is missing as well,
    // and the frame is refused although its checksum and end bytes are right.
    QTest::newRow("message id only") << false << softwareReply(QByteArray()) << false << qint64(-1)
                                     << QueryResult::Ok << QByteArray() << 3;
    QTest::newRow("no message id") << false << reply(QByteArray()) << false << qint64(-1)
                                   << QueryResult::BadReply << kEarlierText << 3;
    QTest::newRow("checksum off by one")
        << false << softwareReply(QByteArray("1.02", 5), 1) << false << qint64(-1)
        << QueryResult::BadReply << kEarlierText << 3;
    // Refused on the announced length, before the id is looked at: the reads are the clearing and
    // the header, and the body is not fetched.
    QTest::newRow("announces 82 bytes")
        << false << reply(QByteArray(82, 'v')) << false << qint64(-1) << QueryResult::ReadFailure
        << kEarlierText << 2;
    QTest::newRow("no reply") << false << QByteArray() << false << qint64(-1)
                              << QueryResult::ReadFailure << kEarlierText << 2;
    // Seven bytes are the header and three bytes of the body. The body read comes up short, which
    // makes it the third read and the result BadReply.
    QTest::newRow("short reply") << false << softwareReply(QByteArray("1.02", 5)).left(7) << false
                                 << qint64(-1) << QueryResult::BadReply << kEarlierText << 3;
    // The one read is the clearing. After a write that fails, or that takes fewer bytes than the
    // request has, no reply is waited for.
    QTest::newRow("write fails") << false << softwareReply("1.02") << true << qint64(-1)
                                 << QueryResult::WriteFailure << kEarlierText << 1;
    QTest::newRow("write short") << false << softwareReply("1.02") << false << qint64(9)
                                 << QueryResult::WriteFailure << kEarlierText << 1;
}

void VersionQueryTest::requestVersion()
{
    QFETCH(bool, database);
    QFETCH(QByteArray, answer);
    QFETCH(bool, writeFails);
    QFETCH(qint64, writeLimit);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedText);
    QFETCH(int, expectedReads);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    port.line.answerWrites({answer});
    port.line.writeFails = writeFails;
    port.line.writeLimit = writeLimit;
    port.line.calls.clear();

    VersionQuery query(port.link);
    QByteArray text = kEarlierText;
    QCOMPARE(
        query.requestVersion(database ? sirf::kDatabaseVersion : sirf::kSoftwareVersion, &text),
        expectedResult);
    QCOMPARE(text, expectedText);
    const QByteArray request = database ? kDatabaseFrame : kSoftwareFrame;
    // Entry 0 is the read that clears the line, so the request is entry 1. The log holds written
    // bytes as upper-case hex.
    QCOMPARE(port.line.calls.at(1),
             QStringLiteral("write ") + QString::fromLatin1(request.toHex(' ').toUpper()));
    QCOMPARE(readsIn(port.line.calls), expectedReads);
}

void VersionQueryTest::switchOffOutputSendsRequestAndReadsOneFrame_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedUnread");

    QTest::newRow("acknowledgement")
        << acknowledgement() << false << QueryResult::Ok << QByteArray();
    // Only one frame is read here; what follows is for the version requests to pass over.
    QTest::newRow("any message id, one frame only")
        << periodicFrame() + acknowledgement() << false << QueryResult::Ok << acknowledgement();
    QTest::newRow("no reply") << QByteArray() << false << QueryResult::ReadFailure << QByteArray();
    // Which message answers the switch-off does not matter here, but the frame around it does:
    // start bytes, checksum and end bytes are checked as they are for version replies.
    QTest::newRow("bad checksum") << reply("\x0B\xA6", 1) << false << QueryResult::BadReply
                                  << QByteArray();
    QTest::newRow("wrong start bytes") << reply("\x0B\xA6", 0, "\xA0\xA0") << false
                                       << QueryResult::BadReply << reply("\x0B\xA6").mid(4);
    QTest::newRow("wrong end bytes") << reply("\x0B\xA6", 0, "\xA0\xA2", "\xB0\xB0") << false
                                     << QueryResult::BadReply << QByteArray();
    QTest::newRow("write fails") << acknowledgement() << true << QueryResult::WriteFailure
                                 << QByteArray();
    // An echo is recognised by the whole frame and not by its id. The next row differs from the
    // request in the last payload byte, 01 instead of 00, and its checksum, and counts as an
    // answer.
    QTest::newRow("the request itself: the line echoes")
        << kSwitchOffFrame << false << QueryResult::LineEchoes << QByteArray();
    // Any other frame is the receiver's, even one that carries the switch-off's id.
    QTest::newRow("another frame with the request's id")
        << reply(QByteArray::fromHex("A602000000000001")) << false << QueryResult::Ok
        << QByteArray();
}

void VersionQueryTest::switchOffOutputSendsRequestAndReadsOneFrame()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, writeFails);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedUnread);

    ScriptedSerialLink port;
    QCOMPARE(port.link.open(QStringLiteral("ttyUSB0"), kQueryBaudRate), SerialResult::Ok);
    port.line.answerWrites({answer});
    port.line.writeFails = writeFails;
    VersionQuery query(port.link);
    QCOMPARE(query.switchOffOutput(), expectedResult);
    // A failed write ends the step at once. The count of zero reads also shows that the
    // switch-off, unlike a version request, does not clear the line before it writes.
    if (writeFails) {
        QVERIFY(port.line.written.isEmpty());
        QCOMPARE(readsIn(port.line.calls), 0);
    } else {
        QCOMPARE(port.line.written.toHex(' '), kSwitchOffFrame.toHex(' '));
        QCOMPARE(port.line.pendingInput.toHex(' '), expectedUnread.toHex(' '));
    }
}

void VersionQueryTest::run_data()
{
    // One entry per write, in order, and a request sent again uses up the next entry. An empty
    // entry, or a list that has run out, leaves that write unanswered. When a row gains a retry,
    // its list needs an entry more in the right place.
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<bool>("loopBack");
    QTest::addColumn<QueryResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedSoftware");
    QTest::addColumn<QByteArray>("expectedDatabase");
    QTest::addColumn<QByteArray>("expectedWritten");
    QTest::addColumn<QStringList>("expectedTrace");
    // Requests sent again, summed over the steps of the run. The first request of a step does not
    // count, so a step that uses its three attempts adds 2.
    QTest::addColumn<int>("expectedRetries");

    const QByteArray software = softwareReply(QByteArray("TRK-FW 3.2.1", 13));
    const QByteArray database = databaseReply(QByteArray("TRK-DB 2026.12", 15));
    // Only the checksum is wrong, one too high, so the frame is read completely and gives
    // BadReply, the result that is met with another request.
    const QByteArray spoiltSoftware = softwareReply("TRK-FW 3.2.1", 1);
    const QByteArray allThree = kSwitchOffFrame + kSoftwareFrame + kDatabaseFrame;
    // In the rows of this table the number is 0 for Ok, 1 for a damaged reply and 3 for silence or
    // an oversized reply. It is the numeric value in the trace, so reordering the results would
    // break these texts.
    const QStringList allFine = {"switching off the periodic output: result 0",
                                 "asking for the software version", "software version: result 0",
                                 "asking for the database version", "database version: result 0"};

    QTest::newRow("both versions")
        << QList<QByteArray>{acknowledgement(), software, database} << false << QueryResult::Ok
        << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12") << allThree << allFine << 0;
    // The result of the switch-off is traced, but silence there does not end the run: the version
    // requests still go out and decide the outcome.
    QTest::newRow("switch-off unanswered does not stop the query")
        << QList<QByteArray>{QByteArray(), software, database} << false << QueryResult::Ok
        << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12") << allThree
        << QStringList{"switching off the periodic output: result 3",
                       "asking for the software version", "software version: result 0",
                       "asking for the database version", "database version: result 0"}
        << 0;
    // A retry line is written before the request goes out again. The result line of a step follows
    // its last attempt, so the damaged first answer shows up only in the retry line.
    QTest::newRow("switch-off reply spoilt is asked again")
        << QList<QByteArray>{reply("\x0B\xA6", 1), acknowledgement(), software, database} << false
        << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << kSwitchOffFrame + allThree
        << QStringList{"retry 2 of 3: switch-off request sent again after result 1",
                       "switching off the periodic output: result 0",
                       "asking for the software version",
                       "software version: result 0",
                       "asking for the database version",
                       "database version: result 0"}
        << 1;
    // Three attempts are the limit: the first request and two more. The first three answers are
    // used up by them, and the fourth is the software reply.
    QTest::newRow("switch-off reply spoilt each time does not stop the query")
        << QList<QByteArray>{reply("\x0B\xA6", 1), reply("\x0B\xA6", 1), reply("\x0B\xA6", 1),
                             software, database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << kSwitchOffFrame + kSwitchOffFrame + allThree
        << QStringList{"retry 2 of 3: switch-off request sent again after result 1",
                       "retry 3 of 3: switch-off request sent again after result 1",
                       "switching off the periodic output: result 1",
                       "asking for the software version",
                       "software version: result 0",
                       "asking for the database version",
                       "database version: result 0"}
        << 2;
    // The switch-off step takes the periodic frame as its answer and leaves the acknowledgement on
    // the line. The clearing before the software request drops it.
    QTest::newRow("periodic frames are not taken for versions")
        << QList<QByteArray>{periodicFrame() + acknowledgement(), periodicFrame() + software,
                             periodicFrame() + database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    // Just the failed step is repeated. The switch-off is not sent again, and the database request
    // still follows once.
    QTest::newRow("software checksum wrong once, then right")
        << QList<QByteArray>{acknowledgement(), spoiltSoftware, software, database} << false
        << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << kSwitchOffFrame + kSoftwareFrame + kSoftwareFrame + kDatabaseFrame
        << QStringList{"switching off the periodic output: result 0",
                       "asking for the software version",
                       "retry 2 of 3: software version request sent again after result 1",
                       "software version: result 0",
                       "asking for the database version",
                       "database version: result 0"}
        << 1;
    // The last answer is not used: without a software version the database is not asked for. Both
    // texts keep their preset value, and the result is that of the software step.
    QTest::newRow("software checksum wrong three times skips database")
        << QList<QByteArray>{acknowledgement(), spoiltSoftware, spoiltSoftware, spoiltSoftware,
                             database}
        << false << QueryResult::BadReply << kEarlierText << kEarlierText
        << kSwitchOffFrame + kSoftwareFrame + kSoftwareFrame + kSoftwareFrame
        << QStringList{"switching off the periodic output: result 0",
                       "asking for the software version",
                       "retry 2 of 3: software version request sent again after result 1",
                       "retry 3 of 3: software version request sent again after result 1",
                       "software version: result 1"}
        << 2;
    // Silence is not met with a retry: the receiver is not listening, and the caller restarts it.
    QTest::newRow("software unanswered skips database")
        << QList<QByteArray>{acknowledgement(), QByteArray(), database} << false
        << QueryResult::ReadFailure << kEarlierText << kEarlierText
        << kSwitchOffFrame + kSoftwareFrame
        << QStringList{"switching off the periodic output: result 0",
                       "asking for the software version", "software version: result 3"}
        << 0;
    // The oversized reply is asked for again; the second request meets silence.
    QTest::newRow("database failure keeps success and earlier text")
        << QList<QByteArray>{acknowledgement(), software, reply(QByteArray(82, 'v'))} << false
        << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << kEarlierText
        << allThree + kDatabaseFrame
        << QStringList{"switching off the periodic output: result 0",
                       "asking for the software version",
                       "software version: result 0",
                       "asking for the database version",
                       "retry 2 of 3: database version request sent again after result 3",
                       "database version: result 3"}
        << 1;
    // With nothing queued each write meets silence. The switch-off fails without ending the run,
    // and the software request ends it; neither is sent twice, so there are two writes and no
    // retry.
    QTest::newRow("silent receiver")
        << QList<QByteArray>{} << false << QueryResult::ReadFailure << kEarlierText << kEarlierText
        << kSwitchOffFrame + kSoftwareFrame
        << QStringList{"switching off the periodic output: result 3",
                       "asking for the software version", "software version: result 3"}
        << 0;
    QTest::newRow("version replies with another id")
        << QList<QByteArray>{acknowledgement(),
                             reply("\x06"
                                   "TRK-FW 3.2.1"),
                             reply("\x86"
                                   "TRK-DB 2026.12")}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    QTest::newRow("navigation frame at a positive X before each reply")
        << QList<QByteArray>{acknowledgement(), navigationFrameNear() + software,
                             navigationFrameNear() + database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    QTest::newRow("navigation frame at a negative X before each reply")
        << QList<QByteArray>{acknowledgement(), periodicFrame() + software,
                             periodicFrame() + database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    QTest::newRow("navigation frame at a positive X before each reply of id 6")
        << QList<QByteArray>{acknowledgement(),
                             navigationFrameNear()
                                 + reply("\x06"
                                         "TRK-FW 3.2.1"),
                             navigationFrameNear()
                                 + reply("\x06"
                                         "TRK-DB 2026.12")}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    QTest::newRow("tracker frame before each reply")
        << QList<QByteArray>{acknowledgement(), trackerFrame() + software,
                             trackerFrame() + database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    // Left behind the acknowledgement, a frame of text would pass for the software version.
    QTest::newRow("frame left on the line before the request is not taken")
        << QList<QByteArray>{acknowledgement()
                                 + reply("\x06"
                                         "STALE"),
                             software, database}
        << false << QueryResult::Ok << QByteArray("TRK-FW 3.2.1") << QByteArray("TRK-DB 2026.12")
        << allThree << allFine << 0;
    // The software answer here is byte for byte the software request, A0 A2 00 02 B5 00 00 B5 B0
    // B3. A version step therefore cannot tell an echo from a receiver with an empty text, which
    // is why an echo has to be found at the switch-off.
    QTest::newRow("empty version texts")
        << QList<QByteArray>{acknowledgement(), reply(QByteArray::fromHex("B500")),
                             reply(QByteArray::fromHex("B600"))}
        << false << QueryResult::Ok << QByteArray("") << QByteArray("") << allThree << allFine << 0;
}

void VersionQueryTest::run()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(bool, loopBack);
    QFETCH(QueryResult, expectedResult);
    QFETCH(QByteArray, expectedSoftware);
    QFETCH(QByteArray, expectedDatabase);
    QFETCH(QByteArray, expectedWritten);
    QFETCH(QStringList, expectedTrace);
    QFETCH(int, expectedRetries);

    ScriptedSerialLink port;
    port.line.answerWrites(answers);
    port.line.echoes = loopBack;
    // Both texts are preset, so a row can show that a step that failed or was skipped left its
    // text alone.
    ReceiverVersions versions{kEarlierText, kEarlierText};
    TraceCapture trace;

    VersionQuery query(port.link);
    // The link is not opened beforehand, because run() opens and closes the port itself.
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), expectedResult);
    QCOMPARE(versions.software, expectedSoftware);
    QCOMPARE(versions.database, expectedDatabase);
    QCOMPARE(port.line.written.toHex(' '), expectedWritten.toHex(' '));
    QCOMPARE(trace.lines(), expectedTrace);
    QCOMPARE(query.retries(), expectedRetries);

    // Opened at the query rate, the pause after the switch-off exchange, the port handed back.
    const QStringList &calls = port.line.calls;
    QCOMPARE(calls.mid(0, 3), QStringList({"open ttyUSB0", "configure 57600", "purge"}));
    const qsizetype pause = calls.indexOf(QStringLiteral("wait 500"));
    QVERIFY(pause > 0);
    // The entry ahead of the pause is a read, so the wait comes after the last answer of the
    // switch-off exchange, retries included, and not between a request and its answer.
    QVERIFY(calls.at(pause - 1).startsWith(QStringLiteral("read ")));
    // Then the line is cleared, up to a read that finds it quiet, before the request goes out.
    const QString quietRead = QStringLiteral("read 4096 %1 %1").arg(kClearBeforeVersionQuietMs);
    // The loop steps over the clearing reads. One is enough on a quiet line; where the switch-off
    // left the acknowledgement or a stale frame behind, the first read takes those bytes and a
    // second one finds the line quiet.
    qsizetype request = pause + 1;
    while (calls.at(request) == quietRead)
        ++request;
    // If no clearing read followed the pause, the index would not have moved.
    QVERIFY(request > pause + 1);
    QCOMPARE(calls.at(request),
             QStringLiteral("write ") + QString::fromLatin1(kSoftwareFrame.toHex(' ').toUpper()));
    QCOMPARE(calls.last(), QStringLiteral("close"));
    // Closed both in the scripted line and in the link's own view; a failed query has to give the
    // port back just as a successful one does.
    QVERIFY(!port.line.isOpen());
    QVERIFY(!port.link.isOpen());
}

// A line that hands back every byte, with or without a receiver behind it, is found out at the
// switch-off and asked nothing more: its echo of a version request would pass for an empty text.
void VersionQueryTest::echoingPortIsAskedNothingMore()
{
    QFETCH(QList<QByteArray>, answers);
    ScriptedSerialLink port;
    port.line.answerWrites(answers);
    port.line.echoes = true;
    ReceiverVersions versions{kEarlierText, kEarlierText};
    TraceCapture trace;
    VersionQuery query(port.link);
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), QueryResult::LineEchoes);
    QCOMPARE(versions.software, kEarlierText);
    QCOMPARE(versions.database, kEarlierText);
    // A single switch-off frame: an echo is neither met with a retry nor followed by a version
    // request.
    QCOMPARE(port.line.written.toHex(' '), kSwitchOffFrame.toHex(' '));
    QCOMPARE(query.retries(), 0);
    // The trace gives an echo the number 1, the same as a damaged reply. The second line is what
    // tells the two apart.
    QCOMPARE(trace.lines(),
             QStringList({"switching off the periodic output: result 1",
                          "port ttyUSB0 sends back what it is sent: no receiver asked"}));
    QCOMPARE(port.line.calls.last(), QStringLiteral("close"));
    // The pause belongs to the way to the version requests, so a run that ends at the echo does
    // not wait.
    QVERIFY(!port.line.calls.contains(QStringLiteral("wait 500")));
}

void VersionQueryTest::echoingPortIsAskedNothingMore_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    // No answers are queued, so the echo is all that comes back.
    QTest::newRow("loop-back plug") << QList<QByteArray>{};
    // The echo arrives ahead of the acknowledgement, so the first frame read is the request
    // itself. The answers behind it must not rescue the run.
    QTest::newRow("echo, then a receiver's answers")
        << QList<QByteArray>{acknowledgement(), softwareReply("TRK-FW 3.2.1"), databaseReply("DB")};
}

// What is left of a damaged reply is read and dropped before the request goes out again, so
// that the new reply is not taken from the middle of the old one.
void VersionQueryTest::retryDrainsTheLineFirst()
{
    ScriptedSerialLink port;
    // A reply without its two start bytes, beginning 00 0D B5 54. Left on the line, these four
    // bytes would be read as the header of the next reply and refused.
    const QByteArray leftOver = softwareReply("TRK-FW 3.2.1").mid(2);
    // The second answer is a complete frame with a wrong checksum, followed by the left-over
    // bytes. The query stops behind the complete frame, so the rest is still waiting when the
    // request is repeated.
    port.line.answerWrites({acknowledgement(), softwareReply("X", 1) + leftOver,
                            softwareReply(QByteArray("TRK-FW 3.2.1", 13)), databaseReply("DB")});
    ReceiverVersions versions;
    VersionQuery query(port.link);
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), QueryResult::Ok);
    QCOMPARE(versions.software, QByteArray("TRK-FW 3.2.1"));
    QCOMPARE(query.retries(), 1);

    const QString softwareRequest =
        QStringLiteral("write ") + QString::fromLatin1(kSoftwareFrame.toHex(' ').toUpper());
    const qsizetype first = port.line.calls.indexOf(softwareRequest);
    // The search starts behind the first request and so finds the repeated one, whose two
    // preceding calls are checked below.
    const qsizetype second = port.line.calls.indexOf(softwareRequest, first + 1);
    QVERIFY(first > 0 && second > first);
    const QString quietRead = QStringLiteral("read 4096 %1 %1").arg(kClearBeforeVersionQuietMs);
    // The left-over bytes, then the quiet read that ends the drain.
    QCOMPARE(port.line.calls.mid(second - 2, 2), QStringList({quietRead, quietRead}));
}

// The count of one run does not carry over into the next.
void VersionQueryTest::retriesCountPerRun()
{
    ScriptedSerialLink port;
    // The first run uses four answers, since the software request goes out twice, and the second
    // run uses the remaining three. Both share one query object, so a count that was not reset
    // would show as 1 after the second run.
    port.line.answerWrites({acknowledgement(), softwareReply("X", 1), softwareReply("1.0"),
                            databaseReply("DB"), acknowledgement(), softwareReply("1.0"),
                            databaseReply("DB")});
    ReceiverVersions versions;
    VersionQuery query(port.link);
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), QueryResult::Ok);
    QCOMPARE(query.retries(), 1);
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), QueryResult::Ok);
    QCOMPARE(query.retries(), 0);
}

// A receiver unplugged during a step is not asked again.
void VersionQueryTest::vanishedReceiverIsNotAskedAgain()
{
    ScriptedSerialLink port;
    port.line.answerWrites({acknowledgement(), softwareReply("1.0")});
    // Reads 1 and 2 take the acknowledgement and read 3 clears the line, which makes the software
    // header read 4. A change in the number of reads before it moves the point at which the
    // receiver vanishes.
    port.line.vanishingRead = 4;   // the header of the software reply, behind the line's clearing
    ReceiverVersions versions;
    VersionQuery query(port.link);
    QCOMPARE(query.run(QStringLiteral("ttyUSB0"), &versions), QueryResult::ReadFailure);
    QCOMPARE(query.retries(), 0);
    // One switch-off and one software request: neither a repeat nor a database request follows the
    // loss.
    QCOMPARE(port.line.written.toHex(' '), (kSwitchOffFrame + kSoftwareFrame).toHex(' '));
    // The link still reports the loss after run() has returned, so a caller can tell an unplugged
    // receiver from a silent one, which gives ReadFailure as well.
    QVERIFY(port.link.wasDisconnected());
}

void VersionQueryTest::runWhenPortDoesNotOpen_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<QStringList>("expectedCalls");

    // QTest stores a plain literal in a row as a QString, which fits the column type. With the
    // open refused, no settings are tried and there is nothing to close.
    QTest::newRow("device absent") << "ttyUSB0" << false << QStringList({"open ttyUSB0"});
    // The port is open when its settings are refused, so it has to be closed again before the run
    // returns. Nothing is purged or written on the way.
    QTest::newRow("settings refused")
        << "ttyUSB0" << true << QStringList({"open ttyUSB0", "configure 57600", "close"});
    // A long by-id path is opened whole, never shortened into another device's name.
    const QString byId = QStringLiteral(
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0");
    QTest::newRow("long path absent")
        << byId << false << QStringList({QStringLiteral("open ") + byId});
}

void VersionQueryTest::runWhenPortDoesNotOpen()
{
    QFETCH(QString, portName);
    QFETCH(bool, openSucceeds);
    QFETCH(QStringList, expectedCalls);

    ScriptedSerialLink port;
    port.line.openSucceeds = openSucceeds;
    // Set for every row, but it matters only where the open succeeds. Both failures are reported
    // as CannotOpenPort and differ only in the calls made.
    port.line.configureSucceeds = false;
    ReceiverVersions versions{kEarlierText, kEarlierText};
    QCOMPARE(VersionQuery(port.link).run(portName, &versions), QueryResult::CannotOpenPort);
    QCOMPARE(port.line.calls, expectedCalls);
    QVERIFY(port.line.written.isEmpty());
    QCOMPARE(versions.software, kEarlierText);
    QCOMPARE(versions.database, kEarlierText);
}

QTEST_GUILESS_MAIN(VersionQueryTest)
#include "tst_versionquery.moc"
