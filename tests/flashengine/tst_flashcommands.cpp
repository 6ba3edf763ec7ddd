/*
 * Checks what FlashEngine puts on the line for each command and what it makes of the replies,
 * against a scripted line instead of a real burner. A test first queues the expected requests with
 * their replies or faults, then calls the engine, then compares the result and confirms that the
 * script was followed to its end. The script must be complete before the call, because the engine
 * runs the whole command inside it. Expected bodies are built here from raw bytes, and the CRC is
 * computed separately, so an error in the engine's own encoding cannot hide itself. Each test and
 * each data row gets a fresh rig, so the retry count and last status start anew.
 */
#include "commandresultcompare.h"
#include "enginewire.h"

#include "flashengine/flashengine.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The burner's reply to opcode 6, field by field.
struct OpenReply
{
    // In these tests a reply's opcode is the request's opcode plus one: 0x06 is answered by 0x07,
    // 0x1A by 0x1B.
    quint8 opcode = 0x07;
    quint32 status = 0;
    quint32 confirmationSeed = 0x00000100;
    QByteArray deviceName = "SST39VF3201";
    QByteArray areaName = "TRK AREA 3";
    quint16 manufacturerId = 0x00BF;
    quint16 deviceId = 0x235B;
    quint32 flashLimit = 0x00200000;
    QList<FlashRegion> regions = {{0x00000000, 0x00100000}, {0x00100000, 0x00100000}};
    // Both reserved values are nonzero and unlike each other, so a parser that skips them or
    // starts reading at a shifted position fails the comparison.
    quint8 reservedByte = 0x42;
    quint16 reservedWord = 0xBEEF;

    QByteArray body() const
    {
        // The opcode and three words put the first text at byte 13. The word 0xDEADBEEF is fixed
        // and no test compares it; it only has to be stepped over. Each text ends with a zero byte
        // that is not part of the text. With empty texts and no regions the body is 27 bytes long.
        QByteArray reply = bytes({opcode}) + be32(status) + be32(confirmationSeed)
                           + be32(0xDEADBEEF) + deviceName + bytes({0}) + areaName + bytes({0})
                           + be16(manufacturerId) + be16(deviceId) + be32(flashLimit)
                           + bytes({int(regions.size())});
        // Each region adds 8 bytes. The count before them is a single byte taken from the list, so
        // a test that wants a wrong count must patch the finished body.
        for (const FlashRegion &region : regions)
            reply += be32(region.start) + be32(region.length);
        return reply + bytes({reservedByte}) + be16(reservedWord);
    }
};

// Regions that differ from one another, so that a lost or shifted entry shows.
QList<FlashRegion> distinctRegions(int count)
{
    // Entry 2, for example, starts at 0x20000 and has length 0x10002, so the start and the length
    // both identify the entry.
    QList<FlashRegion> regions;
    for (int i = 0; i < count; ++i)
        regions.append(FlashRegion{quint32(i) * 0x10000u, 0x10000u + quint32(i)});
    return regions;
}

// The body that openArea(3, 0, ...) must send: the opcode and four big-endian words, 17 bytes. A
// test that opens another area has to build its own request.
const QByteArray kOpenRequest = bytes({0x06}) + be32(3) + be32(0) + be32(0) + be32(0);

// An area description filled with markers, to see what the engine wrote.
FlashAreaInfo markedInfo()
{
    // The single marker region tells replacing from appending: after an accepted reply with two
    // regions the list must hold 2 entries, not 3, and after a refused reply it must still hold
    // this one.
    FlashAreaInfo info;
    info.confirmationSeed = 0xAAAAAAAA;
    info.deviceName = "#";
    info.areaName = "#";
    info.flashLimit = 0xAAAAAAAA;
    info.regions = {FlashRegion{0xAAAAAAAA, 0xAAAAAAAA}};
    return info;
}

// The shortest reply, 5 bytes. Commands that return more than a status append their fields to it.
QByteArray statusReply(quint8 opcode, quint32 status)
{
    return bytes({opcode}) + be32(status);
}

using Command = std::function<CommandResult(FlashEngine &)>;
}   // namespace

// addColumn and QFETCH move Command, CommandResult and LineFault values through the test tables by
// metatype, so the declarations must come before the data functions.
Q_DECLARE_METATYPE(OpenReply)
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(CommandResult)
Q_DECLARE_METATYPE(LineFault)

class FlashCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after every test function, and around every row of
    // one that has a table. A function whose name ends in _data is not a test itself; it fills the
    // table for the test of the same name.
    void init();
    void cleanup();

    void openReadsTheReplyAndSendsTheFollowUp();
    void openReplyShapes_data();
    void openReplyShapes();
    void openKeepsEveryRegion_data();
    void openKeepsEveryRegion();
    void openFollowUpValueWraps();
    void openFollowUpDecides_data();
    void openFollowUpDecides();
    void commandsOnTheLine_data();
    void commandsOnTheLine();
    void repliesMustEndWithTheirFields_data();
    void repliesMustEndWithTheirFields();
    void outputsOfSectorSetInfoAndCrc();
    void programSplitsIntoRequestsOf1024();
    void programStopsAtTheFirstFailingPiece();
    void programOfNothingSendsNothingAndReturnsTheLastStatus();
    void programReplyWithBadCheckByteEveryTimeEndsAfterThreeReadBacks();
    void programPieceRefusedOnceIsSentAgain_data();
    void programPieceRefusedOnceIsSentAgain();
    void programReplyLostIsReadBack_data();
    void programReplyLostIsReadBack();
    void openDamagedOnTheLineIsClosedAndOpenedAgain_data();
    void openDamagedOnTheLineIsClosedAndOpenedAgain();
    void programStopsWhenAPieceFailsThreeTimes();
    void malformedReplyLeavesTheLastStatus();

private:
    // Kept out of the private slots, because Qt Test would run it as a test of its own.
    void verifyLineFollowedScript();
    // Set only between init() and cleanup(); it owns the scripted line, the link and the engine
    // the tests use.
    std::unique_ptr<EngineRig> rig;
};

void FlashCommandsTest::init()
{
    rig = std::make_unique<EngineRig>();
    // The engine needs an open link. If this comparison fails in init(), Qt Test skips the test
    // function.
    QCOMPARE(rig->link.open("scripted", 230400), SerialResult::Ok);
}

void FlashCommandsTest::cleanup()
{
    rig.reset();
}

void FlashCommandsTest::verifyLineFollowedScript()
{
    // The mismatches are checked first because their text says which bytes differed. The second
    // check catches the opposite case, an engine that stopped early and left scripted exchanges
    // unused. A failed check returns only from this helper, though the running test is already
    // marked as failed.
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
}

void FlashCommandsTest::openReadsTheReplyAndSendsTheFollowUp()
{
    const OpenReply reply;
    expectExchange(rig->line, {kOpenRequest, reply.body()});
    // The follow-up carries the seed of the reply times 32: 0x100 becomes 0x2000. It goes out only
    // after the open reply was accepted, so it is scripted second.
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)});
    FlashAreaInfo info = markedInfo();
    QCOMPARE(rig->engine.openArea(3, 0, &info), answered(0));
    verifyLineFollowedScript();

    QCOMPARE(info.confirmationSeed, 0x100u);
    QCOMPARE(info.deviceName, QByteArray("SST39VF3201"));
    QCOMPARE(info.areaName, QByteArray("TRK AREA 3"));
    QCOMPARE(info.manufacturerId, quint16(0x00BF));
    QCOMPARE(info.deviceId, quint16(0x235B));
    QCOMPARE(info.flashLimit, 0x00200000u);
    QCOMPARE(info.regions.size(), 2);   // the entries of the reply, nothing kept from before
    QCOMPARE(info.regions[0].start, 0u);
    QCOMPARE(info.regions[0].length, 0x100000u);
    QCOMPARE(info.regions[1].start, 0x100000u);
    QCOMPARE(info.regions[1].length, 0x100000u);
    QCOMPARE(int(info.reservedByte), 0x42);
    QCOMPARE(info.reservedWord, quint16(0xBEEF));
}

void FlashCommandsTest::openReplyShapes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<CommandResult>("expected");   // status 0: accepted and the follow-up is sent

    const OpenReply good;
    OpenReply noRegions;
    noRegions.regions.clear();
    // With a count of 0 the three reserved bytes follow the count directly.
    QTest::newRow("regionCount 0") << noRegions.body() << answered(0);
    QTest::newRow("one byte after the reserved word") << good.body() + bytes({0}) << kNoAnswer;
    QTest::newRow("one byte short") << good.body().chopped(1) << kNoAnswer;
    OpenReply wrongOpcode;
    wrongOpcode.opcode = 0x09;
    QTest::newRow("wrong opcode") << wrongOpcode.body() << kNoAnswer;

    OpenReply longestText;
    // The limit counts the text without its zero byte: kMaxTextBytes characters plus the zero are
    // accepted, one character more is not.
    longestText.deviceName = QByteArray(FlashAreaInfo::kMaxTextBytes, 'T');
    QTest::newRow("device name at the limit") << longestText.body() << answered(0);
    OpenReply deviceNameTooLong;
    deviceNameTooLong.deviceName = QByteArray(FlashAreaInfo::kMaxTextBytes + 1, 'T');
    QTest::newRow("device name one byte too long") << deviceNameTooLong.body() << kNoAnswer;
    OpenReply areaNameTooLong;
    areaNameTooLong.areaName = QByteArray(FlashAreaInfo::kMaxTextBytes + 1, 'T');
    QTest::newRow("area name one byte too long") << areaNameTooLong.body() << kNoAnswer;
    OpenReply emptyTexts;
    emptyTexts.deviceName.clear();
    emptyTexts.areaName.clear();
    QTest::newRow("empty texts") << emptyTexts.body() << answered(0);
    // The reply ends inside the first text: its zero byte is missing.
    QTest::newRow("text without its zero") << good.body().left(1 + 12 + 5) << kNoAnswer;

    OpenReply tooFewEntries;
    tooFewEntries.regions = distinctRegions(32);
    QByteArray countTooHigh = tooFewEntries.body();
    // Counting back from the end: 3 reserved bytes, 32 entries of 8, then the count byte. This
    // body has 304 bytes, so index 44 is patched. A count of 33 then needs 267 bytes after it
    // where only 259 remain.
    countTooHigh[countTooHigh.size() - 3 - 32 * 8 - 1] = char(33);
    QTest::newRow("regionCount 33, 32 entries") << countTooHigh << kNoAnswer;
    // regionCount says 2, but only one entry follows before the last three bytes.
    QByteArray missingEntry = good.body();
    // Cuts out the second entry and keeps the reserved bytes, so the body shrinks from 64 to 56
    // bytes while its count still says 2.
    missingEntry.remove(missingEntry.size() - 3 - 8, 8);
    QTest::newRow("an entry missing") << missingEntry << kNoAnswer;

    OpenReply refused;
    refused.status = 5;
    // A well-formed reply with a failing status is an answer, not a malformed reply: the status is
    // returned and the area is not confirmed.
    QTest::newRow("status 5: no follow-up") << refused.body() << answered(5);
}

void FlashCommandsTest::openReplyShapes()
{
    QFETCH(QByteArray, reply);
    QFETCH(CommandResult, expected);
    // The open changes the chip's state: a whole reply the engine refuses is not asked for again.
    expectRepeatedExchange(rig->line, {kOpenRequest, reply}, 1);
    // Only the accepted rows script the second exchange. In the others the script ends with the
    // open, so a follow-up sent by mistake would have no counterpart.
    if (expected.ok())
        expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)});
    FlashAreaInfo info = markedInfo();
    QCOMPARE(rig->engine.openArea(3, 0, &info), expected);
    verifyLineFollowedScript();
    // The status 5 row counts as answered and skips these checks; what it leaves in the
    // description is not fixed by this test.
    if (!expected.answered) {
        // A refused reply leaves the caller's description as it was.
        QCOMPARE(info.confirmationSeed, 0xAAAAAAAAu);
        QCOMPARE(info.deviceName, QByteArray("#"));
        QCOMPARE(info.areaName, QByteArray("#"));
        QCOMPARE(info.regions.size(), 1);
        QCOMPARE(info.regions[0].start, 0xAAAAAAAAu);
        QCOMPARE(info.flashLimit, 0xAAAAAAAAu);
    }
}

// A burner may list every sector of the area: the list is bounded by the reply buffer alone.
void FlashCommandsTest::openKeepsEveryRegion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("regionCount");

    // Two texts of 11 bytes and 32 entries give 27 + 22 + 256 = 305 bytes.
    QTest::newRow("32 regions") << QByteArray("SST39VF3201") << 32;
    // 27 bytes of other fields and 157 entries of 8 make 1283 bytes: the largest list that
    // fits the reply buffer with the two texts empty.
    QTest::newRow("as many as the reply buffer holds") << QByteArray() << 157;
}

void FlashCommandsTest::openKeepsEveryRegion()
{
    QFETCH(QByteArray, text);
    QFETCH(int, regionCount);
    OpenReply reply;
    reply.deviceName = text;
    reply.areaName = text;
    reply.regions = distinctRegions(regionCount);
    // Checks the row itself: a failure here means the test data outgrew the reply buffer, not that
    // the engine lost a region.
    QVERIFY(reply.body().size() <= kMaxReplyBodyLength);
    expectExchange(rig->line, {kOpenRequest, reply.body()});
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)});
    FlashAreaInfo info = markedInfo();
    QCOMPARE(rig->engine.openArea(3, 0, &info), answered(0));
    verifyLineFollowedScript();
    QCOMPARE(info.regions.size(), regionCount);
    // Every entry is compared, since a list of the right size could still hold shifted or repeated
    // entries.
    for (int i = 0; i < regionCount; ++i) {
        QCOMPARE(info.regions[i].start, reply.regions[i].start);
        QCOMPARE(info.regions[i].length, reply.regions[i].length);
    }
    QCOMPARE(int(info.reservedByte), 0x42);
    QCOMPARE(info.reservedWord, quint16(0xBEEF));
}

void FlashCommandsTest::openFollowUpValueWraps()
{
    OpenReply reply;
    // Times 32 this is 0x100000020, which does not fit 32 bits; the follow-up must carry the low
    // word, 0x20.
    reply.confirmationSeed = 0x08000001;
    expectExchange(rig->line,
                   {bytes({0x06}) + be32(0) + be32(0) + be32(0) + be32(0), reply.body()});
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x20), statusReply(0x1B, 0)});
    FlashAreaInfo info;
    QCOMPARE(rig->engine.openArea(0, 0, &info), answered(0));
    verifyLineFollowedScript();
    // The description keeps the seed as received, not the multiplied value.
    QCOMPARE(info.confirmationSeed, 0x08000001u);
}

void FlashCommandsTest::openFollowUpDecides_data()
{
    QTest::addColumn<QByteArray>("followUpReply");
    QTest::addColumn<CommandResult>("expected");
    // The follow-up's status becomes the result of openArea, although the open itself was answered
    // with 0.
    QTest::newRow("status 9") << statusReply(0x1B, 9) << answered(9);
    QTest::newRow("one byte too many") << statusReply(0x1B, 0) + bytes({0}) << kNoAnswer;
    QTest::newRow("wrong opcode") << statusReply(0x07, 0) << kNoAnswer;
}

void FlashCommandsTest::openFollowUpDecides()
{
    QFETCH(QByteArray, followUpReply);
    QFETCH(CommandResult, expected);
    expectExchange(rig->line, {kOpenRequest, OpenReply().body()});
    // One attempt only: a follow-up reply that arrives whole but has the wrong form is neither
    // asked for again nor followed by a close. A reply damaged on the line is treated differently,
    // see openDamagedOnTheLineIsClosedAndOpenedAgain.
    expectRepeatedExchange(rig->line, {bytes({0x1A}) + be32(0x2000), followUpReply}, 1);
    FlashAreaInfo info;
    QCOMPARE(rig->engine.openArea(3, 0, &info), expected);
    verifyLineFollowedScript();
}

void FlashCommandsTest::commandsOnTheLine_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<quint32>("status");
    // 120386 is 0x0001D642, so three of its four bytes are nonzero and differ; a wrong byte order
    // in the request would show.
    const Command checkBlank = [](FlashEngine &engine) { return engine.checkBlank(0, 120386); };
    const QByteArray checkBlankRequest = bytes({0x18}) + be32(0) + be32(120386);
    QTest::newRow("check blank: blank")
        << checkBlank << checkBlankRequest << statusReply(0x19, 0) << 0u;
    QTest::newRow("check blank: not blank")
        << checkBlank << checkBlankRequest << statusReply(0x19, 12) << 12u;
    QTest::newRow("check blank: failure")
        << checkBlank << checkBlankRequest << statusReply(0x19, 3) << 3u;

    const Command erase = [](FlashEngine &engine) {
        return engine.eraseSectorSet({0x10000, 0x10000});
    };
    const QByteArray eraseRequest = bytes({0x0C}) + be32(0x10000) + be32(0x10000);
    QTest::newRow("erase") << erase << eraseRequest << statusReply(0x0D, 0) << 0u;
    QTest::newRow("erase: status 4") << erase << eraseRequest << statusReply(0x0D, 4) << 4u;

    const Command close = [](FlashEngine &engine) { return engine.closeArea(); };
    QTest::newRow("close") << close << bytes({0x0E}) << statusReply(0x0F, 0) << 0u;

    const Command sectorSet = [](FlashEngine &engine) {
        // The output lives only as long as the lambda, because this table compares statuses alone.
        // The output values are checked in outputsOfSectorSetInfoAndCrc.
        FlashRegion set;
        return engine.sectorSetInfo(7, &set);
    };
    QTest::newRow("sector set info") << sectorSet << bytes({0x14}) + be32(7)
                                     << statusReply(0x15, 0) + be32(0x70000) + be32(0x10000) << 0u;
    // The reply has its full length even with a failing status; both words are present and zero.
    QTest::newRow("sector set info: status 2")
        << sectorSet << bytes({0x14}) + be32(7) << statusReply(0x15, 2) + be32(0) + be32(0) << 2u;

    const Command crc = [](FlashEngine &engine) {
        quint16 chipCrc = 0;
        return engine.computeCrc(0, 120386, 0xFFFF, &chipCrc);
    };
    QTest::newRow("compute CRC") << crc << bytes({0x1E}) + be32(0) + be32(120386) + be16(0xFFFF)
                                 << statusReply(0x1F, 0) + be16(0x4B37) << 0u;
}

void FlashCommandsTest::commandsOnTheLine()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(quint32, status);
    expectExchange(rig->line, {request, reply});
    QCOMPARE(command(rig->engine), answered(status));
    verifyLineFollowedScript();
    // The status is both returned and remembered, whether it reports success or failure.
    QCOMPARE(rig->engine.lastStatus(), status);
    // A status, even one that reports a failure, is an answer: nothing is sent again.
    QCOMPARE(rig->engine.retries(), 0);
}

void FlashCommandsTest::repliesMustEndWithTheirFields_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("attempts");
    // Closing goes out once: a second close would find the area closed by the first.
    const struct
    {
        const char *name;
        Command command;
        QByteArray request;
        QByteArray reply;
        // How many times the request must appear on the line before the engine gives up.
        int attempts;
    } commands[] = {
        {"check blank", [](FlashEngine &engine) { return engine.checkBlank(0, 16); },
         bytes({0x18}) + be32(0) + be32(16), statusReply(0x19, 0), kExchangeAttempts},
        {"erase",
         [](FlashEngine &engine) {
             return engine.eraseSectorSet({0, 16});
         },
         bytes({0x0C}) + be32(0) + be32(16), statusReply(0x0D, 0), kExchangeAttempts},
        {"close", [](FlashEngine &engine) { return engine.closeArea(); }, bytes({0x0E}),
         statusReply(0x0F, 0), 1},
        {"sector set info",
         [](FlashEngine &engine) {
             FlashRegion set;
             return engine.sectorSetInfo(0, &set);
         },
         bytes({0x14}) + be32(0), statusReply(0x15, 0) + be32(0) + be32(0x10000),
         kExchangeAttempts},
        {"compute CRC",
         [](FlashEngine &engine) {
             quint16 c;
             return engine.computeCrc(0, 16, 0xFFFF, &c);
         },
         bytes({0x1E}) + be32(0) + be32(16) + be16(0xFFFF), statusReply(0x1F, 0) + be16(0x1234),
         kExchangeAttempts},
    };
    // Each command gets three bad replies, which makes 15 rows: too long, too short and wrongly
    // labelled.
    for (const auto &c : commands) {
        QTest::addRow("%s: one byte too many", c.name)
            << c.command << c.request << c.reply + bytes({0}) << c.attempts;
        // For a reply that is only a status this leaves the opcode and three of the four status
        // bytes.
        QTest::addRow("%s: one byte too few", c.name)
            << c.command << c.request << c.reply.chopped(1) << c.attempts;
        QByteArray wrongOpcode = c.reply;
        // The length stays right, so only a check of the opcode can refuse this reply.
        wrongOpcode[0] = c.request.at(0);   // the request's own opcode echoed back
        QTest::addRow("%s: wrong opcode", c.name)
            << c.command << c.request << wrongOpcode << c.attempts;
    }
}

void FlashCommandsTest::repliesMustEndWithTheirFields()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, attempts);
    expectRepeatedExchange(rig->line, {request, reply}, attempts);
    QCOMPARE(command(rig->engine), kNoAnswer);
    verifyLineFollowedScript();
    // The first sending is not a retry: three attempts count as 2, the single close as 0.
    QCOMPARE(rig->engine.retries(), attempts - 1);
}

void FlashCommandsTest::outputsOfSectorSetInfoAndCrc()
{
    expectExchange(rig->line,
                   {bytes({0x14}) + be32(3), statusReply(0x15, 0) + be32(0x30000) + be32(0x8000)});
    FlashRegion set;
    QCOMPARE(rig->engine.sectorSetInfo(3, &set), answered(0));
    QCOMPARE(set.start, 0x30000u);
    QCOMPARE(set.length, 0x8000u);

    expectExchange(rig->line, {bytes({0x1E}) + be32(0x40) + be32(0x80) + be16(0),
                               statusReply(0x1F, 0) + be16(0xBB3D)});
    quint16 crc = 0;
    QCOMPARE(rig->engine.computeCrc(0x40, 0x80, 0, &crc), answered(0));
    QCOMPARE(crc, quint16(0xBB3D));

    // A refused reply leaves the outputs alone.
    expectRepeatedExchange(rig->line,
                           {bytes({0x1E}) + be32(0) + be32(1) + be16(0),
                            statusReply(0x1F, 0) + be16(0x1111) + bytes({0})},
                           kExchangeAttempts);
    // The overlong reply offers 0x1111, yet the variable must keep 0xBB3D from the call before.
    QCOMPARE(rig->engine.computeCrc(0, 1, 0, &crc), kNoAnswer);
    QCOMPARE(crc, quint16(0xBB3D));
    // This reply holds a readable start but no length. Both outputs must stay at their old values,
    // so the engine may not store the start before it has checked the whole reply.
    expectRepeatedExchange(rig->line,
                           {bytes({0x14}) + be32(4), statusReply(0x15, 0) + be32(0x40000)},
                           kExchangeAttempts);
    QCOMPARE(rig->engine.sectorSetInfo(4, &set), kNoAnswer);
    QCOMPARE(set.start, 0x30000u);
    QCOMPARE(set.length, 0x8000u);
    // One check at the end covers all four commands, whose exchanges were added to the same script
    // one after another.
    verifyLineFollowedScript();
}

namespace {
// The request the engine sends to read a programmed range back. Its last field, 0xFFFF, is the
// starting value of the CRC and must equal the one in modbus(), or the scripted answers would not
// match the data.
QByteArray crcRequest(quint32 start, quint32 length)
{
    return bytes({0x1E}) + be32(start) + be32(length) + be16(0xFFFF);
}

// CRC-16/MODBUS bit by bit, apart from the engine's table.
quint16 modbus(const QByteArray &data)
{
    quint16 crc = 0xFFFF;
    for (char byte : data) {
        // The cast matters where char is signed: byte 0xFF must turn 0xFFFF into 0xFF00, but
        // sign-extended it would clear all 16 bits.
        crc ^= quint8(byte);
        // The lowest bit goes first, so the register shifts right and uses the reversed polynomial
        // 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// What a range holds when its CRC is read back.
enum RangeOnFlash { Written, Erased, Other, Unreadable, Refused };

// Erased flash reads as 0xFF in every cell, so the CRC of an erased range depends only on its
// length.
QByteArray erasedCells(int count)
{
    return QByteArray(count, char(0xFF));
}

QByteArray testData(int count)
{
    QByteArray data(count, '\0');
    // Without i / 256 the pattern would repeat every 256 bytes and all pieces of 1024 would look
    // alike. With it, byte 0 is 0 and byte 1024 is 4, so a piece taken from the wrong offset is
    // noticed.
    for (int i = 0; i < count; ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    return data;
}

QByteArray programRequest(quint32 address, const QByteArray &piece)
{
    // Nine bytes precede the data: opcode, address and length.
    return bytes({0x08}) + be32(address) + be32(quint32(piece.size())) + piece;
}

const unsigned char *raw(const QByteArray &data)
{
    // Borrows the array's memory, so the array must outlive the call and stay unchanged meanwhile;
    // the tests pass a named constant.
    return reinterpret_cast<const unsigned char *>(data.constData());
}
}   // namespace

void FlashCommandsTest::programSplitsIntoRequestsOf1024()
{
    const QByteArray data = testData(2500);
    // 2500 bytes split into 1024, 1024 and 452, and the address moves on by 0x400 for each full
    // piece.
    expectExchange(rig->line, {programRequest(0x1000, data.mid(0, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(0x1400, data.mid(1024, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(0x1800, data.mid(2048, 452)), statusReply(0x09, 0)});
    QCOMPARE(rig->engine.program(0x1000, raw(data), 2500), answered(0));
    verifyLineFollowedScript();
    // The body is 9 + 1024 = 1033 bytes; framing adds the other 3.
    QCOMPARE(rig->line.writes.at(0).size(), 1036);   // the largest program request on the line
}

void FlashCommandsTest::programStopsAtTheFirstFailingPiece()
{
    const QByteArray data = testData(2500);
    expectExchange(rig->line, {programRequest(0, data.mid(0, 1024)), statusReply(0x09, 0)});
    // Status 6 is an answer, so the piece is neither sent again nor read back. The script ends
    // here, and the last 452 bytes must not go out.
    expectExchange(rig->line, {programRequest(1024, data.mid(1024, 1024)), statusReply(0x09, 6)});
    QCOMPARE(rig->engine.program(0, raw(data), 2500), answered(6));
    verifyLineFollowedScript();
}

void FlashCommandsTest::programOfNothingSendsNothingAndReturnsTheLastStatus()
{
    // Leaves a nonzero last status behind, so that the 12 returned below cannot be mistaken for a
    // default.
    expectExchange(rig->line, {bytes({0x18}) + be32(0) + be32(8), statusReply(0x19, 12)});
    QCOMPARE(rig->engine.checkBlank(0, 8), answered(12));
    // The blank check has already written to the line, so the test compares the count before and
    // after instead of expecting zero.
    const int writes = rig->line.writes.size();
    const unsigned char data[1] = {0};
    QCOMPARE(rig->engine.program(0, data, 0), answered(12));
    QCOMPARE(rig->line.writes.size(), writes);
}

// Each reply is refused with NAK; each time the cells read back erased, so the piece goes again,
// until three rounds are spent.
void FlashCommandsTest::programReplyWithBadCheckByteEveryTimeEndsAfterThreeReadBacks()
{
    const QByteArray data = testData(16);
    for (int round = 0; round < kExchangeAttempts; ++round) {
        expectFailedAttempt(rig->line, {programRequest(0, data), statusReply(0x09, 0)},
                            LineFault::BadCheckByte);
        // The read-back reports the CRC of 16 cells of 0xFF. The test data has a different CRC, so
        // the engine can tell that the piece did not arrive and may be sent again.
        expectExchange(rig->line,
                       {crcRequest(0, 16), statusReply(0x1F, 0) + be16(modbus(erasedCells(16)))});
    }
    QCOMPARE(rig->engine.program(0, raw(data), 16), kNoAnswer);
    verifyLineFollowedScript();
    // Only the repeated sendings of the piece count, two after the first; the three read-backs
    // were each answered at once and add nothing.
    QCOMPARE(rig->engine.retries(), kExchangeAttempts - 1);
}

void FlashCommandsTest::programPieceRefusedOnceIsSentAgain_data()
{
    QTest::addColumn<LineFault>("fault");
    // Neither fault needs a read-back: the script goes straight from the failed attempt to the
    // same piece again. The faults in programReplyLostIsReadBack_data, where the chip may have
    // programmed the piece, do need one.
    QTest::newRow("NAK") << LineFault::Nak;
    QTest::newRow("no answer") << LineFault::NoAnswer;
}

// The chip refused the piece or gave no sign of it: the piece goes again, byte for byte, and
// the pieces after it follow as if nothing had happened.
void FlashCommandsTest::programPieceRefusedOnceIsSentAgain()
{
    QFETCH(LineFault, fault);
    const QByteArray data = testData(2500);
    expectExchange(rig->line, {programRequest(0x1000, data.mid(0, 1024)), statusReply(0x09, 0)});
    expectFailedAttempt(
        rig->line, {programRequest(0x1400, data.mid(1024, 1024)), statusReply(0x09, 0)}, fault);
    expectExchange(rig->line, {programRequest(0x1400, data.mid(1024, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(0x1800, data.mid(2048, 452)), statusReply(0x09, 0)});
    QCOMPARE(rig->engine.program(0x1000, raw(data), 2500), answered(0));
    verifyLineFollowedScript();
    // The count covers the whole program call: three pieces, one of them sent twice, make one
    // retry.
    QCOMPARE(rig->engine.retries(), 1);
}

void FlashCommandsTest::programStopsWhenAPieceFailsThreeTimes()
{
    const QByteArray data = testData(2500);
    expectExchange(rig->line, {programRequest(0, data.mid(0, 1024)), statusReply(0x09, 0)});
    // All attempts go to the second piece; the first was accepted and is not repeated.
    for (int attempt = 0; attempt < kExchangeAttempts; ++attempt)
        expectFailedAttempt(rig->line,
                            {programRequest(1024, data.mid(1024, 1024)), statusReply(0x09, 0)},
                            LineFault::Nak);
    QCOMPARE(rig->engine.program(0, raw(data), 2500), kNoAnswer);
    verifyLineFollowedScript();   // the third piece was never sent
    QCOMPARE(rig->engine.retries(), 2);
}

// The chip may have programmed the piece, but its reply was lost: the CRC of the piece's range
// tells. The piece is written (done), its cells are erased (sent again), or they hold something
// else (failure). Nothing is programmed over cells that are not erased.
void FlashCommandsTest::programReplyLostIsReadBack_data()
{
    QTest::addColumn<LineFault>("fault");
    QTest::addColumn<QByteArray>("replyOfTheFirst");   // empty: as the fault makes it
    QTest::addColumn<int>("onFlash");
    QTest::addColumn<bool>("sentAgain");
    QTest::addColumn<bool>("done");

    QTest::newRow("bad check byte, piece written")
        << LineFault::BadCheckByte << QByteArray() << int(Written) << false << true;
    QTest::newRow("bad check byte, cells erased")
        << LineFault::BadCheckByte << QByteArray() << int(Erased) << true << true;
    QTest::newRow("bad check byte, other bytes")
        << LineFault::BadCheckByte << QByteArray() << int(Other) << false << false;
    QTest::newRow("bad check byte, CRC damaged at every read")
        << LineFault::BadCheckByte << QByteArray() << int(Unreadable) << false << false;
    QTest::newRow("bad check byte, CRC refused")
        << LineFault::BadCheckByte << QByteArray() << int(Refused) << false << false;
    QTest::newRow("no reply, piece written")
        << LineFault::NoReply << QByteArray() << int(Written) << false << true;
    QTest::newRow("no reply, cells erased")
        << LineFault::NoReply << QByteArray() << int(Erased) << true << true;
    // The reply arrives undamaged but one byte too long. It says as little about the piece as a
    // lost one, so the range is read back too. The fault column plays no part in this row, because
    // a given reply is scripted as a normal exchange.
    QTest::newRow("reply of the wrong form, piece written")
        << LineFault::NoReply << statusReply(0x09, 0) + bytes({0}) << int(Written) << false << true;
}

void FlashCommandsTest::programReplyLostIsReadBack()
{
    QFETCH(LineFault, fault);
    QFETCH(QByteArray, replyOfTheFirst);
    QFETCH(int, onFlash);
    QFETCH(bool, sentAgain);
    QFETCH(bool, done);
    // Two pieces, 1024 bytes at 0x1000 and 452 at 0x1400. The trouble strikes the last one, so the
    // script ends with its outcome.
    const QByteArray data = testData(1024 + 452);
    const QByteArray last = data.mid(1024);
    const QByteArray lastRequest = programRequest(0x1400, last);
    expectExchange(rig->line, {programRequest(0x1000, data.left(1024)), statusReply(0x09, 0)});
    if (replyOfTheFirst.isEmpty())
        expectFailedAttempt(rig->line, {lastRequest, statusReply(0x09, 0)}, fault);
    else
        expectExchange(rig->line, {lastRequest, replyOfTheFirst});
    // Only the range of the doubtful piece is read; the first piece was already confirmed by its
    // reply.
    const QByteArray crcOfRange = crcRequest(0x1400, 452);
    // Cells of 0x11 give a CRC that fits neither the written piece nor erased cells, so the engine
    // can neither accept the piece nor send it again.
    const QByteArray cells = onFlash == Written  ? last
                             : onFlash == Erased ? erasedCells(452)
                                                 : QByteArray(452, '\x11');
    // Each read-back is an exchange with its own kExchangeAttempts tries, and the engine starts it
    // kReadBackAttempts times, so the script needs the product of both.
    if (onFlash == Unreadable) {
        for (int attempt = 0; attempt < FlashEngine::kReadBackAttempts * kExchangeAttempts;
             ++attempt)
            expectFailedAttempt(rig->line, {crcOfRange, statusReply(0x1F, 0) + be16(0)},
                                LineFault::BadCheckByte);
    } else if (onFlash == Refused) {
        // A failing status is a complete answer, so the CRC is asked for once. The state of the
        // cells stays unknown, and the program call fails.
        expectExchange(rig->line, {crcOfRange, statusReply(0x1F, 3) + be16(0)});
    } else {
        expectExchange(rig->line, {crcOfRange, statusReply(0x1F, 0) + be16(modbus(cells))});
    }
    if (sentAgain)
        expectExchange(rig->line, {lastRequest, statusReply(0x09, 0)});
    QCOMPARE(rig->engine.program(0x1000, raw(data), quint32(data.size())),
             done ? answered(0) : kNoAnswer);
    verifyLineFollowedScript();
    // Counts the sendings of the piece directly: two when the cells were erased, otherwise one.
    QCOMPARE(rig->line.writes.count(framed(lastRequest)), sentAgain ? 2 : 1);
}

// A damaged answer to the open or to its confirmation: the area may be open, so it is closed
// (whatever the close answers) and the open goes again from a closed area.
void FlashCommandsTest::openDamagedOnTheLineIsClosedAndOpenedAgain_data()
{
    QTest::addColumn<bool>("confirmationDamaged");
    QTest::addColumn<QByteArray>("closeReply");
    QTest::newRow("open reply damaged, area was open") << false << statusReply(0x0F, 0);
    // A failing close must not stop the recovery; it only shows that the open had never taken
    // effect.
    QTest::newRow("open reply damaged, area was not open") << false << statusReply(0x0F, 3);
    QTest::newRow("confirmation damaged") << true << statusReply(0x0F, 0);
}

void FlashCommandsTest::openDamagedOnTheLineIsClosedAndOpenedAgain()
{
    QFETCH(bool, confirmationDamaged);
    QFETCH(QByteArray, closeReply);
    const Exchange open{kOpenRequest, OpenReply().body()};
    const Exchange confirmation{bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)};
    // When the open reply is damaged the engine has no seed to confirm with, so no confirmation
    // comes before the close. When the confirmation is damaged, the open before it was whole.
    if (confirmationDamaged) {
        expectExchange(rig->line, open);
        expectFailedAttempt(rig->line, confirmation, LineFault::BadCheckByte);
    } else {
        expectFailedAttempt(rig->line, open, LineFault::BadCheckByte);
    }
    expectExchange(rig->line, {bytes({0x0E}), closeReply});
    // Recovery starts over completely: the second open brings its own reply and needs its own
    // confirmation, whichever of the two was damaged.
    expectExchange(rig->line, open);
    expectExchange(rig->line, confirmation);
    FlashAreaInfo info;
    QCOMPARE(rig->engine.openArea(3, 0, &info), answered(0));
    verifyLineFollowedScript();
    QCOMPARE(rig->line.writes.count(framed(kOpenRequest)), 2);
    QCOMPARE(info.flashLimit, 0x00200000u);

    // Damaged every time: after the last open the caller learns the line spoiled its answer.
    rig->line.writes.clear();
    for (int attempt = 0; attempt < FlashEngine::kOpenAttempts; ++attempt) {
        expectFailedAttempt(rig->line, open, LineFault::BadCheckByte);
        // A close goes between two opens only, so there is one close fewer than opens and the last
        // failure ends the call.
        if (attempt + 1 < FlashEngine::kOpenAttempts)
            expectExchange(rig->line, {bytes({0x0E}), statusReply(0x0F, 0)});
    }
    QCOMPARE(rig->engine.openArea(3, 0, &info), kNoAnswer);
    verifyLineFollowedScript();
    // kNoAnswer alone does not tell a damaged reply from other failures; this flag does.
    QVERIFY(rig->engine.replyDamagedOnLine());
}

void FlashCommandsTest::malformedReplyLeavesTheLastStatus()
{
    expectExchange(rig->line, {bytes({0x0C}) + be32(0) + be32(1), statusReply(0x0D, 4)});
    QCOMPARE(rig->engine.eraseSectorSet({0, 1}), answered(4));
    // The refused reply carries status 9, which must not reach lastStatus(): the 4 of the last
    // valid answer has to remain.
    expectRepeatedExchange(rig->line,
                           {bytes({0x0C}) + be32(0) + be32(1), statusReply(0x0D, 9) + bytes({0})},
                           kExchangeAttempts);
    QCOMPARE(rig->engine.eraseSectorSet({0, 1}), kNoAnswer);
    QCOMPARE(rig->engine.lastStatus(), 4u);
    verifyLineFollowedScript();
}

// Runs the tests with a QCoreApplication, without a display. The .moc file must be included after
// it because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(FlashCommandsTest)
#include "tst_flashcommands.moc"
