#include "enginewire.h"

#include "device/serialport.h"
#include "flashengine/enginetransport.h"

#include <QtTest>

#include <memory>

// Framing, check byte, ACK/NAK in both directions and the reading of reply fields.
class EngineTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkByteMakesPacketsAddUpToZero_data();
    void checkByteMakesPacketsAddUpToZero();
    void sendPacketFramesTheBody();
    void sendPacketNeedsAnAck_data();
    void sendPacketNeedsAnAck();
    void sendPacketFailsOnAShortWrite();
    void sendPacketTakesTheLargestBodyAndRefusesALarger();
    void receivePacketAcknowledgesAGoodPacket();
    void receivePacketRefusesABadCheckByteWithNak();
    void receivePacketFailsSilentlyOnAShortPacket_data();
    void receivePacketFailsSilentlyOnAShortPacket();
    void receivePacketHoldsTheLargestReplyAndRefusesALarger();
    void replyFieldsMustEndExactlyAtTheReplyEnd_data();
    void replyFieldsMustEndExactlyAtTheReplyEnd();
    void replyTextsEndAtTheirZeroInsideTheReply_data();
    void replyTextsEndAtTheirZeroInsideTheReply();

private:
    void putReply(const QByteArray &body);
    std::unique_ptr<EngineRig> rig;
};

void EngineTransportTest::init()
{
    rig = std::make_unique<EngineRig>();
    QVERIFY(serialOpen("scripted", 38400));
}

void EngineTransportTest::cleanup()
{
    rig.reset();
}

// Makes body the reply just received, as receivePacket leaves it.
void EngineTransportTest::putReply(const QByteArray &body)
{
    rig->line.pendingInput = framed(body);
    rig->line.expect(kAckByte);
    QVERIFY(receivePacket());
    QCOMPARE(engineState().replyLength, body.size());
}

void EngineTransportTest::checkByteMakesPacketsAddUpToZero_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing") << QByteArray() << 0x00;
    QTest::newRow("kind request") << bytes({0x00, 0x01, 0x2A}) << 0xD5;
    QTest::newRow("sum wraps") << bytes({0xFF, 0xFF, 0x03}) << 0xFF;
    QTest::newRow("sum already zero") << bytes({0x80, 0x80}) << 0x00;
}

void EngineTransportTest::checkByteMakesPacketsAddUpToZero()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(int(checkByte(raw, data.size())), expected);
}

void EngineTransportTest::sendPacketFramesTheBody()
{
    requestBody()[0] = 0x2A;
    rig->line.expect(bytes({0x00, 0x01, 0x2A, 0xD5}), kAckByte);
    QVERIFY(sendPacket(1));
    QVERIFY(rig->line.mismatches.isEmpty());
    QCOMPARE(rig->line.writes.size(), 1);   // one write for the whole packet
}

void EngineTransportTest::sendPacketNeedsAnAck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ACK") << kAckByte << true;
    QTest::newRow("NAK") << kNakByte << false;
    QTest::newRow("no answer") << QByteArray() << false;
    QTest::newRow("other byte") << bytes({0x00}) << false;
}

void EngineTransportTest::sendPacketNeedsAnAck()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    requestBody()[0] = 0x2C;
    rig->line.expect(framed(bytes({0x2C})), answer);
    QCOMPARE(sendPacket(1), accepted);
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::sendPacketFailsOnAShortWrite()
{
    requestBody()[0] = 0x2A;
    rig->line.expect(framed(bytes({0x2A})), kAckByte);
    rig->line.failNextWrite(3);
    QVERIFY(!sendPacket(1));
    QCOMPARE(rig->line.pendingInput, kAckByte);   // the answer was not even read
}

void EngineTransportTest::sendPacketTakesTheLargestBodyAndRefusesALarger()
{
    QByteArray body(kMaxRequestBodyLength, '\x5A');
    std::copy(body.cbegin(), body.cend(), requestBody());
    rig->line.expect(framed(body), kAckByte);
    QVERIFY(sendPacket(body.size()));
    QCOMPARE(rig->line.writes.constLast().size(), kPacketBufferSize);

    QVERIFY(!sendPacket(kMaxRequestBodyLength + 1));
    QCOMPARE(rig->line.writes.size(), 1);
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::receivePacketAcknowledgesAGoodPacket()
{
    const QByteArray body = bytes({0x2B, 0x51});
    rig->line.pendingInput = framed(body) + bytes({0x99});
    rig->line.expect(kAckByte);
    QVERIFY(receivePacket());
    QCOMPARE(engineState().replyLength, 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(replyBody()), 2), body);
    QVERIFY(rig->line.scriptDone());
    QCOMPARE(rig->line.pendingInput, bytes({0x99}));   // not one byte read past the packet
}

void EngineTransportTest::receivePacketRefusesABadCheckByteWithNak()
{
    rig->line.pendingInput = badlyFramed(bytes({0x2B, 0x51}));
    rig->line.expect(kNakByte);
    QVERIFY(!receivePacket());
    QVERIFY(rig->line.scriptDone());
    QVERIFY(rig->line.mismatches.isEmpty());
}

void EngineTransportTest::receivePacketFailsSilentlyOnAShortPacket_data()
{
    QTest::addColumn<QByteArray>("arriving");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("one length byte") << bytes({0x00});
    QTest::newRow("body cut short") << framed(bytes({0x2B, 0x51})).left(4);
    QTest::newRow("check byte missing") << framed(bytes({0x2B, 0x51})).chopped(1);
}

void EngineTransportTest::receivePacketFailsSilentlyOnAShortPacket()
{
    QFETCH(QByteArray, arriving);
    rig->line.pendingInput = arriving;
    QVERIFY(!receivePacket());
    QVERIFY(rig->line.writes.isEmpty());
}

void EngineTransportTest::receivePacketHoldsTheLargestReplyAndRefusesALarger()
{
    QByteArray largest(kMaxReplyBodyLength, '\x11');
    rig->line.pendingInput = framed(largest);
    rig->line.expect(kAckByte);
    QVERIFY(receivePacket());
    QCOMPARE(engineState().replyLength, kMaxReplyBodyLength);

    // One byte more would not fit the packet buffer: refused before any body byte is read.
    const QByteArray tooLong = framed(QByteArray(kMaxReplyBodyLength + 1, '\x11'));
    rig->line.pendingInput = tooLong;
    QVERIFY(!receivePacket());
    QCOMPARE(rig->line.pendingInput, tooLong.mid(2));
    QCOMPARE(rig->line.writes.size(), 1);

    rig->line.pendingInput = bytes({0xFF, 0xFF});
    QVERIFY(!receivePacket());
    QCOMPARE(rig->line.writes.size(), 1);
}

void EngineTransportTest::replyFieldsMustEndExactlyAtTheReplyEnd_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("complete");
    QTest::newRow("exact") << bytes({0x19, 0, 0, 0, 12, 0xAB, 0xCD}) << true << true;
    QTest::newRow("one byte too many") << bytes({0x19, 0, 0, 0, 12, 0xAB, 0xCD, 0}) << true << false;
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
    ReplyReader reader(0x19);
    const quint32 status = reader.u32();
    const quint16 crc = reader.u16();
    QCOMPARE(reader.valid(), valid);
    QCOMPARE(reader.complete(), complete);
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
    QTest::newRow("text") << QByteArray("\x07" "AB\0", 4) << true << QByteArray("AB");
    QTest::newRow("empty text") << QByteArray("\x07\0", 2) << true << QByteArray();
    QTest::newRow("zero missing") << QByteArray("\x07" "AB", 3) << false << QByteArray();
}

void EngineTransportTest::replyTextsEndAtTheirZeroInsideTheReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(QByteArray, text);
    putReply(reply);
    ReplyReader reader(0x07);
    int length = -1;
    const char *start = reader.text(&length);
    QCOMPARE(reader.complete(), valid);
    if (valid)
        QCOMPARE(QByteArray(start, length), text);
}

QTEST_GUILESS_MAIN(EngineTransportTest)
#include "tst_enginetransport.moc"
