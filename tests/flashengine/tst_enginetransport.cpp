/*
 * Checks an EngineTransport against a scripted serial line: a test queues the bytes the host
 * should write and the answers they bring, makes an attempt or a whole exchange, then looks at the
 * outcome, the writes and the bytes left unread. A single attempt shows the outcome of one send,
 * while an exchange adds the check of the reply's form, the draining of the line and the repeats.
 * The script is used up in order, so expectations must be queued before the call that meets them.
 * Link, transport and script live in one rig, which is made anew for every test run.
 */
#include "enginewire.h"
#include "tracecapture.h"

#include "flashengine/enginetransport.h"

#include <QtTest>

#include <memory>

// Lets an AttemptOutcome travel in a QVariant, which addColumn and QFETCH need. It has to stand at
// global scope and before the first test table that uses the type.
Q_DECLARE_METATYPE(AttemptOutcome)

namespace {
// A transport of its own on a scripted line, with the port open.
struct TransportRig : ScriptedSerialLink
{
    // Holds on to the link of the base class. Bases are constructed before members and destroyed
    // after them, so the link outlives the transport.
    EngineTransport transport{link};
};

// The body alone. framed() puts the two length bytes before it and the check byte behind it.
const QByteArray kKindRequest = bytes({0x2A});

// A reply of one opcode and one field of the given size, and nothing more.
ReplyCheck replyWithField(quint8 opcode, int fieldSize)
{
    // Captures by value, because the check is called after replyWithField has returned. The
    // field's value is thrown away: only opcode and length decide. A size other than 1 reads four
    // bytes, so callers pass 1 or 4.
    return [opcode, fieldSize](const EngineTransport &transport) {
        ReplyReader reply(transport, opcode);
        if (fieldSize == 1)
            reply.u8();
        else
            reply.u32();
        return reply.complete();
    };
}
}   // namespace

// Framing, check byte, ACK/NAK in both directions, the reading of reply fields, and the retry
// of an exchange that failed.
class EngineTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkByteMakesPacketsAddUpToZero_data();
    void checkByteMakesPacketsAddUpToZero();
    void requestIsFramedAndWrittenAtOnce();
    void requestNeedsAnAck_data();
    void requestNeedsAnAck();
    void shortRequestWriteFails();
    void largestRequestIsSentAndALargerRefused();
    void goodReplyIsAcknowledged();
    void replyWithABadCheckByteIsRefusedWithNak();
    void shortReplyFailsSilently_data();
    void shortReplyFailsSilently();
    void largestReplyIsHeldAndALargerRefused();
    void replyFieldsMustEndExactlyAtTheReplyEnd_data();
    void replyFieldsMustEndExactlyAtTheReplyEnd();
    void replyTextsEndAtTheirZeroInsideTheReply_data();
    void replyTextsEndAtTheirZeroInsideTheReply();
    void failedAttemptIsRetried_data();
    void failedAttemptIsRetried();
    void threeFailedAttemptsEndTheExchange();
    void reportedStatusIsNotAFailure();
    void changingRequestGoesAgainOnlyWhenRefused_data();
    void changingRequestGoesAgainOnlyWhenRefused();
    void lostLinkIsNotRetried();
    void retriesAreCountedUntilReset();
    void wholeReplyTooLongIsTold_data();
    void wholeReplyTooLongIsTold();

private:
    // Makes one attempt of the kind request; the far end acknowledges it and then sends
    // `arriving`, which the host is expected to answer with hostAnswer (if any).
    AttemptOutcome attemptWithArriving(const QByteArray &arriving,
                                       const QByteArray &hostAnswer = QByteArray());
    // Makes body the reply just received.
    void putReply(const QByteArray &body);
    // Replaced for every data row, so that the retry count, the recorded writes and an unfinished
    // script cannot leak from one row into the next.
    std::unique_ptr<TransportRig> rig;
};

void EngineTransportTest::init()
{
    // Qt Test calls init() before every data row, and does not run the test function when a check
    // in here fails, so the tests can take the port as open.
    rig = std::make_unique<TransportRig>();
    QCOMPARE(rig->link.open("scripted", 38400), SerialResult::Ok);
}

void EngineTransportTest::cleanup()
{
    rig.reset();
}

// Uses attempt() and not exchange(), so the exact outcome can be seen and nothing is sent a second
// time.
AttemptOutcome EngineTransportTest::attemptWithArriving(const QByteArray &arriving,
                                                        const QByteArray &hostAnswer)
{
    rig->line.expect(framed(kKindRequest), kAckByte + arriving);
    // Without a hostAnswer the script ends at the request. A test that needs the host to stay
    // silent must then look at the recorded writes or mismatches itself.
    if (!hostAnswer.isEmpty())
        rig->line.expect(hostAnswer);
    return rig->transport.attempt(RequestBuilder(rig->transport, 0x2A));
}

// The reply has to pass through a real attempt, since ReplyReader reads from the transport. An
// empty body works too: length 0 and check byte 0 make a valid packet with a reply length of 0. A
// failed QCOMPARE leaves only this helper, not the test that called it.
void EngineTransportTest::putReply(const QByteArray &body)
{
    QCOMPARE(attemptWithArriving(framed(body), kAckByte), AttemptOutcome::Done);
    QCOMPARE(rig->transport.replyLength(), body.size());
}

void EngineTransportTest::checkByteMakesPacketsAddUpToZero_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing") << QByteArray() << 0x00;
    // 0x00 + 0x01 + 0x2A is 0x2B, and 0x2B + 0xD5 is 0x100, whose low byte is zero.
    QTest::newRow("kind request") << bytes({0x00, 0x01, 0x2A}) << 0xD5;
    // The sum is 0x201, of which only the low byte 0x01 counts, so 0xFF brings it to zero.
    QTest::newRow("sum wraps") << bytes({0xFF, 0xFF, 0x03}) << 0xFF;
    // The sum is 0x100, so its low byte is zero already and the check byte must be 0x00, not a
    // carry out of the byte.
    QTest::newRow("sum already zero") << bytes({0x80, 0x80}) << 0x00;
}

void EngineTransportTest::checkByteMakesPacketsAddUpToZero()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(int(checkByte(raw, data.size())), expected);
}

void EngineTransportTest::requestIsFramedAndWrittenAtOnce()
{
    // Spelled out byte by byte, because framed() on both sides could hide an error common to both.
    // The length 0x0001 goes high byte first and counts the body only, not itself or the check
    // byte.
    rig->line.expect(bytes({0x00, 0x01, 0x2A, 0xD5}), kAckByte + framed(bytes({0x2B, 0x51})));
    rig->line.expect(kAckByte);
    QVERIFY(rig->transport.exchange(RequestBuilder(rig->transport, 0x2A)));
    QVERIFY(rig->line.mismatches.isEmpty());
    QCOMPARE(rig->line.writes.first(),
             bytes({0x00, 0x01, 0x2A, 0xD5}));   // one write for the whole packet
}

void EngineTransportTest::requestNeedsAnAck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<AttemptOutcome>("outcome");
    const QByteArray reply = framed(bytes({0x2D, 0x01}));
    QTest::newRow("ACK") << kAckByte + reply << AttemptOutcome::Done;
    // The reply behind the NAK is there to show that a refusal ends the attempt: it must still lie
    // unread afterwards.
    QTest::newRow("NAK") << kNakByte + reply << AttemptOutcome::Refused;
    QTest::newRow("no answer") << QByteArray() << AttemptOutcome::Unanswered;
    QTest::newRow("other byte alone") << bytes({0x00}) << AttemptOutcome::WrongAnswer;
    // An ACK the line damaged: the whole reply behind it shows the chip took the request.
    QTest::newRow("other byte, then a whole reply")
        << bytes({0x00}) + reply << AttemptOutcome::Done;
}

void EngineTransportTest::requestNeedsAnAck()
{
    QFETCH(QByteArray, answer);
    QFETCH(AttemptOutcome, outcome);
    const bool accepted = outcome == AttemptOutcome::Done;
    rig->line.expect(framed(bytes({0x2C})), answer);
    // Only an accepted request leads to a reply, and only a reply that came whole is acknowledged.
    // In the other rows a host byte would be one the script does not expect.
    if (accepted)
        rig->line.expect(kAckByte);
    QCOMPARE(rig->transport.attempt(RequestBuilder(rig->transport, 0x2C)), outcome);
    QVERIFY(rig->line.mismatches.isEmpty());
    QVERIFY(rig->line.scriptDone());
    if (!accepted)   // the reply is not read after a refusal
        QCOMPARE(rig->line.pendingInput, answer.mid(1));
}

void EngineTransportTest::shortRequestWriteFails()
{
    rig->line.expect(framed(kKindRequest), kAckByte);
    // The framed request is four bytes long, so this limit falls one byte short of the packet.
    rig->line.writeLimit = 3;
    QCOMPARE(rig->transport.attempt(RequestBuilder(rig->transport, 0x2A)), AttemptOutcome::NotSent);
    QCOMPARE(rig->line.pendingInput, kAckByte);   // the answer was not even read
}

void EngineTransportTest::largestRequestIsSentAndALargerRefused()
{
    // One byte shorter than the limit, because the opcode is part of the body and takes the first
    // place.
    const QByteArray filler(kMaxRequestBodyLength - 1, '\x5A');
    const auto *raw = reinterpret_cast<const unsigned char *>(filler.constData());
    RequestBuilder largest(rig->transport, 0x02);
    largest.bytes(raw, filler.size());
    QVERIFY(largest.fits());
    QCOMPARE(largest.length(), kMaxRequestBodyLength);
    rig->line.expect(framed(bytes({0x02}) + filler), kAckByte + framed(bytes({0x03})));
    rig->line.expect(kAckByte);
    QVERIFY(rig->transport.exchange(largest));
    // The largest body with its two length bytes and its check byte fills the packet buffer to the
    // last byte.
    QCOMPARE(rig->line.writes.first().size(), kPacketBufferSize);

    RequestBuilder larger(rig->transport, 0x02);
    // The extra byte takes the body one past the limit. The builder notes this in fits() and the
    // exchange then refuses the request before writing, so the count of writes below stays at two:
    // the earlier request and its ACK.
    larger.bytes(raw, filler.size()).u8(0);
    QVERIFY(!larger.fits());
    QVERIFY(!rig->transport.exchange(larger));
    QCOMPARE(rig->line.writes.size(), 2);
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::goodReplyIsAcknowledged()
{
    const QByteArray body = bytes({0x2B, 0x51});
    QCOMPARE(attemptWithArriving(framed(body) + bytes({0x99}), kAckByte), AttemptOutcome::Done);
    QCOMPARE(rig->transport.replyLength(), 2);
    // replyBody() starts at the opcode; the length bytes and the check byte are not part of it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig->transport.replyBody()), 2), body);
    QVERIFY(rig->line.scriptDone());
    QCOMPARE(rig->line.pendingInput, bytes({0x99}));   // not one byte read past the packet
}

void EngineTransportTest::replyWithABadCheckByteIsRefusedWithNak()
{
    // Here the attempt itself sends the NAK, since the packet came to its end and only the sum is
    // wrong. A reply that stops halfway gets no answer from the attempt.
    QCOMPARE(attemptWithArriving(badlyFramed(bytes({0x2B, 0x51})), kNakByte),
             AttemptOutcome::ReplyDamaged);
    QVERIFY(rig->line.scriptDone());
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::shortReplyFailsSilently_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<AttemptOutcome>("outcome");
    // One byte separates the two outcomes: with nothing after the ACK there is no reply, while a
    // single length byte means that the chip had begun one. An exchange sends a NAK before its
    // retry only in the second case.
    QTest::newRow("nothing") << QByteArray() << AttemptOutcome::NoReply;
    QTest::newRow("one length byte") << bytes({0x00}) << AttemptOutcome::ReplyCutShort;
    QTest::newRow("body cut short")
        << framed(bytes({0x2B, 0x51})).left(4) << AttemptOutcome::ReplyCutShort;
    QTest::newRow("check byte missing")
        << framed(bytes({0x2B, 0x51})).chopped(1) << AttemptOutcome::ReplyCutShort;
}

void EngineTransportTest::shortReplyFailsSilently()
{
    QFETCH(QByteArray, arriving);
    QFETCH(AttemptOutcome, outcome);
    QCOMPARE(attemptWithArriving(arriving), outcome);
    // The attempt stays silent about a reply cut short. The NAK that failedAttemptIsRetried
    // expects for such a reply comes from the exchange, ahead of the repeat.
    QCOMPARE(rig->line.writes, QList<QByteArray>({framed(kKindRequest)}));   // no answer byte
}

void EngineTransportTest::largestReplyIsHeldAndALargerRefused()
{
    QCOMPARE(attemptWithArriving(framed(QByteArray(kMaxReplyBodyLength, '\x11')), kAckByte),
             AttemptOutcome::Done);
    QCOMPARE(rig->transport.replyLength(), kMaxReplyBodyLength);
    const int writes = rig->line.writes.size();

    // One byte more would not fit the packet buffer: refused before any body byte is read.
    const QByteArray tooLong = framed(QByteArray(kMaxReplyBodyLength + 1, '\x11'));
    QCOMPARE(attemptWithArriving(tooLong), AttemptOutcome::ReplyTooLong);
    // Only the two length bytes were taken from the line; the body and the check byte still wait
    // there.
    QCOMPARE(rig->line.pendingInput, tooLong.mid(2));
    QCOMPARE(rig->line.writes.size(), writes + 1);   // the request alone

    // Removes the unread body, so that the next attempt finds nothing but its own ACK and length
    // bytes.
    rig->line.pendingInput.clear();
    // The length says 65535 and no body follows. The outcome is still ReplyTooLong and not
    // ReplyCutShort, so the length alone decides.
    QCOMPARE(attemptWithArriving(bytes({0xFF, 0xFF})), AttemptOutcome::ReplyTooLong);
    QCOMPARE(rig->line.writes.size(), writes + 2);
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::replyFieldsMustEndExactlyAtTheReplyEnd_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("complete");
    // The opcode, then 12 in four bytes, then 0xABCD in two, high byte first: seven bytes, with
    // both fields read to the very end.
    QTest::newRow("exact") << bytes({0x19, 0, 0, 0, 12, 0xAB, 0xCD}) << true << true;
    // valid() says that the reads so far stayed inside the reply, and complete() also asks that
    // nothing is left over. The eighth byte breaks only the second.
    QTest::newRow("one byte too many")
        << bytes({0x19, 0, 0, 0, 12, 0xAB, 0xCD, 0}) << true << false;
    // The four-byte field still fits, but the two-byte field finds one byte, which makes the
    // reader invalid.
    QTest::newRow("one byte too few") << bytes({0x19, 0, 0, 0, 12, 0xAB}) << false << false;
    QTest::newRow("wrong opcode") << bytes({0x1A, 0, 0, 0, 12, 0xAB, 0xCD}) << false << false;
    QTest::newRow("empty body") << QByteArray() << false << false;
}

void EngineTransportTest::replyFieldsMustEndExactlyAtTheReplyEnd()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(bool, complete);
    putReply(reply);
    ReplyReader reader(rig->transport, 0x19);
    const quint32 status = reader.u32();
    const quint16 crc = reader.u16();
    QCOMPARE(reader.valid(), valid);
    QCOMPARE(reader.complete(), complete);
    // After a failed read the returned numbers mean nothing to the test, so they are compared only
    // for a valid reader.
    if (valid) {
        QCOMPARE(status, 12u);
        QCOMPARE(crc, quint16(0xABCD));
    }
}

void EngineTransportTest::replyTextsEndAtTheirZeroInsideTheReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("text");
    // The literal is split because A and B are hex digits and would otherwise become part of the
    // \x07 escape. The size is given because the text holds a zero: 4 counts the opcode, both
    // letters and that zero, but not the literal's own terminator.
    QTest::newRow("text") << QByteArray("\x07"
                                        "AB\0",
                                        4)
                          << true << QByteArray("AB");
    QTest::newRow("empty text") << QByteArray("\x07\0", 2) << true << QByteArray();
    // The size of 3 leaves out the terminator, so no zero lies inside the reply and the text must
    // be refused instead of being read past the end.
    QTest::newRow("zero missing") << QByteArray("\x07"
                                                "AB",
                                                3)
                                  << false << QByteArray();
}

void EngineTransportTest::replyTextsEndAtTheirZeroInsideTheReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(QByteArray, text);
    putReply(reply);
    ReplyReader reader(rig->transport, 0x07);
    int length = -1;
    const char *start = reader.text(&length);
    // complete() holds only if the text's zero is also the last byte of the reply. The pointer is
    // looked at below only in that case.
    QCOMPARE(reader.complete(), valid);
    if (valid)
        QCOMPARE(QByteArray(start, length), text);
}

// One failed attempt, then the identical request again, answered this time. Between the two the
// line is drained, and a reply the chip began that the host did not answer gets a NAK, so that
// the chip listens for a request again.
void EngineTransportTest::failedAttemptIsRetried_data()
{
    QTest::addColumn<QByteArray>("arriving");   // behind the first request
    QTest::addColumn<QList<QByteArray>>(
        "hostWrites");   // the host's bytes before the request goes again
    QTest::addColumn<QString>("trace");

    const QByteArray reply = framed(bytes({0x2B, 0x51}));
    QTest::newRow("NAK") << kNakByte << QList<QByteArray>() << "a NAK";
    QTest::newRow("no answer") << QByteArray() << QList<QByteArray>() << "no answer byte";
    QTest::newRow("no reply") << kAckByte << QList<QByteArray>() << "no reply";
    // An unclear answer byte does not end the attempt when more bytes follow. They are read as a
    // reply, whose wrong check byte then becomes the reason named in the trace and brings the NAK.
    QTest::newRow("answer byte damaged, damaged reply behind it")
        << bytes({0x86}) + badlyFramed(bytes({0x2B, 0x51})) << QList<QByteArray>{kNakByte}
        << "a reply with a wrong check byte";
    // Nothing follows the unclear byte, so no reply was begun and no NAK is due before the repeat.
    QTest::newRow("answer byte damaged alone")
        << bytes({0x07}) << QList<QByteArray>() << "an answer byte that is neither ACK nor NAK";
    QTest::newRow("check byte wrong")
        << kAckByte + badlyFramed(bytes({0x2B, 0x51})) << QList<QByteArray>{kNakByte}
        << "a reply with a wrong check byte";
    QTest::newRow("reply cut short")
        << kAckByte + reply.left(3) << QList<QByteArray>{kNakByte} << "a reply cut short";
    // The length 0x0002 arrives as 0x0902, which is 2306 and more than the transport holds. The
    // three bytes behind it are drained before the NAK.
    QTest::newRow("length damaged upwards")
        << kAckByte + bytes({0x09, 0x02}) + reply.mid(2) << QList<QByteArray>{kNakByte}
        << "a reply too long to hold";
    // The packet itself is sound, so the attempt acknowledges it. Only the caller's check then
    // finds the surplus byte, and the request goes again without a NAK because the reply was
    // already answered.
    QTest::newRow("one byte too many")
        << kAckByte + framed(bytes({0x2B, 0x51, 0x00})) << QList<QByteArray>{kAckByte}
        << "a reply of the wrong form";
    QTest::newRow("wrong opcode") << kAckByte + framed(bytes({0x2D, 0x51}))
                                  << QList<QByteArray>{kAckByte} << "a reply of the wrong form";
    // What lay behind the refusal is drained, and could have been a reply.
    QTest::newRow("NAK with bytes behind it")
        << kNakByte + bytes({0x00, 0x02}) << QList<QByteArray>{kNakByte} << "a NAK";
}

void EngineTransportTest::failedAttemptIsRetried()
{
    QFETCH(QByteArray, arriving);
    QFETCH(QList<QByteArray>, hostWrites);
    QFETCH(QString, trace);

    rig->line.expect(framed(kKindRequest), arriving);
    for (const QByteArray &write : hostWrites)
        rig->line.expect(write);
    // Queued last, because the script is met in order: the first request, the host's answer to the
    // failed reply if there is one, and then the repeat that succeeds.
    expectExchange(rig->line, {kKindRequest, bytes({0x2B, 0x51})});
    // Must exist before the exchange starts, or the retry line would not be captured.
    TraceCapture flashTrace("trekora.flash");
    QVERIFY(rig->transport.exchange(RequestBuilder(rig->transport, 0x2A), replyWithField(0x2B, 1)));
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
    // For the wrong check byte this gives request, NAK, request, ACK.
    const QList<QByteArray> expectedWrites = QList<QByteArray>{framed(kKindRequest)} + hostWrites
                                             + QList<QByteArray>{framed(kKindRequest), kAckByte};
    QCOMPARE(rig->line.writes, expectedWrites);
    const QByteArray replyBody(reinterpret_cast<const char *>(rig->transport.replyBody()),
                               rig->transport.replyLength());
    QCOMPARE(replyBody, bytes({0x2B, 0x51}));
    QCOMPARE(rig->transport.retries(), 1);
    QVERIFY(rig->line.pendingInput.isEmpty());
    // The trace numbers the attempt about to be made, while retries() counts repeats: attempt 2 of
    // 3 is retry number 1.
    QCOMPARE(flashTrace.lines().filter(QStringLiteral("retry")),
             QStringList{QStringLiteral("retry 2 of 3: kind-request sent again after ") + trace});
}

void EngineTransportTest::threeFailedAttemptsEndTheExchange()
{
    for (int attempt = 0; attempt < kExchangeAttempts; ++attempt) {
        rig->line.expect(framed(kKindRequest), kAckByte + badlyFramed(bytes({0x2B, 0x51})));
        rig->line.expect(kNakByte);
    }
    TraceCapture flashTrace("trekora.flash");
    QVERIFY(!rig->transport.exchange(RequestBuilder(rig->transport, 0x2A)));
    QVERIFY(rig->line.mismatches.isEmpty());
    QVERIFY(rig->line.scriptDone());
    QCOMPARE(rig->line.writes.count(framed(kKindRequest)), 3);
    // Three attempts are two repeats, and the trace likewise has two lines, as nothing is sent
    // again after the third failure.
    QCOMPARE(rig->transport.retries(), 2);
    QCOMPARE(flashTrace.lines().filter(QStringLiteral("retry")),
             QStringList(
                 {"retry 2 of 3: kind-request sent again after a reply with a wrong check byte",
                  "retry 3 of 3: kind-request sent again after a reply with a wrong check byte"}));
}

// A reply that came whole and has the expected form ends the exchange, whatever it reports.
void EngineTransportTest::reportedStatusIsNotAFailure()
{
    const QByteArray request = bytes({0x18}) + be32(0) + be32(16);
    expectExchange(rig->line, {request, bytes({0x19}) + be32(12)});
    RequestBuilder builder(rig->transport, 0x18);
    builder.u32(0).u32(16);
    // The check asks for opcode 0x19 and four more bytes and ignores their value, so the status 12
    // passes and the caller has to judge it.
    QVERIFY(rig->transport.exchange(builder, replyWithField(0x19, 4)));
    QVERIFY(rig->line.scriptDone());
    QCOMPARE(rig->line.writes.size(), 2);
    QCOMPARE(rig->transport.retries(), 0);
}

// A request that moves the chip on goes out again only when the chip refused it or said nothing.
void EngineTransportTest::changingRequestGoesAgainOnlyWhenRefused_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<QList<QByteArray>>("hostWrites");
    QTest::addColumn<bool>("sentAgain");
    QTest::addColumn<bool>("done");
    // What the transport then tells of the failure: the line damaged a reply; the chip may
    // have carried the request out; it acknowledged it, and then the reply was lost.
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("mayHaveBeenCarriedOut");
    QTest::addColumn<bool>("acknowledgedBeforeReplyLost");

    // The reply is the opcode alone, so the packet is the length 0x0001, the byte 0x01 and the
    // check byte 0xFE.
    const QByteArray rateReply = framed(bytes({0x01}));
    QTest::newRow("NAK") << kNakByte << QList<QByteArray>() << true << true << false << false
                         << false;
    QTest::newRow("no answer") << QByteArray() << QList<QByteArray>() << true << true << false
                               << false << false;
    // The ACK proves that the chip took the request, so it must not go twice. No reply byte
    // arrived, which is why this does not count as damage.
    QTest::newRow("no reply after ACK")
        << kAckByte << QList<QByteArray>() << false << false << false << true << true;
    QTest::newRow("check byte wrong")
        << kAckByte + badlyFramed(bytes({0x01})) << QList<QByteArray>{kNakByte} << false << false
        << true << true << true;
    QTest::newRow("reply cut short") << kAckByte + rateReply.left(2) << QList<QByteArray>{kNakByte}
                                     << false << false << true << true << true;
    // The whole reply stands in for the unreadable ACK, so the first attempt succeeds and nothing
    // is left to tell.
    QTest::newRow("answer byte damaged, reply behind it")
        << bytes({0x86}) + rateReply << QList<QByteArray>{kAckByte} << false << true << false
        << false << false;
    // The byte could have been an ACK or a NAK. The request is therefore held back as possibly
    // carried out, but it does not count as acknowledged.
    QTest::newRow("answer byte damaged alone")
        << bytes({0x86}) << QList<QByteArray>() << false << false << true << true << false;
    // The reply arrived whole and was acknowledged, so it was neither damaged nor lost. Only its
    // form is wrong, and the chip may still have acted on the request.
    QTest::newRow("reply of the wrong form")
        << kAckByte + framed(bytes({0x01, 0x00})) << QList<QByteArray>{kAckByte} << false << false
        << false << true << false;
    // An ACK the line turned into a NAK: the reply behind it shows the chip took the request.
    QTest::newRow("NAK with bytes behind it")
        << kNakByte + bytes({0x00}) << QList<QByteArray>{kNakByte} << false << false << true << true
        << false;
}

void EngineTransportTest::changingRequestGoesAgainOnlyWhenRefused()
{
    QFETCH(QByteArray, arriving);
    QFETCH(QList<QByteArray>, hostWrites);
    QFETCH(bool, sentAgain);
    QFETCH(bool, done);
    QFETCH(bool, damaged);
    QFETCH(bool, mayHaveBeenCarriedOut);
    QFETCH(bool, acknowledgedBeforeReplyLost);

    const QByteArray rateChange = bytes({0x00}) + be32(230400) + be16(212);
    rig->line.expect(framed(rateChange), arriving);
    for (const QByteArray &write : hostWrites)
        rig->line.expect(write);
    // The second round is scripted only for rows that repeat the request; elsewhere scriptDone()
    // would fail over expectations nobody met.
    if (sentAgain)
        expectExchange(rig->line, {rateChange, bytes({0x01})});
    RequestBuilder request(rig->transport, 0x00);
    request.u32(230400).u16(212);
    // Resend::IfRefused holds back the repeat that the default allows. The same wrong check byte
    // that brings a second request in failedAttemptIsRetried ends the exchange here.
    QCOMPARE(rig->transport.exchange(request, replyIsExactly(0x01), Resend::IfRefused), done);
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
    QCOMPARE(rig->line.writes.count(framed(rateChange)), sentAgain ? 2 : 1);
    QCOMPARE(rig->transport.replyDamagedOnLine(), damaged);
    QCOMPARE(rig->transport.mayHaveBeenCarriedOut(), mayHaveBeenCarriedOut);
    QCOMPARE(rig->transport.acknowledgedBeforeReplyLost(), acknowledgedBeforeReplyLost);
}

void EngineTransportTest::wholeReplyTooLongIsTold_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<int>("wholeTooLong");

    // The opcode counts too, so a full-length filler behind it makes the body exactly one byte
    // longer than the transport can hold.
    const QByteArray tooLong = framed(bytes({0x07}) + QByteArray(kMaxReplyBodyLength, '\x11'));
    QTest::newRow("whole, one byte too long") << tooLong << kMaxReplyBodyLength + 1;
    // One opcode and 2083 filler bytes give 2084, which is the length to be reported although the
    // body could not be kept.
    QTest::newRow("whole, far too long")
        << framed(bytes({0x07}) + QByteArray(2083, '\x22')) << 2084;
    // A length the line damaged: the bytes behind it are not as many as it says.
    QTest::newRow("cut short") << tooLong.chopped(1) << 0;
    // The line must fall silent exactly where the stated length ends. One byte more makes the
    // length doubtful, and the result is 0, just as for one byte less.
    QTest::newRow("more bytes behind it") << tooLong + bytes({0x00}) << 0;
    QTest::newRow("length damaged") << bytes({0xFF, 0xFF}) + QByteArray(30, '\x33') << 0;
    // This exchange fails as well, but over the form of a reply that was held, so no oversized
    // length is reported.
    QTest::newRow("reply that fits, of the wrong form") << framed(bytes({0x07, 0x00})) << 0;
}

// Whether the reply refused as too long to hold came whole, exactly as long as it said: then
// its length was no damage of the line.
void EngineTransportTest::wholeReplyTooLongIsTold()
{
    QFETCH(QByteArray, arriving);
    QFETCH(int, wholeTooLong);
    rig->line.expect(framed(bytes({0x06})), kAckByte + arriving);
    rig->line.answerWrites({QByteArray()});   // the answer to the reply, ACK or NAK
    QVERIFY(!rig->transport.exchange(RequestBuilder(rig->transport, 0x06), replyIsExactly(0x07),
                                     Resend::IfRefused));
    QCOMPARE(rig->transport.wholeReplyTooLong(), wholeTooLong);
    QCOMPARE(rig->line.writes.count(framed(bytes({0x06}))), 1);
    // A later exchange forgets it.
    rig->line.answerWrites({kAckByte + framed(bytes({0x2B, 0x01})), QByteArray()});
    QVERIFY(rig->transport.exchange(RequestBuilder(rig->transport, 0x2A), replyWithField(0x2B, 1)));
    QCOMPARE(rig->transport.wholeReplyTooLong(), 0);
}

void EngineTransportTest::lostLinkIsNotRetried()
{
    // The request is still recorded as a write, but the lost link ends the exchange after that one
    // attempt, since a repeat could not reach the chip.
    rig->line.gone = true;
    QVERIFY(!rig->transport.exchange(RequestBuilder(rig->transport, 0x2A)));
    QCOMPARE(rig->line.writes, QList<QByteArray>({framed(kKindRequest)}));
    QCOMPARE(rig->transport.retries(), 0);
    QVERIFY(rig->link.wasDisconnected());
}

void EngineTransportTest::retriesAreCountedUntilReset()
{
    // Each round has one NAK and then succeeds, adding one retry. A successful exchange does not
    // clear the count, so two rounds leave 2 until resetRetries() is called.
    for (int exchange = 0; exchange < 2; ++exchange) {
        rig->line.expect(framed(kKindRequest), kNakByte);
        expectExchange(rig->line, {kKindRequest, bytes({0x2B, 0x51})});
        QVERIFY(rig->transport.exchange(RequestBuilder(rig->transport, 0x2A)));
    }
    QCOMPARE(rig->transport.retries(), 2);
    rig->transport.resetRetries();
    QCOMPARE(rig->transport.retries(), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(EngineTransportTest)
#include "tst_enginetransport.moc"
