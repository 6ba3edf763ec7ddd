// The boot loader and the boot stub: the boot packet, identification, clock configuration,
// rate change and burner upload, each checked as strictly as the chip does.
#include "sim/receivermodel.h"
#include "simtestsupport.h"

#include <QtTest>

using namespace simtest;
using Mode = ReceiverModel::Mode;

namespace {
// Computes the byte the boot loader must send back after '%' in its reply. It is the two's
// complement of the stub's byte sum, so adding it to that sum gives 0 modulo 256: a sum of 0x30
// gives 0xD0.
quint8 stubCheckByte(const QByteArray &stub)
{
    // Eight bits on purpose: the sum wraps at 256, and the cast through quint8 below keeps bytes
    // from 0x80 up from being added as negative numbers where char is signed.
    quint8 sum = 0;
    for (char byte : stub)
        sum = quint8(sum + quint8(byte));
    // For a sum of 0 the subtraction yields 0x100, which the cast cuts to 0, so that case needs no
    // branch.
    return quint8(0x100 - sum);
}

// Builds a configuration that differs from the default one in its identification alone. The stub
// reports these four values on request and, as the clock rows below show, also judges the clock
// request by variant and words.
ReceiverConfig chip(quint8 kind, quint8 variant, quint16 wordA, quint16 wordB)
{
    ReceiverConfig config;
    config.chipKind = kind;
    config.chipVariant = variant;
    config.identificationWordA = wordA;
    config.identificationWordB = wordB;
    return config;
}

// A model whose stub runs, host at 38400.
void toStub(ReceiverModel &model)
{
    // The line sequence has to come first, since the boot packet is taken by the boot loader. The
    // helper returns void because QVERIFY leaves its function with a plain return when it fails.
    restartIntoBootLoader(model);
    QVERIFY(bootStub(model));
}
}   // namespace

// Tests the steps in the order a host takes them: boot packet, identification, clock, rate, burner
// pieces, burner start. Each test or data row builds its own ReceiverModel and walks it to the
// step in question, so no state passes from one to the next. A refusal in these stages shows as a
// lone NAK with no reply packet.
class TestReceiverModelBoot : public QObject
{
    Q_OBJECT

private slots:
    void bootPacketIsChecked_data();
    void bootPacketIsChecked();
    void answersIdentification_data();
    void answersIdentification();
    void kind35TakesShortPathOnly();
    void clockConfiguration_data();
    void clockConfiguration();
    void rateChangeNeedsConfiguredClock();
    void rateDivisorRule_data();
    void rateDivisorRule();
    void switchesRateAfterHostAnswer();
    void burnerUpload_data();
    void burnerUpload();
    void burnerPieceIsAnsweredUnlessOutOfBounds_data();
    void burnerPieceIsAnsweredUnlessOutOfBounds();
    void recordsHostAnswers();
    void packetNoiseIsSkipped();
};

// Takes one sound boot packet and spoils one thing per row. Apart from the check byte row, the
// altered bodies go through packet() again, so their framing and check byte are right and the
// refusal must come from the content.
void TestReceiverModelBoot::bootPacketIsChecked_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");

    const QByteArray body = bootPacketBody();
    QTest::newRow("well formed") << packet(body) << true;
    QByteArray badSum = packet(body);
    // Adding one within a byte gives a different value even at 0xFF, which becomes 0x00. The last
    // byte of the packet is its check byte, so the body stays intact.
    badSum[badSum.size() - 1] = char(badSum.at(badSum.size() - 1) + 1);
    QTest::newRow("check byte off by one") << badSum << false;
    QByteArray wrongLength = body;
    // The length field takes the four bytes from index 3. The stub that follows still has 1200
    // bytes, so field and data disagree by one.
    wrongLength.replace(3, 4, u32(1199));
    QTest::newRow("stub length field 1199") << packet(wrongLength) << false;
    QByteArray signature = body;
    signature[1] = 'T';
    QTest::newRow("signature $T") << packet(signature) << false;
    QByteArray trailer = body;
    trailer[trailer.size() - 1] = 1;
    QTest::newRow("trailer not zero") << packet(trailer) << false;
    // Drops the last four bytes, the trailer, while the length field still names the full stub.
    QTest::newRow("trailer missing") << packet(body.left(body.size() - 4)) << false;
    QTest::newRow("kind request before the stub") << packet(bytes({0x2A})) << false;
}

void TestReceiverModelBoot::bootPacketIsChecked()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);

    ReceiverModel model;
    restartIntoBootLoader(model);
    // Written straight to the line rather than through exchange(), which would frame the data
    // itself and could not carry the packet with the wrong check byte.
    model.hostWrite(line);
    const Exchange result = parseExchange(model.takeOutput());
    if (accepted) {
        QCOMPARE(result.answer, kAck);
        QVERIFY(result.replySumCorrect);
        QCOMPARE(result.replyBody, bytes({'%', stubCheckByte(stubImage())}));
        // The host's ACK to the reply completes the exchange, and the mode is looked at after it.
        // Without this byte the check below would test a half-finished handshake.
        model.hostWrite(QByteArray(1, kAck));
        QCOMPARE(model.mode(), Mode::BootStub);
    } else {
        // A refused packet brings one NAK and leaves the receiver in its boot loader.
        QCOMPARE(result.raw, QByteArray(1, kNak));
        QCOMPARE(model.mode(), Mode::BootLoader);
    }
}

// The expected replies match the chip built in the test: kind 0x51, variant 2, words 0x3122 and
// 0x001E, the words sent high byte first. A reply opcode is the request opcode plus one, as 2E
// gives 2F. An empty reply stands for a refusal.
void TestReceiverModelBoot::answersIdentification_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("kind") << bytes({0x2A}) << bytes({0x2B, 0x51});
    QTest::newRow("variant") << bytes({0x2C}) << bytes({0x2D, 0x02});
    QTest::newRow("word A") << bytes({0x2E}) << bytes({0x2F, 0x31, 0x22});
    QTest::newRow("word B") << bytes({0x30}) << bytes({0x31, 0x00, 0x1E});
    // The request is matched by its whole length: the known opcode 2E with one byte too many is
    // refused like an unknown one.
    QTest::newRow("word A with an argument") << bytes({0x2E, 0x00}) << QByteArray();
    QTest::newRow("unknown opcode") << bytes({0x40}) << QByteArray();
}

void TestReceiverModelBoot::answersIdentification()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    ReceiverModel model(chip(0x51, 2, 0x3122, 0x001E));
    toStub(model);
    const Exchange result = exchange(model, request);
    if (reply.isEmpty()) {
        QCOMPARE(result.raw, QByteArray(1, kNak));
        return;
    }
    QCOMPARE(result.answer, kAck);
    QVERIFY(result.replySumCorrect);
    QCOMPARE(result.replyBody, reply);
}

// Checks both directions of the split between kind 35 and the other kinds: 35 refuses variant,
// words and the long clock request and takes 26 00, while kind 0x51 refuses 26 00.
void TestReceiverModelBoot::kind35TakesShortPathOnly()
{
    ReceiverModel shortPath(chip(35, 1, 0x0000, 0x0000));
    toStub(shortPath);
    QCOMPARE(exchange(shortPath, bytes({0x2A})).replyBody, bytes({0x2B, 35}));
    // The clock request is well formed for a chip of variant 1, so its refusal comes from the
    // kind. The four refusals leave the stub usable, as the requests after the loop are still
    // answered.
    for (const QByteArray &request :
         {bytes({0x2C}), bytes({0x2E}), bytes({0x30}), clockRequest(false, 16369000)})
        QCOMPARE(exchange(shortPath, request).raw, QByteArray(1, kNak));
    // The argument after 26 counts as well: 01 is refused, and 00 is then accepted on the same
    // model.
    QCOMPARE(exchange(shortPath, bytes({0x26, 0x01})).raw, QByteArray(1, kNak));
    QCOMPARE(exchange(shortPath, bytes({0x26, 0x00})).replyBody, bytes({0x27}));
    // A rate change needs a configured clock, so its success shows that the short path counts as
    // the configuration.
    QVERIFY(changeRate(shortPath));

    ReceiverModel other(chip(0x51, 1, 0x0000, 0x0000));
    toStub(other);
    QCOMPARE(exchange(other, bytes({0x26, 0x00})).raw, QByteArray(1, kNak));
}

// Bits 12 and 13 of word A pick the clock: 0 is 16.369 MHz, 1 is 24.5535 MHz, 2 is 26 MHz, and 3
// hands the choice to the low five bits of word B. What those bits mean depends on whether the
// variant is 0, and so do the settings in the request.
void TestReceiverModelBoot::clockConfiguration_data()
{
    QTest::addColumn<quint8>("variant");
    QTest::addColumn<quint16>("wordA");
    QTest::addColumn<quint16>("wordB");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("word A 0, variant 1")
        << quint8(1) << quint16(0x0000) << quint16(0) << clockRequest(false, 16369000) << true;
    QTest::newRow("word A 0, variant 0")
        << quint8(0) << quint16(0x0000) << quint16(0) << clockRequest(true, 16369000) << true;
    QTest::newRow("word A 1, variant 0")
        << quint8(0) << quint16(0x1000) << quint16(0) << clockRequest(true, 24553500) << true;
    QTest::newRow("word A 2, variant 3")
        << quint8(3) << quint16(0x2000) << quint16(0) << clockRequest(false, 26000000) << true;
    // 0xCFFF has every bit set except 12 and 13, so the field still reads 0 and selects 16.369
    // MHz.
    QTest::newRow("bits outside 12-13 ignored")
        << quint8(1) << quint16(0xCFFF) << quint16(0) << clockRequest(false, 16369000) << true;
    QTest::newRow("word B 0, variant 0")
        << quint8(0) << quint16(0x3000) << quint16(0x0000) << clockRequest(true, 13000000) << true;
    QTest::newRow("word B 11, variant 0")
        << quint8(0) << quint16(0x3000) << quint16(0x000B) << clockRequest(true, 16800000) << true;
    QTest::newRow("word B 18, variant 0")
        << quint8(0) << quint16(0x3000) << quint16(0x0012) << clockRequest(true, 19200000) << true;
    QTest::newRow("word B 31, variant 0")
        << quint8(0) << quint16(0x3000) << quint16(0x001F) << clockRequest(true, 26000000) << true;
    QTest::newRow("word B 7, variant 1")
        << quint8(1) << quint16(0x3000) << quint16(0x0007) << clockRequest(false, 16369000) << true;
    QTest::newRow("word B 8, variant 1")
        << quint8(1) << quint16(0x3000) << quint16(0x0008) << clockRequest(false, 16800000) << true;
    QTest::newRow("word B 13, variant 2")
        << quint8(2) << quint16(0x3000) << quint16(0x000D) << clockRequest(false, 19200000) << true;
    QTest::newRow("word B 21, variant 1")
        << quint8(1) << quint16(0x3000) << quint16(0x0015) << clockRequest(false, 24553500) << true;
    QTest::newRow("word B 30, variant 2")
        << quint8(2) << quint16(0x3000) << quint16(0x001E) << clockRequest(false, 33600000) << true;
    // 0xFFF7 masked with 0x1F is 0x17, or 23, the entry for 26 MHz.
    QTest::newRow("word B upper bits ignored")
        << quint8(1) << quint16(0x3000) << quint16(0xFFF7) << clockRequest(false, 26000000) << true;

    // Word B 0x17 asks for 26 MHz. The request is a valid one for another clock, so its form alone
    // does not get it through.
    QTest::newRow("wrong clock") << quint8(1) << quint16(0x3000) << quint16(0x0017)
                                 << clockRequest(false, 24553500) << false;
    QTest::newRow("variant 0 settings for variant 1")
        << quint8(1) << quint16(0x0000) << quint16(0) << clockRequest(true, 16369000) << false;
    QTest::newRow("variant 1 settings for variant 0")
        << quint8(0) << quint16(0x0000) << quint16(0) << clockRequest(false, 16369000) << false;
    // The two tables are separate: 7 means 16.369 MHz for variant 1 above but selects nothing for
    // variant 0, and in the next row 31 exists for variant 0 and not for variant 2.
    QTest::newRow("word B 7 has no entry for variant 0")
        << quint8(0) << quint16(0x3000) << quint16(0x0007) << clockRequest(true, 16369000) << false;
    QTest::newRow("word B 31 has no entry for variant 2")
        << quint8(2) << quint16(0x3000) << quint16(0x001F) << clockRequest(false, 26000000)
        << false;
    // The two spoiled copies start from the request that fits word B 0x17, so the single changed
    // byte is the one reason left for refusing them.
    QByteArray offByOne = clockRequest(false, 26000000);
    offByOne[10] = char(offByOne.at(10) + 1);
    QTest::newRow("one setting byte off")
        << quint8(1) << quint16(0x3000) << quint16(0x0017) << offByOne << false;
    QByteArray wrongPrefix = clockRequest(false, 26000000);
    wrongPrefix[1] = 0x04;
    QTest::newRow("not 05 00 after the opcode")
        << quint8(1) << quint16(0x3000) << quint16(0x0017) << wrongPrefix << false;
    QTest::newRow("one byte short") << quint8(1) << quint16(0x3000) << quint16(0x0017)
                                    << clockRequest(false, 26000000).chopped(1) << false;
}

void TestReceiverModelBoot::clockConfiguration()
{
    QFETCH(quint8, variant);
    QFETCH(quint16, wordA);
    QFETCH(quint16, wordB);
    QFETCH(QByteArray, request);
    QFETCH(bool, accepted);

    // One row changes the byte at index 10, so a request needs at least 11 bytes. The row that is
    // cut by one byte must pass here as well.
    QCOMPARE(request.size() >= 11, true);
    // Kind 0x51 because kind 35 refuses this long request whatever the variant and words say.
    ReceiverModel model(chip(0x51, variant, wordA, wordB));
    toStub(model);
    const Exchange result = exchange(model, request);
    if (accepted) {
        QCOMPARE(result.answer, kAck);
        QCOMPARE(result.replyBody, bytes({0x29}));
    } else {
        QCOMPARE(result.raw, QByteArray(1, kNak));
    }
}

// Sends the same rate change twice with the clock configuration in between. Since the body is
// identical, the configuration is what turns the NAK into an answer.
void TestReceiverModelBoot::rateChangeNeedsConfiguredClock()
{
    ReceiverModel model;
    toStub(model);
    QCOMPARE(exchange(model, rateChangeBody(230400, 212)).raw, QByteArray(1, kNak));
    QVERIFY(configureClock(model, 26000000));
    QCOMPARE(exchange(model, rateChangeBody(230400, 212)).replyBody, bytes({0x01}));
}

// The accepted divisors are multiples of 4 for kind 0x51 (212, 428, 52) and multiples of 16 for
// kind 35 (208, 432, 48). Rounding is done for each rate on its own: 115200 takes 428, not twice
// the 212 of 230400.
void TestReceiverModelBoot::rateDivisorRule_data()
{
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<quint16>("divisor");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("230400, other kind") << quint8(0x51) << 230400u << quint16(212) << true;
    QTest::newRow("230400, kind 35") << quint8(35) << 230400u << quint16(208) << true;
    QTest::newRow("230400, other kind, kind 35 divisor")
        << quint8(0x51) << 230400u << quint16(208) << false;
    QTest::newRow("230400, kind 35, other divisor")
        << quint8(35) << 230400u << quint16(212) << false;
    // 213 is one away from the accepted 212 and no multiple of 4, so being close is not enough.
    QTest::newRow("230400, unrounded q") << quint8(0x51) << 230400u << quint16(213) << false;
    QTest::newRow("115200, other kind") << quint8(0x51) << 115200u << quint16(428) << true;
    QTest::newRow("115200, kind 35") << quint8(35) << 115200u << quint16(432) << true;
    QTest::newRow("921600, other kind") << quint8(0x51) << 921600u << quint16(52) << true;
    QTest::newRow("921600, kind 35") << quint8(35) << 921600u << quint16(48) << true;
    QTest::newRow("rate 0") << quint8(0x51) << 0u << quint16(0) << false;
}

void TestReceiverModelBoot::rateDivisorRule()
{
    QFETCH(quint8, kind);
    QFETCH(quint32, rate);
    QFETCH(quint16, divisor);
    QFETCH(bool, accepted);

    ReceiverModel model(chip(kind, 1, 0x0000, 0x0000));
    toStub(model);
    // With word A 0 the model expects 16.369 MHz. For kind 35 the helper takes the short path
    // instead.
    QVERIFY(configureClock(model, 16369000));
    const Exchange result = exchange(model, rateChangeBody(rate, divisor));
    if (accepted) {
        QCOMPARE(result.answer, kAck);
        QCOMPARE(result.replyBody, bytes({0x01}));
        // exchange() has already answered the reply with ACK, which is the moment the receiver
        // switches. After a refusal it stays at the boot rate.
        QCOMPARE(model.receiverBaudRate(), qint32(rate));
    } else {
        QCOMPARE(result.raw, QByteArray(1, kNak));
        QCOMPARE(model.receiverBaudRate(), kBootRate);
    }
}

// Splits the exchange into its steps, since exchange() would send the host's ACK itself and hide
// the state before it.
void TestReceiverModelBoot::switchesRateAfterHostAnswer()
{
    ReceiverModel model;
    toStub(model);
    QVERIFY(configureClock(model, 26000000));
    model.hostWrite(packet(rateChangeBody(230400, 212)));
    // ACK and reply 01 went out at 38400, so the host still reads them clean.
    const Exchange result = parseExchange(model.takeOutput());
    QCOMPARE(result.answer, kAck);
    QCOMPARE(result.replyBody, bytes({0x01}));
    // Still the old rate here: switching before the host's answer would garble the reply and the
    // ACK that is on its way.
    QCOMPARE(model.receiverBaudRate(), kBootRate);
    model.hostWrite(QByteArray(1, kAck));
    QCOMPARE(model.receiverBaudRate(), kFlashRate);

    // A host that stays at 38400 is no longer understood ...
    QVERIFY(exchange(model, bytes({0x2A})).raw.isEmpty());
    // ... and one that follows is.
    model.hostSetBaudRate(kFlashRate);
    // The same request went unanswered at the old rate. Only the host's rate has changed since, so
    // the silence came from the mismatch.
    QCOMPARE(exchange(model, bytes({0x2A})).replyBody, bytes({0x2B, 0x51}));
}

// Offsets and lengths run in parallel, one entry per piece. The regular split is 14 pieces of 1280
// bytes, which make 17920, and a last one of 252 to reach 18172.
void TestReceiverModelBoot::burnerUpload_data()
{
    QTest::addColumn<QList<int>>("offsets");   // piece offsets in the order sent
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<bool>("runs");   // the started burner answers

    QList<int> offsets;
    QList<int> lengths;
    for (int offset = 0; offset < kBurnerLength; offset += kBurnerPiece) {
        offsets << offset;
        lengths << std::min(kBurnerPiece, kBurnerLength - offset);
    }
    QTest::newRow("15 pieces in order") << offsets << lengths << true;
    QTest::newRow("last piece missing") << offsets.mid(0, 14) << lengths.mid(0, 14) << false;
    QList<int> swapped = offsets;
    // Both pieces are full size, so the list of lengths stays valid after the swap.
    swapped.swapItemsAt(3, 4);
    QTest::newRow("pieces out of order") << swapped << lengths << false;
    QList<int> smallPieces;
    QList<int> smallLengths;
    // 18 pieces of 1000 bytes and one of 172: the size of a piece is free below the maximum as
    // long as they join up in order.
    for (int offset = 0; offset < kBurnerLength; offset += 1000) {
        smallPieces << offset;
        smallLengths << std::min(1000, kBurnerLength - offset);
    }
    QTest::newRow("smaller pieces in order") << smallPieces << smallLengths << true;
    QList<int> tooLong = lengths;
    // The last piece starts at 17920 and now has 253 bytes, ending at 18173. It is refused, so the
    // burner lacks its end.
    tooLong.last() += 1;
    QTest::newRow("one byte beyond 18172") << offsets << tooLong << false;
    // The stub appends pieces once each, in order: one sent again breaks the burner.
    QList<int> repeatedOffsets = offsets;
    QList<int> repeatedLengths = lengths;
    repeatedOffsets.insert(5, offsets.at(4));
    repeatedLengths.insert(5, lengths.at(4));
    QTest::newRow("a piece sent again") << repeatedOffsets << repeatedLengths << false;
    QList<int> repeatedLast = offsets;
    QList<int> repeatedLastLengths = lengths;
    repeatedLast << offsets.last();
    repeatedLastLengths << lengths.last();
    QTest::newRow("the last piece sent again") << repeatedLast << repeatedLastLengths << false;
    QList<int> gap = offsets;
    gap.removeAt(6);
    QList<int> gapLengths = lengths;
    gapLengths.removeAt(6);
    QTest::newRow("a piece left out") << gap << gapLengths << false;
}

void TestReceiverModelBoot::burnerUpload()
{
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, lengths);
    QFETCH(bool, runs);

    ReceiverModel model;
    toStub(model);
    QVERIFY(configureClock(model, 26000000));
    QVERIFY(changeRate(model));
    // The answers are not checked here because some rows send a piece that is refused. What counts
    // is whether the burner runs afterwards.
    for (int i = 0; i < offsets.size(); ++i)
        exchange(model, bytes({0x02}) + u32(quint32(offsets[i])) + QByteArray(lengths[i], 'b'));
    // The stub cannot tell a broken burner: it hands over all the same, and the burner is silent.
    const Exchange start = exchange(model, bytes({0x04, 0, 0, 0, 0}));
    QCOMPARE(start.answer, kAck);
    QCOMPARE(start.replyBody, bytes({0x05}));
    QCOMPARE(model.mode(), Mode::Burner);
    QCOMPARE(model.burnerRuns(), runs);
    // A broken burner does not even acknowledge: the raw output must be empty, not merely lack a
    // reply.
    QCOMPARE(exchange(model, openBody(3)).raw.isEmpty(), !runs);
}

// A piece in its place and within its limits is acknowledged and answered however it fits;
// one too large or reaching past the burner is refused.
void TestReceiverModelBoot::burnerPieceIsAnsweredUnlessOutOfBounds_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("first piece") << 0 << kBurnerPiece << true;
    // Offset 2560 with nothing before it is still answered, although a burner loaded this way
    // would not run. The answer to a piece says nothing about its order.
    QTest::newRow("a later piece first") << 2 * kBurnerPiece << kBurnerPiece << true;
    QTest::newRow("1281 bytes") << 0 << kBurnerPiece + 1 << false;
    // Starts 10 bytes before the end and brings 11, one too many.
    QTest::newRow("past the burner's end") << kBurnerLength - 10 << 11 << false;
}

void TestReceiverModelBoot::burnerPieceIsAnsweredUnlessOutOfBounds()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(bool, taken);
    ReceiverModel model;
    toStub(model);
    QVERIFY(configureClock(model, 26000000));
    QVERIFY(changeRate(model));
    const Exchange piece =
        exchange(model, bytes({0x02}) + u32(quint32(offset)) + QByteArray(length, 'b'));
    QCOMPARE(piece.answer, taken ? kAck : kNak);
    QCOMPARE(piece.replyBody, taken ? bytes({0x03}) : QByteArray());
}

// The first 06 was sent by bootStub() for the boot reply, then come the NAK for the kind and the
// ACK for the variant. A NAK from the host does not make the model count the request again.
void TestReceiverModelBoot::recordsHostAnswers()
{
    ReceiverModel model;
    toStub(model);
    exchange(model, bytes({0x2A}), kNak);
    exchange(model, bytes({0x2C}));
    QCOMPARE(model.hostAnswers(), bytes({0x06, 0x15, 0x06}));
    QCOMPARE(model.requestCount(0x24), 1);
    QCOMPARE(model.requestCount(0x2A), 1);
}

// FF FF taken as a length would announce 65535 bytes, and the model would swallow the next request
// while waiting for them. The stray bytes must bring no output and leave the following packet
// readable.
void TestReceiverModelBoot::packetNoiseIsSkipped()
{
    ReceiverModel model;
    toStub(model);
    model.hostWrite(QByteArray(5, char(0xFF)));
    QVERIFY(model.takeOutput().isEmpty());
    QCOMPARE(exchange(model, bytes({0x2A})).replyBody, bytes({0x2B, 0x51}));
}

// Needs no GUI application. The moc file is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReceiverModelBoot)
#include "tst_receivermodelboot.moc"
