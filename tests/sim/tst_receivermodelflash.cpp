// The burner's flash commands on the model's NOR flash, and the faults injected into the
// boot and flash exchanges.
#include "flashengine/engineprotocol.h"
#include "sim/burner.h"
#include "sim/receivermodel.h"
#include "simtestsupport.h"

#include <QtTest>

using namespace simtest;

namespace {
// Must agree with the clock the default configuration selects, or startBurner() fails at the clock
// request.
constexpr quint32 kDefaultClock = 26000000;
// The sector set size of a default model. The erase tests count their sets in it, so set 1 runs
// from 0x10000 to 0x1FFFF.
constexpr quint32 kSetSize = 0x10000;

// Reads big-endian fields from the front of a reply body.
class FieldReader
{
public:
    // Keeps its own copy of the body and a position that each read moves on, so fields must be
    // taken in the order they are sent, including those a test does not look at.
    explicit FieldReader(const QByteArray &reply) : body(reply) {}

    // Shifts in one byte at a time, high byte first: 00 17 00 00 gives 0x170000. At the end of the
    // body it stops early, so with 01 02 left a read of four yields 0x0102, and with nothing left
    // it yields 0.
    quint32 take(int size)
    {
        quint32 value = 0;
        for (int i = 0; i < size && at < body.size(); ++i)
            value = (value << 8) | quint8(body.at(at++));
        return value;
    }
    // Reads up to the next zero byte and steps over it, so the next read starts at the following
    // field. The terminator must be present.
    QByteArray text()
    {
        const int end = body.indexOf('\0', at);
        const QByteArray result = body.mid(at, end - at);
        at = end + 1;
        return result;
    }
    // Tells whether any bytes are left over, which is how a test notices a reply longer than its
    // known fields.
    bool atEnd() const { return at == body.size(); }

private:
    QByteArray body;
    int at = 0;
};

// Layout of the CRC reply: opcode, four bytes of status, then the CRC high byte first at indexes 5
// and 6. The body must have those 7 bytes. The casts keep a byte such as 0xB7 from spreading its
// sign bit over the result.
quint16 replyCrc(const Exchange &exchange)
{
    return quint16((quint8(exchange.replyBody.at(5)) << 8) | quint8(exchange.replyBody.at(6)));
}

// Deterministic data that clears bits an older load left set.
QByteArray pattern(int size, int seed)
{
    // The term i >> 8 makes neighbouring 256-byte blocks differ. Without it the data would repeat,
    // as 256 times 31 is a multiple of 256, and a block written to the wrong place could pass.
    // With seed 1, index 0 gives 17 and index 256 gives 18.
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return data;
}

// A model whose burner runs with area 3 open.
void openDatabaseArea(ReceiverModel &model)
{
    // Opening needs a running burner, so the order is fixed. openArea() sends both the open and
    // its confirmation, and tests that count occurrences of 06 must include that one.
    QVERIFY(startBurner(model, kDefaultClock));
    QVERIFY(openArea(model, 3));
}
}   // namespace

// Most tests bring a fresh model to an open area, send requests and then compare the reply with
// the flash contents. Unlike the stub, the burner acknowledges a request it turns down and says so
// in the status word. A NAK is left for packets whose form is wrong and for injected faults.
class TestReceiverModelFlash : public QObject
{
    Q_OBJECT

private slots:
    void openReplyDescribesArea();
    void openIsCheckedByConfirmation_data();
    void openIsCheckedByConfirmation();
    void commandsNeedOpenArea();
    void sectorSetInfo_data();
    void sectorSetInfo();
    void eraseTakesWholeSetsBelowLimit_data();
    void eraseTakesWholeSetsBelowLimit();
    void blankCheck_data();
    void blankCheck();
    void programOverUnerasedCellsIsRefused();
    void programmingAPieceAgainIsRefused();
    void flashCommandsFollowTheAreaState_data();
    void flashCommandsFollowTheAreaState();
    void crcOfCheckString_data();
    void crcOfCheckString();
    void chunkPausesAreChecked_data();
    void chunkPausesAreChecked();
    void programIsBounded_data();
    void programIsBounded();
    void endSessionRepliesAlone();
    void flashSurvivesRestart();
    void exchangeFaultsSpoilReply_data();
    void exchangeFaultsSpoilReply();
    void faultHitsChosenOccurrence();
    void faultHitsARunOfOccurrences();
    void portVanishesDuringProgramming();
    void stubExchangeFaults_data();
    void stubExchangeFaults();
};

// Walks through the whole open reply field by field. Fields without an expected value are still
// read, because the position of the later ones depends on them.
void TestReceiverModelFlash::openReplyDescribesArea()
{
    ReceiverConfig config;
    // Limit and area size differ on purpose, so that a reply giving the area size in place of the
    // limit would be noticed.
    config.areaSize = 0x180000;
    config.flashLimit = 0x170000;
    ReceiverModel model(config);
    QVERIFY(startBurner(model, kDefaultClock));
    const Exchange open = exchange(model, openBody(3));
    QCOMPARE(open.answer, kAck);
    QVERIFY(open.replySumCorrect);

    FieldReader reply(open.replyBody);
    QCOMPARE(reply.take(1), 0x07u);
    QCOMPARE(reply.take(4), 0u);   // status
    reply.take(4);                 // value
    reply.take(4);                 // discarded word
    QVERIFY(!reply.text().isEmpty());
    QVERIFY(!reply.text().isEmpty());
    reply.take(2);
    reply.take(2);
    QCOMPARE(reply.take(4), 0x170000u);   // flash limit
    // The count decides the length of what follows, two words of four bytes per region, so it is
    // checked before the loop relies on it.
    const quint32 regionCount = reply.take(1);
    QVERIFY(regionCount >= 1 && regionCount <= 10);
    for (quint32 i = 0; i < regionCount; ++i) {
        reply.take(4);
        reply.take(4);
    }
    reply.take(1);
    reply.take(2);
    // One byte and a two-byte field close the reply. Anything beyond them would mean that the
    // layout assumed above is off.
    QVERIFY(reply.atEnd());
}

// Opening takes two steps, and a row counts as opened when both report status 0. The last two rows
// cover a target without an area and a confirmation that does not prove the value was read.
void TestReceiverModelFlash::openIsCheckedByConfirmation_data()
{
    QTest::addColumn<quint32>("target");
    QTest::addColumn<bool>("confirmWithValue");
    QTest::addColumn<bool>("opened");

    QTest::newRow("area 3") << 3u << true << true;
    QTest::newRow("area 0") << 0u << true << true;
    QTest::newRow("area 1 does not exist") << 1u << true << false;
    QTest::newRow("confirmation without the value") << 3u << false << false;
}

void TestReceiverModelFlash::openIsCheckedByConfirmation()
{
    QFETCH(quint32, target);
    QFETCH(bool, confirmWithValue);
    QFETCH(bool, opened);

    ReceiverModel model;
    QVERIFY(startBurner(model, kDefaultClock));
    const Exchange open = exchange(model, openBody(target));
    FieldReader reply(open.replyBody);
    reply.take(1);
    const quint32 status = reply.take(4);
    const quint32 value = reply.take(4);
    // The burner expects its own value back times 32. Sending it unchanged is the wrong
    // confirmation.
    const Exchange confirm =
        exchange(model, bytes({0x1A}) + u32(confirmWithValue ? value * 32u : value));
    QCOMPARE(confirm.replyBody.size(), 5);
    QCOMPARE(confirm.replyBody.at(0), char(0x1B));
    // The two statuses are judged together, so the test leaves open which of the two steps turns a
    // bad request down.
    QCOMPARE(status == 0 && replyStatus(confirm) == 0, opened);
}

// Sends blank check, sector info, erase, program, CRC and close to a burner with no open area. All
// are acknowledged and answered under their own reply opcode, and the refusal sits in the status.
void TestReceiverModelFlash::commandsNeedOpenArea()
{
    ReceiverModel model;
    QVERIFY(startBurner(model, kDefaultClock));
    for (const QByteArray &request :
         {rangeBody(0x18, 0, 16), bytes({0x14}) + u32(0), rangeBody(0x0C, 0, kSetSize),
          programBody(0, "ab"), crcBody(0, 16, 0xFFFF), bytes({0x0E})}) {
        const Exchange result = exchange(model, request);
        QCOMPARE(result.answer, kAck);
        QCOMPARE(result.replyBody.at(0), char(request.at(0) + 1));
        QVERIFY(replyStatus(result) != 0);
    }
    // A newly built default model holds the same initial contents, so it serves as the reference.
    // Had the erase or the program gone through, the first 16 bytes would differ.
    QVERIFY(model.flashArea(3).startsWith(ReceiverModel(ReceiverConfig()).flashArea(3).left(16)));
}

// Start is index times set size, and the last set is cut at the end of the area. 0x200000 holds 32
// sets of 64 KiB, so index 31 starts at 0x1F0000 and index 32 is refused with start and length 0.
void TestReceiverModelFlash::sectorSetInfo_data()
{
    QTest::addColumn<quint32>("areaSize");
    QTest::addColumn<quint32>("setSize");
    QTest::addColumn<quint32>("index");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("length");

    QTest::newRow("first of 64 KiB sets") << 0x200000u << 0x10000u << 0u << true << 0u << 0x10000u;
    QTest::newRow("second") << 0x200000u << 0x10000u << 1u << true << 0x10000u << 0x10000u;
    QTest::newRow("last") << 0x200000u << 0x10000u << 31u << true << 0x1F0000u << 0x10000u;
    QTest::newRow("beyond the area") << 0x200000u << 0x10000u << 32u << false << 0u << 0u;
    // An area of 0x18000 bytes is one and a half sets: the second starts at 0x10000 and has 0x8000
    // bytes left.
    QTest::newRow("short last set") << 0x18000u << 0x10000u << 1u << true << 0x10000u << 0x8000u;
    QTest::newRow("4 KiB sets") << 0x20000u << 0x1000u << 5u << true << 0x5000u << 0x1000u;
}

void TestReceiverModelFlash::sectorSetInfo()
{
    QFETCH(quint32, areaSize);
    QFETCH(quint32, setSize);
    QFETCH(quint32, index);
    QFETCH(bool, exists);
    QFETCH(quint32, start);
    QFETCH(quint32, length);

    ReceiverConfig config;
    config.areaSize = areaSize;
    // Moves with the area size, so that the limit does not stay at a default that does not fit the
    // area of the row.
    config.flashLimit = areaSize;
    config.sectorSetSize = setSize;
    ReceiverModel model(config);
    openDatabaseArea(model);
    const Exchange info = exchange(model, bytes({0x14}) + u32(index));
    FieldReader reply(info.replyBody);
    QCOMPARE(reply.take(1), 0x15u);
    // Start and length follow the status even when the set does not exist, so the reply has the
    // same 13 bytes in both cases.
    QCOMPARE(reply.take(4) == 0, exists);
    QCOMPARE(reply.take(4), start);
    QCOMPARE(reply.take(4), length);
    QVERIFY(reply.atEnd());
}

// An erase must name exactly one set, from its start and in full, and that set must begin below
// the flash limit.
void TestReceiverModelFlash::eraseTakesWholeSetsBelowLimit_data()
{
    QTest::addColumn<quint32>("flashLimit");
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<bool>("erased");

    QTest::newRow("set 1") << 0x200000u << kSetSize << kSetSize << true;
    QTest::newRow("half a set") << 0x200000u << 0u << kSetSize / 2 << false;
    QTest::newRow("not at a set start") << 0x200000u << 0x100u << kSetSize << false;
    QTest::newRow("two sets at once") << 0x200000u << 0u << 2 * kSetSize << false;
    // The limit 0x18000 lies inside set 1, which begins at 0x10000 and is therefore erased whole,
    // including the half above the limit. In the next row the limit is 0x10000, where set 1
    // begins, and the erase is refused.
    QTest::newRow("set holding the limit") << 0x18000u << kSetSize << kSetSize << true;
    QTest::newRow("set at the limit") << 0x10000u << kSetSize << kSetSize << false;
}

void TestReceiverModelFlash::eraseTakesWholeSetsBelowLimit()
{
    QFETCH(quint32, flashLimit);
    QFETCH(quint32, start);
    QFETCH(quint32, length);
    QFETCH(bool, erased);

    ReceiverConfig config;
    config.flashLimit = flashLimit;
    ReceiverModel model(config);
    // The loaded flash has to be free of 0xFF at the start of sets 0 and 1. Otherwise an erase
    // that should have been refused could go unseen.
    const QByteArray before = model.flashArea(3);
    QVERIFY(before.left(kSetSize + 16).count(char(0xFF))
            == 0);   // an older database reaches into set 1
    openDatabaseArea(model);
    const Exchange erase = exchange(model, rangeBody(0x0C, start, length));
    QCOMPARE(erase.replyBody.at(0), char(0x0D));
    QCOMPARE(replyStatus(erase) == 0, erased);

    // Compares the entire area, so an accepted erase must change its own range and nothing beside
    // it, and a refused one nothing at all.
    QByteArray expected = before;
    if (erased)
        expected.replace(int(start), int(length), QByteArray(int(length), char(0xFF)));
    QCOMPARE(model.flashArea(3), expected);
}

// Status 0 means the range is blank and 12 means it is not. The refusals for a missing area are
// covered elsewhere, and here both areas are open.
void TestReceiverModelFlash::blankCheck_data()
{
    QTest::addColumn<bool>("blankFlash");
    QTest::addColumn<quint32>("target");
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<quint32>("status");

    QTest::newRow("older database in area 3") << false << 3u << 0u << 1000u << 12u;
    QTest::newRow("firmware in area 0") << false << 0u << 0u << 1000u << 12u;
    QTest::newRow("blank area 3") << true << 3u << 0u << 0x200000u << 0u;
    // An empty range has no cell that could fail, so it counts as blank even at the start of the
    // older database.
    QTest::newRow("length 0") << false << 3u << 0u << 0u << 0u;
    // The older database does not reach 0x100000, so that stretch is blank although the area is
    // loaded.
    QTest::newRow("erased tail of a loaded area") << false << 3u << 0x100000u << 0x1000u << 0u;
}

void TestReceiverModelFlash::blankCheck()
{
    QFETCH(bool, blankFlash);
    QFETCH(quint32, target);
    QFETCH(quint32, start);
    QFETCH(quint32, length);
    QFETCH(quint32, status);

    ReceiverConfig config;
    config.blankFlash = blankFlash;
    ReceiverModel model(config);
    QVERIFY(startBurner(model, kDefaultClock));
    QVERIFY(openArea(model, target));
    const Exchange check = exchange(model, rangeBody(0x18, start, length));
    QCOMPARE(check.replyBody.size(), 5);
    QCOMPARE(check.replyBody.at(0), char(0x19));
    QCOMPARE(replyStatus(check), status);
}

// Programming reaches erased cells only: over the older database every request is refused,
// counted, and leaves the flash as it was.
void TestReceiverModelFlash::programOverUnerasedCellsIsRefused()
{
    // 3000 bytes make three requests, at 0, 1024 and 2048, the last with 952 bytes. The counts of
    // 3 below come from this.
    const QByteArray data = pattern(3000, 1);
    ReceiverModel model;
    openDatabaseArea(model);
    const QByteArray before = model.flashArea(3);
    for (int offset = 0; offset < data.size(); offset += 1024)
        QCOMPARE(replyStatus(exchange(model, programBody(quint32(offset), data.mid(offset, 1024)))),
                 quint32(BurnerStatus::NotErased));
    QCOMPARE(model.flashArea(3), before);
    QCOMPARE(model.programsOverUnerasedCells(), 3);
    // Reading is not affected by the refused programs: the CRC has status 0 and covers the older
    // contents, not the data that was sent.
    const Exchange dirty = exchange(model, crcBody(0, quint32(data.size()), 0xFFFF));
    QCOMPARE(replyStatus(dirty), 0u);
    QCOMPARE(replyCrc(dirty), modbusCrc(before.left(data.size())));

    // Erasing set 0 is the one thing that changes before the same three requests are sent again,
    // and now they succeed.
    QCOMPARE(replyStatus(exchange(model, rangeBody(0x0C, 0, kSetSize))), 0u);
    for (int offset = 0; offset < data.size(); offset += 1024)
        QCOMPARE(replyStatus(exchange(model, programBody(quint32(offset), data.mid(offset, 1024)))),
                 0u);
    QCOMPARE(replyCrc(exchange(model, crcBody(0, quint32(data.size()), 0xFFFF))), modbusCrc(data));
    QCOMPARE(model.flashArea(3).left(data.size()), data);
    // Neither the erase nor the accepted programs reset or raise the count, and the recorded
    // breaches stay too.
    QCOMPARE(model.programsOverUnerasedCells(), 3);
    const QStringList overUnerased = model.protocolBreaches().filter("not erased");
    QCOMPARE(overUnerased.size(), 3);
    // The last refused piece starts at offset 2048, which is 0x800.
    QCOMPARE(overUnerased.last(),
             QStringLiteral("program request at 0x00000800 over cells that are not erased"));
}

// 0x4B37 is the well-known check value of CRC-16/MODBUS for the digits 1 to 9. Over zero bytes the
// CRC is its start value, 0xFFFF.
void TestReceiverModelFlash::crcOfCheckString_data()
{
    QTest::addColumn<quint32>("length");
    QTest::addColumn<quint16>("start");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<quint16>("crc");
    QTest::addColumn<QStringList>("breaches");
    QTest::newRow("from 0xFFFF") << 9u << quint16(0xFFFF) << 0u << quint16(0x4B37) << QStringList();
    QTest::newRow("nothing, from 0xFFFF")
        << 0u << quint16(0xFFFF) << 0u << quint16(0xFFFF) << QStringList();
    // The protocol fixes the start: any other is a breach, refused.
    QTest::newRow("from 0") << 9u << quint16(0) << quint32(BurnerStatus::BadArgument) << quint16(0)
                            << QStringList{"CRC request started from 0x0000, not 0xFFFF"};
    QTest::newRow("from 0xFFFE") << 9u << quint16(0xFFFE) << quint32(BurnerStatus::BadArgument)
                                 << quint16(0)
                                 << QStringList{"CRC request started from 0xFFFE, not 0xFFFF"};
    // The start value is checked even if there is nothing to compute. A refused request still
    // carries a CRC field, set to 0, so the reply keeps its length.
    QTest::newRow("nothing, from 0x1234")
        << 0u << quint16(0x1234) << quint32(BurnerStatus::BadArgument) << quint16(0)
        << QStringList{"CRC request started from 0x1234, not 0xFFFF"};
}

// The CRC-16/MODBUS of the digits 1 to 9, from the start the protocol fixes.
void TestReceiverModelFlash::crcOfCheckString()
{
    QFETCH(quint32, length);
    QFETCH(quint16, start);
    QFETCH(quint32, status);
    QFETCH(quint16, crc);
    QFETCH(QStringList, breaches);
    ReceiverConfig config;
    // The digits can be programmed into erased cells only, hence the blank flash.
    config.blankFlash = true;
    ReceiverModel model(config);
    openDatabaseArea(model);
    // Placed at 0x100 and not at 0, so that a CRC which ignored the start address would cover
    // other bytes and fail.
    exchange(model, programBody(0x100, "123456789"));
    const Exchange reply = exchange(model, crcBody(0x100, length, start));
    // One byte of opcode, four of status, two of CRC. Checked before replyCrc() reads the last
    // two.
    QCOMPARE(reply.replyBody.size(), 7);
    QCOMPARE(replyStatus(reply), status);
    QCOMPARE(replyCrc(reply), crc);
    QCOMPARE(model.protocolBreaches(), breaches);
}

// 30 ms is the least allowed, so 30 and 45 pass and 29 is a breach. The pause is recorded in all
// three cases.
void TestReceiverModelFlash::chunkPausesAreChecked_data()
{
    QTest::addColumn<qint64>("pause");
    QTest::addColumn<bool>("crcBetween");
    QTest::addColumn<QList<qint64>>("pauses");
    QTest::addColumn<QStringList>("breaches");
    QTest::newRow("30 ms") << qint64(30) << false << QList<qint64>{30} << QStringList();
    QTest::newRow("45 ms") << qint64(45) << false << QList<qint64>{45} << QStringList();
    QTest::newRow("29 ms") << qint64(29) << false << QList<qint64>{29}
                           << QStringList{"program request 29 ms after the previous program "
                                          "reply, not 30"};
    // A read-back between two program requests: no pause of the chunks to check.
    QTest::newRow("CRC request between") << qint64(0) << true << QList<qint64>() << QStringList();
}

// The host pauses 30 ms between its answer to a program reply and the next program request.
void TestReceiverModelFlash::chunkPausesAreChecked()
{
    QFETCH(qint64, pause);
    QFETCH(bool, crcBetween);
    QFETCH(QList<qint64>, pauses);
    QFETCH(QStringList, breaches);
    ReceiverConfig config;
    config.blankFlash = true;
    ReceiverModel model(config);
    openDatabaseArea(model);
    QCOMPARE(replyStatus(exchange(model, programBody(0, QByteArray(1024, 0x11)))), 0u);
    // Moves the model's own clock. The recorded pause equals this amount exactly, so the exchanges
    // around it must not add time of their own.
    model.advanceTime(pause);
    // With a CRC request in between, the two programs are no longer neighbours, and no pause is
    // recorded even though no time has passed.
    if (crcBetween)
        QCOMPARE(replyStatus(exchange(model, crcBody(0, 1024, 0xFFFF))), 0u);
    // A pause that is too short does not make the burner refuse: the status is 0 for 29 ms as
    // well, and the breach shows in the record alone.
    QCOMPARE(replyStatus(exchange(model, programBody(1024, QByteArray(1024, 0x22)))), 0u);
    QCOMPARE(model.chunkPauses(), pauses);
    QCOMPARE(model.protocolBreaches(), breaches);
}

// A program request carries at most 1024 bytes and must end at or below the flash limit, set to
// 0x180000 here. Going over either bound is acknowledged and refused by status.
void TestReceiverModelFlash::programIsBounded_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<char>("answer");
    QTest::addColumn<bool>("written");

    QTest::newRow("1024 bytes") << programBody(0, QByteArray(1024, 0x11)) << kAck << true;
    QTest::newRow("1025 bytes") << programBody(0, QByteArray(1025, 0x11)) << kAck << false;
    // The count field says 5 but four bytes follow. That is a malformed packet rather than a
    // refused command, so the answer is NAK.
    QTest::newRow("count above the data")
        << bytes({0x08}) + u32(0) + u32(5) + "abcd" << kNak << false;
    // 0x17FFFC plus 4 is exactly 0x180000, which still fits. One address higher the piece ends at
    // 0x180001.
    QTest::newRow("last bytes below the limit") << programBody(0x17FFFC, "abcd") << kAck << true;
    QTest::newRow("crossing the limit") << programBody(0x17FFFD, "abcd") << kAck << false;
    // In 32 bits, 0xFFFFFFFE plus 4 comes out as 2, which would look like an end below the limit.
    // The check must not be fooled by that sum.
    QTest::newRow("address wrapping past 4 GiB")
        << programBody(0xFFFFFFFE, "abcd") << kAck << false;
}

void TestReceiverModelFlash::programIsBounded()
{
    QFETCH(QByteArray, request);
    QFETCH(char, answer);
    QFETCH(bool, written);

    ReceiverConfig config;
    config.blankFlash = true;
    config.flashLimit = 0x180000;
    ReceiverModel model(config);
    openDatabaseArea(model);
    const Exchange result = exchange(model, request);
    QCOMPARE(result.answer, answer);
    // After a NAK there is no reply packet, so there is no status to read.
    if (answer == kAck)
        QCOMPARE(replyStatus(result) == 0, written);
    // On blank flash any written byte lowers the count of 0xFF, as none of the rows sends that
    // value. This also catches a write to a wrong address within the area.
    QCOMPARE(model.flashArea(3).count(char(0xFF)) < model.flashArea(3).size(), written);
}

// The reply to 22 is its opcode 23 alone, without the status word that the other burner replies
// carry.
void TestReceiverModelFlash::endSessionRepliesAlone()
{
    ReceiverModel model;
    openDatabaseArea(model);
    const Exchange end = exchange(model, bytes({0x22}));
    QCOMPARE(end.answer, kAck);
    QCOMPARE(end.replyBody, bytes({0x23}));
    // The session took the open area with it.
    QVERIFY(replyStatus(exchange(model, rangeBody(0x18, 0, 1))) != 0);
}

// Programs a few bytes, restarts the receiver with the lines and finds them again in run mode: the
// flash belongs to the model and outlives the burner session.
void TestReceiverModelFlash::flashSurvivesRestart()
{
    ReceiverConfig config;
    config.blankFlash = true;
    ReceiverModel model(config);
    openDatabaseArea(model);
    exchange(model, programBody(0, "database"));
    // The line change restarts the receiver. Time must then pass before the mode is checked,
    // because the restart takes a while in the model's time.
    model.hostSetLines(false, false);
    model.hostSetLines(false, true);
    model.advanceTime(kSettleMs);
    QCOMPARE(model.mode(), ReceiverModel::Mode::RunMode);
    QVERIFY(model.flashArea(3).startsWith("database"));
    // The blank configuration covers area 0 too, and the program in area 3 must not have reached
    // it. Area 1 does not exist and yields an empty array.
    QVERIFY(model.flashArea(0).count(char(0xFF)) == model.flashArea(0).size());
    QVERIFY(model.flashArea(1).isEmpty());
}

// How a reply looks next to the sound one.
enum class Spoiled { NoAnswer, NakOnly, AckOnly, BadSum, Opcode, Longer, Shorter, Status, Crc };

// Each row names a fault, the request it hits, and how the reply differs from the sound one. The
// flag carriedOut says whether the command took effect in spite of the fault, and it is compared
// for program requests.
void TestReceiverModelFlash::exchangeFaultsSpoilReply_data()
{
    QTest::addColumn<ReceiverFault>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("spoiled");
    QTest::addColumn<bool>("carriedOut");

    const QByteArray program = programBody(0x20, "\x0F\x0F");
    const QByteArray crc = crcBody(0, 64, 0xFFFF);
    QTest::newRow("no ack") << ReceiverFault::NoAck << program << 1 << int(Spoiled::NoAnswer)
                            << false;
    // A missing ACK and a NAK come before the command is done, so the flash stays as it was. In
    // the rows that follow the work is done and just the reply is damaged, so the host cannot
    // conclude that nothing was written.
    QTest::newRow("nak") << ReceiverFault::Nak << program << 1 << int(Spoiled::NakOnly) << false;
    QTest::newRow("no reply") << ReceiverFault::NoReply << program << 1 << int(Spoiled::AckOnly)
                              << true;
    QTest::newRow("bad check byte")
        << ReceiverFault::BadCheckByte << program << 1 << int(Spoiled::BadSum) << true;
    QTest::newRow("wrong opcode") << ReceiverFault::WrongReplyOpcode << program << 1
                                  << int(Spoiled::Opcode) << true;
    QTest::newRow("extra byte") << ReceiverFault::ExtraReplyByte << program << 1
                                << int(Spoiled::Longer) << true;
    QTest::newRow("missing byte") << ReceiverFault::MissingReplyByte << program << 1
                                  << int(Spoiled::Shorter) << true;
    // The exception among the faulty replies: a program that reports an error status has not
    // written its data.
    QTest::newRow("non-zero status")
        << ReceiverFault::NonZeroStatus << program << 1 << int(Spoiled::Status) << false;
    QTest::newRow("wrong crc") << ReceiverFault::WrongCrc << crc << 1 << int(Spoiled::Crc) << true;
    QTest::newRow("non-zero status of crc")
        << ReceiverFault::NonZeroStatus << crc << 1 << int(Spoiled::Status) << true;
    // Occurrence 2 because openDatabaseArea() has already sent one open. A fault on the first
    // would break the setup before the request under test.
    QTest::newRow("bad check byte of open")
        << ReceiverFault::BadCheckByte << openBody(3) << 2 << int(Spoiled::BadSum) << true;
    QTest::newRow("extra byte of open")
        << ReceiverFault::ExtraReplyByte << openBody(3) << 2 << int(Spoiled::Longer) << true;
    QTest::newRow("missing byte of sector info")
        << ReceiverFault::MissingReplyByte << bytes({0x14}) + u32(2) << 1 << int(Spoiled::Shorter)
        << true;
    QTest::newRow("non-zero status of blank check")
        << ReceiverFault::NonZeroStatus << rangeBody(0x18, 0, 16) << 1 << int(Spoiled::Status)
        << true;
}

// Runs the same request on two models, one sound and one with the fault, and compares them. The
// sound one supplies the expected reply, so no reply bytes are written out here.
void TestReceiverModelFlash::exchangeFaultsSpoilReply()
{
    QFETCH(ReceiverFault, fault);
    QFETCH(QByteArray, request);
    QFETCH(int, occurrence);
    QFETCH(int, spoiled);
    QFETCH(bool, carriedOut);

    // Blank flash, so that the program request reaches erased cells and is carried out.
    ReceiverConfig soundConfig;
    soundConfig.blankFlash = true;
    ReceiverModel sound(soundConfig);
    openDatabaseArea(sound);
    const Exchange expected = exchange(sound, request);
    QVERIFY(expected.replySumCorrect);

    ReceiverConfig config = soundConfig;
    // The request's first byte is its opcode, by which the fault finds it. The last value, 0x2A,
    // is the status a NonZeroStatus fault reports, as checked below.
    config.faults = {FaultInjection{fault, quint8(request.at(0)), occurrence, 0x2A}};
    ReceiverModel model(config);
    openDatabaseArea(model);
    const Exchange result = exchange(model, request);

    switch (Spoiled(spoiled)) {
    case Spoiled::NoAnswer:
        QVERIFY(result.raw.isEmpty());
        break;
    case Spoiled::NakOnly:
        QCOMPARE(result.raw, QByteArray(1, kNak));
        break;
    case Spoiled::AckOnly:
        QCOMPARE(result.raw, QByteArray(1, kAck));
        break;
    // Only the check byte is wrong. The body still equals the sound one, so a host that skips the
    // check would accept it.
    case Spoiled::BadSum:
        QCOMPARE(result.answer, kAck);
        QVERIFY(result.hasReply);
        QVERIFY(!result.replySumCorrect);
        QCOMPARE(result.replyBody, expected.replyBody);
        QCOMPARE(model.hostAnswers().right(1),
                 QByteArray(1, kAck));   // exchange() answered as told
        break;
    case Spoiled::Opcode:
        QVERIFY(result.replySumCorrect);
        QVERIFY(result.replyBody.at(0) != expected.replyBody.at(0));
        QCOMPARE(result.replyBody.mid(1), expected.replyBody.mid(1));
        break;
    // The check byte fits the lengthened body, so the packet itself is valid. Only a test of the
    // reply's length can reveal the fault. The same holds for the shortened reply.
    case Spoiled::Longer:
        QVERIFY(result.replySumCorrect);
        QCOMPARE(result.replyBody.size(), expected.replyBody.size() + 1);
        QVERIFY(result.replyBody.startsWith(expected.replyBody));
        break;
    case Spoiled::Shorter:
        QVERIFY(result.replySumCorrect);
        QCOMPARE(result.replyBody, expected.replyBody.chopped(1));
        break;
    case Spoiled::Status:
        QVERIFY(result.replySumCorrect);
        QCOMPARE(result.replyBody.size(), expected.replyBody.size());
        QCOMPARE(replyStatus(result), 0x2Au);
        break;
    // Status 0 with a wrong CRC looks like a successful read of other data, which is what a failed
    // verification looks like to the host.
    case Spoiled::Crc:
        QVERIFY(result.replySumCorrect);
        QCOMPARE(replyStatus(result), 0u);
        QVERIFY(replyCrc(result) != replyCrc(expected));
        break;
    }
    // For a program the two areas are equal exactly when the command was carried out, since the
    // sound model has written its data.
    if (request.at(0) == 0x08)
        QCOMPARE(model.flashArea(3) == sound.flashArea(3), carriedOut);
}

// The fault strikes the second program and no other. The cell meant for it stays erased between
// its neighbours, and the refused request is still counted, which makes three.
void TestReceiverModelFlash::faultHitsChosenOccurrence()
{
    ReceiverConfig config;
    config.blankFlash = true;
    config.faults = {FaultInjection{ReceiverFault::Nak, 0x08, 2, 1}};
    ReceiverModel model(config);
    openDatabaseArea(model);
    QCOMPARE(replyStatus(exchange(model, programBody(0, "a"))), 0u);
    QCOMPARE(exchange(model, programBody(1, "b")).raw, QByteArray(1, kNak));
    QCOMPARE(replyStatus(exchange(model, programBody(2, "c"))), 0u);
    // The literal is split after \xFF because c is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    QVERIFY(model.flashArea(3).startsWith(QByteArray("a\xFF"
                                                     "c")));
    QCOMPARE(model.requestCount(0x08), 3);
}

// The fifth value of the injection is the length of the run: beginning with the second, two
// program requests are refused, and the fourth goes through.
void TestReceiverModelFlash::faultHitsARunOfOccurrences()
{
    ReceiverConfig config;
    config.blankFlash = true;
    config.faults = {FaultInjection{ReceiverFault::Nak, 0x08, 2, 1, 2}};
    ReceiverModel model(config);
    openDatabaseArea(model);
    QCOMPARE(replyStatus(exchange(model, programBody(0, "a"))), 0u);
    QCOMPARE(exchange(model, programBody(1, "b")).raw, QByteArray(1, kNak));
    QCOMPARE(exchange(model, programBody(1, "b")).raw, QByteArray(1, kNak));
    // The same byte at the same address is accepted now, which shows that the two refused attempts
    // had not touched the cell.
    QCOMPARE(replyStatus(exchange(model, programBody(1, "b"))), 0u);
    QVERIFY(model.flashArea(3).startsWith(QByteArray("ab\xFF")));
    QCOMPARE(model.requestCount(0x08), 4);
}

// The same data again over the same place is a program over cells no longer erased: refused,
// even where it would change nothing; a piece that only touches erased cells beside it is not.
void TestReceiverModelFlash::programmingAPieceAgainIsRefused()
{
    ReceiverConfig config;
    config.blankFlash = true;
    ReceiverModel model(config);
    openDatabaseArea(model);
    // The piece fills 0x400 to 0x7FF. That makes 0x7FF its last cell and 0x800 the first erased
    // one after it, the two addresses tried below.
    const QByteArray data = pattern(1024, 5);
    QCOMPARE(replyStatus(exchange(model, programBody(0x400, data))), 0u);
    const QByteArray once = model.flashArea(3);
    QCOMPARE(replyStatus(exchange(model, programBody(0x400, data))),
             quint32(BurnerStatus::NotErased));
    // A single byte on the last programmed cell is enough for a refusal, so the rule goes by cells
    // and not by whole pieces.
    QCOMPARE(replyStatus(exchange(model, programBody(0x7FF, "x"))),
             quint32(BurnerStatus::NotErased));
    QCOMPARE(model.flashArea(3), once);
    QCOMPARE(once.mid(0x400, 1024), data);
    QCOMPARE(model.programsOverUnerasedCells(), 2);
    // Starts right behind the piece. The count stays at 2, so touching a programmed neighbour is
    // no offence.
    QCOMPARE(replyStatus(exchange(model, programBody(0x800, "next"))), 0u);
    QCOMPARE(model.programsOverUnerasedCells(), 2);
}

// The area is opened by 06, confirmed by 1A straight after, and only then takes flash
// commands; neither comes again before it is closed. Each row: requests in order and the
// status each is answered with.
void TestReceiverModelFlash::flashCommandsFollowTheAreaState_data()
{
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QList<quint32>>("statuses");
    const QByteArray open = openBody(3);
    // The rows are built before any model runs, so the confirmation cannot use the value from a
    // reply. It is worked out from the burner's own constant instead.
    const QByteArray confirm = bytes({0x1A}) + u32(Burner::kConfirmationSeed * 32u);
    const QByteArray close = bytes({0x0E});
    // This range lies beyond the older database, so the blank check gives 0 when it is let
    // through, and another status can be put down to the state of the area.
    const QByteArray blank = rangeBody(0x18, 0x100000, 16);
    constexpr quint32 kOutOfOrder = BurnerStatus::OutOfOrder;
    constexpr quint32 kNotOpen = BurnerStatus::AreaNotOpen;
    QTest::newRow("open, confirmation, command")
        << QList<QByteArray>{open, confirm, blank} << QList<quint32>{0, 0, 0};
    // A command sent too early is refused but does not undo the open: the confirmation after it
    // still succeeds.
    QTest::newRow("command before the confirmation")
        << QList<QByteArray>{open, blank, confirm, blank} << QList<quint32>{0, kOutOfOrder, 0, 0};
    QTest::newRow("open again while open")
        << QList<QByteArray>{open, open, confirm} << QList<quint32>{0, kOutOfOrder, 0};
    QTest::newRow("open again once confirmed")
        << QList<QByteArray>{open, confirm, open} << QList<quint32>{0, 0, kOutOfOrder};
    QTest::newRow("confirmation twice")
        << QList<QByteArray>{open, confirm, confirm} << QList<quint32>{0, 0, kOutOfOrder};
    // Two refusals are told apart: a confirmation with nothing open gets AreaNotOpen, while a
    // second one on an open area gets OutOfOrder.
    QTest::newRow("confirmation without an open")
        << QList<QByteArray>{confirm} << QList<quint32>{kNotOpen};
    QTest::newRow("confirmation after the close")
        << QList<QByteArray>{open, confirm, close, confirm} << QList<quint32>{0, 0, 0, kNotOpen};
    // A close is accepted before the confirmation and returns to the closed state, from which the
    // usual order works again.
    QTest::newRow("close before the confirmation, then open again")
        << QList<QByteArray>{open, close, open, confirm, blank} << QList<quint32>{0, 0, 0, 0, 0};
    QTest::newRow("close of a closed area")
        << QList<QByteArray>{open, confirm, close, close} << QList<quint32>{0, 0, 0, kNotOpen};
}

// Requests and statuses are matched by index, so both lists of a row need the same length. All
// requests go to one model, as the state built up along the way is what is tested.
void TestReceiverModelFlash::flashCommandsFollowTheAreaState()
{
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<quint32>, statuses);
    ReceiverModel model;
    QVERIFY(startBurner(model, kDefaultClock));
    for (int i = 0; i < requests.size(); ++i) {
        const Exchange answered = exchange(model, requests[i]);
        QCOMPARE(answered.answer, kAck);
        QCOMPARE(replyStatus(answered), statuses[i]);
    }
}

// The port disappears at the second program request. That request gets no answer and leaves its
// cell erased, and the later CRC request is met with silence too, although its opcode has no fault
// of its own.
void TestReceiverModelFlash::portVanishesDuringProgramming()
{
    ReceiverConfig config;
    config.blankFlash = true;
    config.faults = {FaultInjection{ReceiverFault::PortVanishes, 0x08, 2, 1}};
    ReceiverModel model(config);
    openDatabaseArea(model);
    QCOMPARE(replyStatus(exchange(model, programBody(0, "a"))), 0u);
    // Checked before the second request as well, to show that the first occurrence did not set it
    // off.
    QVERIFY(!model.portVanished());
    QVERIFY(exchange(model, programBody(1, "b")).raw.isEmpty());
    QVERIFY(model.portVanished());
    QVERIFY(exchange(model, crcBody(0, 1, 0xFFFF)).raw.isEmpty());
    QVERIFY(model.flashArea(3).startsWith(QByteArray("a\xFF")));
}

// One fault per step on the way to a running burner, in the order the steps are taken: boot packet
// 24, kind 2A, variant 2C, clock 28, rate 00, burner piece 02, burner start 04.
void TestReceiverModelFlash::stubExchangeFaults_data()
{
    QTest::addColumn<ReceiverFault>("fault");
    QTest::addColumn<int>("opcode");

    QTest::newRow("boot packet not acknowledged") << ReceiverFault::NoAck << 0x24;
    QTest::newRow("boot reply with bad check byte") << ReceiverFault::BadCheckByte << 0x24;
    QTest::newRow("kind request refused") << ReceiverFault::Nak << 0x2A;
    QTest::newRow("variant reply one byte long") << ReceiverFault::ExtraReplyByte << 0x2C;
    QTest::newRow("clock reply without opcode") << ReceiverFault::MissingReplyByte << 0x28;
    QTest::newRow("rate change reply wrong") << ReceiverFault::WrongReplyOpcode << 0x00;
    // Opcode 02 is sent many times in a sound upload. The expected count of 1 therefore shows that
    // the upload ends at the first piece without a reply.
    QTest::newRow("burner piece unanswered") << ReceiverFault::NoReply << 0x02;
    QTest::newRow("burner start refused") << ReceiverFault::Nak << 0x04;
}

void TestReceiverModelFlash::stubExchangeFaults()
{
    QFETCH(ReceiverFault, fault);
    QFETCH(int, opcode);

    ReceiverConfig config;
    config.faults = {FaultInjection{fault, opcode, 1, 1}};
    ReceiverModel model(config);
    // startBurner() must report the failure and stop there. The count below confirms that it does
    // not send the spoiled request a second time.
    QVERIFY(!startBurner(model, kDefaultClock));
    QCOMPARE(model.requestCount(opcode), 1);
}

// Runs without a GUI. The generated moc file has to follow the class, which is defined in this
// source file.
QTEST_GUILESS_MAIN(TestReceiverModelFlash)
#include "tst_receivermodelflash.moc"
