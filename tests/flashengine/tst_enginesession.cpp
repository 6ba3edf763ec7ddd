/*
 * Runs the engine's session start and end against a scripted serial line. sessionStart turns a
 * Chip into the full list of requests and replies, with burnerUpload as its tail, and the tests
 * cut or alter that list by step number before loading it as the script. The script has to be
 * loaded before start() or endSession() runs; verifyLineFollowedScript then shows whether the host
 * kept to it. Step numbers are indexes into the list, so the Step enum, kSessionSteps and
 * sessionStart have to change together.
 */
#include "enginewire.h"

#include "flashengine/flashengine.h"
#include "flashengine/programimages.h"

#include <QtTest>

#include <memory>

namespace {
// Copies the image with its explicit length, so zero bytes inside it do not end the array early.
QByteArray imageBytes(const ProgramImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.bytes), static_cast<int>(image.length));
}

// What the chip answers, and what the host must send it in return.
struct Chip
{
    int kind = 0x51;
    int variant = 1;
    // False when the engine already holds a reference clock: it then asks for neither word.
    bool asksIdentification = true;
    // Bits 12 and 13 are both set, so word A leaves the clock to word B.
    quint16 wordA = 0x3000;
    quint16 wordB = 0x0017;   // 26 MHz for a variant other than 0
    // The byte just before the clock settings in the 0x28 request: 7 for variant 0, 8 for the
    // others.
    int form = 8;
    QByteArray clockSettings = bytes({0x03, 0xCF, 0x10, 0x38, 0x01, 0x10, 0x27, 0xA0});
    quint32 rate = 230400;
    // Has to match what the engine computes for this kind and rate. 230400 gives 212 here but 208
    // for kind 35, so a test that changes the kind changes this as well.
    quint16 divisor = 212;
};

// Positions in the exchanges of a chip that takes the long path.
enum Step { Boot, Kind, Variant, WordA, WordB, Clock, Rate, FirstPiece };
// The burner image is cut every 1280 bytes: 14 * 1280 = 17920, and the remaining 252 bytes make
// the fifteenth piece. An image of another length may need another count, since kBurnerStart = 7 +
// 15 = 22 has to be the index of the request after the last piece.
constexpr int kBurnerPieces = 15;
constexpr int kBurnerStart = FirstPiece + kBurnerPieces;
// ... and of a chip of kind 35.
enum ShortPathStep { ShortBoot, ShortKind, ShortSetup, ShortRate, ShortFirstPiece };

// The steps of the long path's session start, and the error each ends the start with.
struct SessionStep
{
    const char *name;
    // Index into the list that sessionStart builds for a default Chip.
    int step;
    EngineError error;
};
const SessionStep kSessionSteps[] = {
    {"boot", Boot, EngineError::BootStubRejected},
    {"kind", Kind, EngineError::ExchangeFailed},
    {"variant", Variant, EngineError::ExchangeFailed},
    {"word A", WordA, EngineError::ExchangeFailed},
    {"word B", WordB, EngineError::ExchangeFailed},
    {"clock", Clock, EngineError::ExchangeFailed},
    {"rate", Rate, EngineError::RateChangeFailed},
    {"first piece", FirstPiece, EngineError::BurnerFailed},
    {"last piece", kBurnerStart - 1, EngineError::BurnerFailed},
    {"burner start", kBurnerStart, EngineError::BurnerFailed},
};

// Builds one 0x02 request per piece, each carrying its offset in the image ahead of the data, and
// ends with the 0x04 request that starts the burner. mid() stops at the end of the image, so the
// last piece is short and not padded.
QList<Exchange> burnerUpload()
{
    QList<Exchange> upload;
    const QByteArray burner = imageBytes(burnerImage());
    for (int offset = 0; offset < burner.size(); offset += 1280)
        upload.append(
            {bytes({0x02}) + be32(quint32(offset)) + burner.mid(offset, 1280), bytes({0x03})});
    upload.append({bytes({0x04, 0, 0, 0, 0}), bytes({0x05})});
    return upload;
}

// Lists the exchanges in the order the engine has to send them. For kind 35 a single 0x26 request
// replaces the variant, word and clock requests, so the rate is at index 3 and not 6. Without the
// identification words the list is two entries shorter, and Step values after Variant no longer
// fit it.
QList<Exchange> sessionStart(const Chip &chip)
{
    const QByteArray stub = imageBytes(bootStubImage());
    QList<Exchange> exchanges;
    // The check byte in the reply covers the stub alone, not the header before it or the four zero
    // bytes after it.
    exchanges.append({QByteArray("$S", 2) + bytes({0}) + be32(1200) + stub + QByteArray(4, '\0'),
                      bytes({'%', sumComplement(stub)})});
    exchanges.append({bytes({0x2A}), bytes({0x2B, chip.kind})});
    if (chip.kind == 35) {
        exchanges.append({bytes({0x26, 0x00}), bytes({0x27})});
    } else {
        exchanges.append({bytes({0x2C}), bytes({0x2D, chip.variant})});
        if (chip.asksIdentification) {
            exchanges.append({bytes({0x2E}), bytes({0x2F}) + be16(chip.wordA)});
            exchanges.append({bytes({0x30}), bytes({0x31}) + be16(chip.wordB)});
        }
        exchanges.append(
            {bytes({0x28, 0x05, 0x00, chip.form}) + chip.clockSettings, bytes({0x29})});
    }
    exchanges.append({bytes({0x00}) + be32(chip.rate) + be16(chip.divisor), bytes({0x01})});
    return exchanges + burnerUpload();
}

// True for indexes 7 to 21. The burner start at 22 is left out because it follows another rule: if
// its reply is lost, the session start fails, while a piece counts as taken.
bool isBurnerPiece(int step)
{
    return step >= FirstPiece && step < kBurnerStart;
}

// Steps that move the chip on: they go out again only when the chip refused them or said nothing.
bool goesAgainOnlyWhenRefused(int step)
{
    return step == Boot || step == Rate || isBurnerPiece(step) || step == kBurnerStart;
}

// How many times a step is tried when the chip fails each attempt so.
int attemptsOf(int step, LineFault fault)
{
    // With these two faults the request was acknowledged and only its reply was lost or spoiled,
    // so the chip may already have acted on it. Steps that move the chip on then get one attempt.
    // After no answer or a NAK they get the full number, as the plain queries do after every
    // fault.
    const bool chipTookIt = fault == LineFault::NoReply || fault == LineFault::BadCheckByte;
    return goesAgainOnlyWhenRefused(step) && chipTookIt ? 1 : kExchangeAttempts;
}

// A burner piece the chip acknowledged is in: the reply lost behind the ACK changes nothing.
bool pieceTakenDespite(int step, LineFault fault)
{
    return isBurnerPiece(step) && (fault == LineFault::BadCheckByte || fault == LineFault::NoReply);
}

// Expects the exchanges up to `failing`, then `attempts` attempts of it on which the chip fails,
// and nothing after it.
void expectFaultAt(ScriptedSerialBackend &line, const QList<Exchange> &exchanges, int failing,
                   LineFault fault, int attempts)
{
    // Stops short of the failing step itself. For step 0 this part is empty and the script opens
    // with the failed attempts.
    expectExchanges(line, exchanges.mid(0, failing));
    for (int attempt = 0; attempt < attempts; ++attempt)
        expectFailedAttempt(line, exchanges.at(failing), fault);
}
}   // namespace

// Both enums travel through QTest::addColumn and QFETCH, which need them known to Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LineFault)
Q_DECLARE_METATYPE(EngineError)

class EngineSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsUploadsAndEndsByteForByte();
    void burnerGoesInFifteenPiecesAtTheTargetRate();
    void shortPathChipSkipsVariantAndClock();
    void clockConfigurationForEveryRow_data();
    void clockConfigurationForEveryRow();
    void clockFromIdentificationWords_data();
    void clockFromIdentificationWords();
    void storedClockIsReusedWithTheVariantReportedNow();
    void storedClockWithoutARowForTheVariantFails();
    void replyMustEndWithItsFields_data();
    void replyMustEndWithItsFields();
    void transportFaultsGiveTheStepsError_data();
    void transportFaultsGiveTheStepsError();
    void transportFaultOnceIsRetried_data();
    void transportFaultOnceIsRetried();
    void portAndRateFailuresArePortFailures();
    void secondStartIsRefusedWithoutTouchingThePort();
    void endWithoutSessionIsRefusedWithoutTouchingThePort();
    void endClosesThePortEvenWhenTheBurnerIsSilent();
    void failedStartLeavesThePortOpenAndAllowsANewStart();
    void twoEnginesKeepTheirOwnSessionAndClock();

private:
    // The default rate is the one in Chip, so start() fits the script of an unchanged
    // sessionStart(Chip()).
    EngineError start(quint32 rate = 230400) { return rig->engine.startSession("scripted", rate); }
    void verifyLineFollowedScript();
    std::unique_ptr<EngineRig> rig;
};

void EngineSessionTest::init()
{
    // Qt Test calls init() before every data row as well as every plain test, so a stored clock,
    // recorded writes or retry count never carries over from one row to the next.
    rig = std::make_unique<EngineRig>();
}

void EngineSessionTest::cleanup()
{
    rig.reset();
}

void EngineSessionTest::verifyLineFollowedScript()
{
    // Checked first because its message lists what differed. The second check covers a host that
    // sent nothing wrong but stopped before the script was used up.
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
}

void EngineSessionTest::startsUploadsAndEndsByteForByte()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
    QVERIFY(rig->engine.isSessionOpen());
    QCOMPARE(int(rig->engine.chipKind()), 0x51);
    QCOMPARE(int(rig->engine.chipVariant()), 1);
    QCOMPARE(rig->engine.referenceClockHz(), 26000000u);
    // The two lists are joined by call name, so this shows the values used and not how the calls
    // were interleaved.
    QCOMPARE(rig->line.callsOf("configure") + rig->line.callsOf("setBaudRate"),
             QStringList({"configure 38400", "setBaudRate 230400"}));
    QCOMPARE(rig->line.callsOf("wait"),
             QStringList({"wait 1"}));   // the settle before the new rate
    QCOMPARE(rig->engine.retries(), 0);

    // Added only after the start has used up its own script; 0x22 is the request that ends the
    // session.
    expectExchange(rig->line, {bytes({0x22}), bytes({0x23})});
    QCOMPARE(rig->engine.endSession(), EngineError::None);
    verifyLineFollowedScript();
    QCOMPARE(int(rig->line.callsOf("close").size()), 1);
    QVERIFY(!rig->engine.isSessionOpen());
    // The reference clock outlives the session, which lets the next start skip the identification
    // words.
    QCOMPARE(rig->engine.referenceClockHz(), 26000000u);
}

void EngineSessionTest::burnerGoesInFifteenPiecesAtTheTargetRate()
{
    const QList<Exchange> exchanges = sessionStart(Chip());
    expectExchanges(rig->line, exchanges);
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();

    // Two writes per exchange: the request and the ACK of the reply.
    const QList<QByteArray> &writes = rig->line.writes;
    // Requests therefore sit at even indexes: exchange n is at n * 2 in both writes and
    // writeRates.
    QCOMPARE(writes.size(), exchanges.size() * 2);
    for (int i = 0; i < kBurnerPieces; ++i) {
        const QByteArray piece = writes.at((FirstPiece + i) * 2);
        const int dataLength = i + 1 < kBurnerPieces ? 1280 : 252;
        // Three bytes of framing, then the opcode and a four-byte offset, then the data. A full
        // piece is 3 + 5 + 1280 = 1288 bytes on the line and the last one 3 + 5 + 252 = 260.
        QCOMPARE(piece.size(), 3 + 5 + dataLength);
        // Two framing bytes and the opcode come first, so the offset starts at byte 3.
        QCOMPARE(piece.mid(3, 4), be32(quint32(i * 1280)));
        QCOMPARE(rig->line.writeRates.at((FirstPiece + i) * 2), 230400);
    }
    QCOMPARE(writes.at((kBurnerStart - 1) * 2).mid(3, 4), be32(17920));
    // The boot request still goes out at the opening rate; only what follows the rate exchange
    // uses the new one.
    QCOMPARE(rig->line.writeRates.first(), 38400);
}

void EngineSessionTest::shortPathChipSkipsVariantAndClock()
{
    // Kind and divisor change together, because kind 35 rounds the divisor to a multiple of 16.
    Chip chip;
    chip.kind = 35;
    chip.divisor = 208;
    expectExchanges(rig->line, sessionStart(chip));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
    // Kind 35 is not asked for the words and gets no clock request, so no clock is derived or
    // stored.
    QCOMPARE(rig->engine.referenceClockHz(), 0u);
}

void EngineSessionTest::clockConfigurationForEveryRow_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<quint32>("clockHz");
    QTest::addColumn<QByteArray>("settings");
    // Variant 0 has six clocks and the other variants seven, as 33.6 MHz has no row for variant 0.
    // The bytes are written out in full, so a slip in the engine's table cannot repeat itself in
    // the expectation.
    const struct
    {
        int variant;
        quint32 clockHz;
        std::initializer_list<int> settings;
    } rows[] = {
        {0, 13000000, {0x1C, 0x1E, 0xE0, 0xAE, 0xA3, 0x27, 0xDD, 0x00}},
        {0, 16369000, {0x00, 0x00, 0x00, 0x0B, 0xA3, 0x27, 0xDD, 0x00}},
        {0, 16800000, {0x11, 0x30, 0x46, 0x4B, 0x43, 0x27, 0xDD, 0x00}},
        {0, 19200000, {0x1B, 0x0A, 0x3D, 0x89, 0xC3, 0x27, 0xDD, 0x00}},
        {0, 24553500, {0x00, 0x00, 0x00, 0x07, 0xA3, 0x27, 0xDD, 0x00}},
        {0, 26000000, {0x0E, 0x0F, 0x70, 0x67, 0x23, 0x27, 0xDD, 0x00}},
        {1, 13000000, {0x03, 0xCF, 0x10, 0x38, 0x02, 0x20, 0x27, 0xA0}},
        {1, 16369000, {0x03, 0xCF, 0x10, 0x38, 0x00, 0x30, 0x07, 0xA0}},
        {1, 16800000, {0x03, 0xCF, 0x10, 0x38, 0x02, 0x60, 0x37, 0xA0}},
        {1, 19200000, {0x03, 0xCF, 0x10, 0x38, 0x02, 0x14, 0x37, 0xA0}},
        {1, 24553500, {0x03, 0xCF, 0x10, 0x38, 0x00, 0x20, 0x07, 0xA0}},
        {1, 26000000, {0x03, 0xCF, 0x10, 0x38, 0x01, 0x10, 0x27, 0xA0}},
        {1, 33600000, {0x03, 0xCF, 0x10, 0x38, 0x01, 0x30, 0x37, 0xA0}},
        // Every variant other than 0 shares the second half of the table.
        {7, 19200000, {0x03, 0xCF, 0x10, 0x38, 0x02, 0x14, 0x37, 0xA0}},
    };
    for (const auto &row : rows)
        QTest::addRow("variant %d, %u Hz", row.variant, row.clockHz)
            << row.variant << row.clockHz << bytes(row.settings);
}

void EngineSessionTest::clockConfigurationForEveryRow()
{
    QFETCH(int, variant);
    QFETCH(quint32, clockHz);
    QFETCH(QByteArray, settings);
    // Setting the clock by hand skips the identification words, so each row of the settings table
    // is reached directly.
    rig->engine.setReferenceClockHz(clockHz);   // known from an earlier session
    Chip chip;
    chip.variant = variant;
    chip.asksIdentification = false;
    // Variant 0 is sent another form byte along with its own settings, so both have to follow the
    // variant.
    chip.form = variant == 0 ? 7 : 8;
    chip.clockSettings = settings;
    expectExchanges(rig->line, sessionStart(chip));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
}

void EngineSessionTest::clockFromIdentificationWords_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("wordB");
    QTest::addColumn<EngineError>("error");
    QTest::addColumn<quint32>("storedClockHz");
    QTest::addColumn<QByteArray>("settings");   // empty: no configuration request
    // Code 7 has no clock for variant 0. The start ends with ClockUnknown before any clock
    // request, and the stored clock stays 0.
    QTest::newRow("variant 0, word B without entry")
        << 0 << 0x07 << EngineError::ClockUnknown << 0u << QByteArray();
    QTest::newRow("variant 1, same words")
        << 1 << 0x07 << EngineError::None << 16369000u
        << bytes({0x03, 0xCF, 0x10, 0x38, 0x00, 0x30, 0x07, 0xA0});
    // A missing entry gives ExchangeFailed for a variant other than 0, unlike the ClockUnknown of
    // variant 0.
    QTest::newRow("variant 2, word B without entry")
        << 2 << 0x1F << EngineError::ExchangeFailed << 0u << QByteArray();
    QTest::newRow("variant 0, word B 31")
        << 0 << 0x1F << EngineError::None << 26000000u
        << bytes({0x0E, 0x0F, 0x70, 0x67, 0x23, 0x27, 0xDD, 0x00});
}

void EngineSessionTest::clockFromIdentificationWords()
{
    QFETCH(int, variant);
    QFETCH(int, wordB);
    QFETCH(EngineError, error);
    QFETCH(quint32, storedClockHz);
    QFETCH(QByteArray, settings);
    Chip chip;
    chip.variant = variant;
    chip.wordB = quint16(wordB);
    chip.form = variant == 0 ? 7 : 8;
    chip.clockSettings = settings;
    const QList<Exchange> exchanges = sessionStart(chip);
    // On failure the script ends after the exchange for word B. That cut also drops the clock
    // request, which the rows without settings could not fill.
    expectExchanges(rig->line, error == EngineError::None ? exchanges : exchanges.mid(0, Clock));
    QCOMPARE(start(), error);
    verifyLineFollowedScript();
    QCOMPARE(rig->engine.referenceClockHz(), storedClockHz);
}

void EngineSessionTest::storedClockIsReusedWithTheVariantReportedNow()
{
    // The first session exists only to leave 26 MHz stored in the engine.
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    expectExchange(rig->line, {bytes({0x22}), bytes({0x23})});
    QCOMPARE(rig->engine.endSession(), EngineError::None);

    // The next chip says variant 0 and is not asked for its words: 26 MHz with variant 0's row.
    Chip later;
    later.variant = 0;
    later.asksIdentification = false;
    later.form = 7;
    later.clockSettings = bytes({0x0E, 0x0F, 0x70, 0x67, 0x23, 0x27, 0xDD, 0x00});
    expectExchanges(rig->line, sessionStart(later));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
}

void EngineSessionTest::storedClockWithoutARowForTheVariantFails()
{
    // 33.6 MHz is a valid clock, but only for variants other than 0.
    rig->engine.setReferenceClockHz(33600000);
    Chip chip;
    chip.variant = 0;
    chip.asksIdentification = false;
    // Boot, kind and variant are still exchanged, since the engine learns the variant only from
    // the third reply.
    expectExchanges(rig->line, sessionStart(chip).mid(0, Variant + 1));
    QCOMPARE(start(), EngineError::ExchangeFailed);
    verifyLineFollowedScript();
    // The failure does not clear the stored clock, and the engine does not fall back to asking for
    // the words.
    QCOMPARE(rig->engine.referenceClockHz(), 33600000u);
}

// A reply of the wrong form is asked for again, except from the steps that move the chip on.
void EngineSessionTest::replyMustEndWithItsFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<EngineError>("error");
    QTest::addColumn<int>("attempts");
    // These replies come from the default chip and serve as the correct form that each row then
    // breaks in one way.
    const QList<Exchange> longPath = sessionStart(Chip());
    for (const SessionStep &s : kSessionSteps) {
        if (s.step >= FirstPiece)   // the setup exchanges only: their replies carry fields
            continue;
        const QByteArray reply = longPath.at(s.step).reply;
        const int attempts = goesAgainOnlyWhenRefused(s.step) ? 1 : kExchangeAttempts;
        QTest::addRow("%s: one byte too many", s.name)
            << 0x51 << s.step << reply + bytes({0}) << s.error << attempts;
        // The clock and rate replies are a single byte, so for them this is an empty reply.
        QTest::addRow("%s: one byte too few", s.name)
            << 0x51 << s.step << reply.chopped(1) << s.error << attempts;
        // Replies use odd opcodes, one above their request. Adding 2 gives another odd value: the
        // kind reply 2B becomes 2D, the opcode of the variant reply, which must not be accepted in
        // its place.
        QByteArray wrongOpcode = reply;
        wrongOpcode[0] = static_cast<char>(wrongOpcode.at(0) + 2);
        QTest::addRow("%s: wrong opcode", s.name)
            << 0x51 << s.step << wrongOpcode << s.error << attempts;
    }
    // The reply is whole and of its form, and says the chip got another stub: not asked again.
    const QByteArray stub = imageBytes(bootStubImage());
    QTest::newRow("boot: stub check byte wrong")
        << 0x51 << int(Boot) << bytes({'%', quint8(sumComplement(stub) + 1)})
        << EngineError::BootStubRejected << 1;
    QTest::newRow("rate: reply 00")
        << 0x51 << int(Rate) << bytes({0x00}) << EngineError::RateChangeFailed << 1;
    QTest::newRow("short path: one byte too many")
        << 35 << int(ShortSetup) << bytes({0x27, 0}) << EngineError::ExchangeFailed
        << kExchangeAttempts;
    QTest::newRow("short path: wrong opcode") << 35 << int(ShortSetup) << bytes({0x29})
                                              << EngineError::ExchangeFailed << kExchangeAttempts;

    // The burner's replies are judged by their first byte alone.
    QTest::newRow("piece: extra bytes ignored")
        << 0x51 << int(FirstPiece) << bytes({0x03, 1, 2, 3}) << EngineError::None << 1;
    QTest::newRow("last piece: extra bytes ignored")
        << 0x51 << kBurnerStart - 1 << bytes({0x03, 0}) << EngineError::None << 1;
    QTest::newRow("start: extra bytes ignored")
        << 0x51 << kBurnerStart << bytes({0x05, 0, 0}) << EngineError::None << 1;
    // A whole reply of another form says the chip did not take the piece as it should: the
    // piece is not sent again, since the stub takes each piece once.
    QTest::newRow("piece: wrong opcode")
        << 0x51 << int(FirstPiece) + 3 << bytes({0x05}) << EngineError::BurnerFailed << 1;
    QTest::newRow("piece: empty reply")
        << 0x51 << int(FirstPiece) << QByteArray() << EngineError::BurnerFailed << 1;
    QTest::newRow("start: wrong opcode")
        << 0x51 << kBurnerStart << bytes({0x03}) << EngineError::BurnerFailed << 1;
}

void EngineSessionTest::replyMustEndWithItsFields()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(QByteArray, reply);
    QFETCH(EngineError, error);
    QFETCH(int, attempts);
    Chip chip;
    chip.kind = kind;
    chip.divisor = kind == 35 ? 208 : 212;
    QList<Exchange> exchanges = sessionStart(chip);
    // Only the reply is replaced; the request stays as the engine has to send it, so repeated
    // attempts are compared with the same bytes.
    exchanges[step].reply = reply;
    expectExchanges(rig->line, exchanges.mid(0, step));
    expectRepeatedExchange(rig->line, exchanges.at(step), attempts);
    // The rest of the session is scripted only when the altered reply is accepted. Otherwise the
    // script ends at this step and the engine has to stop there.
    if (error == EngineError::None)
        expectExchanges(rig->line, exchanges.mid(step + 1));
    QCOMPARE(start(), error);
    verifyLineFollowedScript();
    QCOMPARE(rig->engine.isSessionOpen(), error == EngineError::None);
}

// The chip fails every attempt of a step: the step ends the start with its error, except a
// burner piece the chip acknowledged.
void EngineSessionTest::transportFaultsGiveTheStepsError_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<LineFault>("fault");
    QTest::addColumn<EngineError>("error");
    const struct
    {
        const char *name;
        LineFault fault;
    } faults[] = {
        {"no answer", LineFault::NoAnswer},
        {"NAK", LineFault::Nak},
        {"no reply", LineFault::NoReply},
        {"bad check byte", LineFault::BadCheckByte},
    };
    // Ten steps with four faults each give 40 rows.
    for (const SessionStep &s : kSessionSteps)
        for (const auto &f : faults)
            QTest::addRow("%s, %s", s.name, f.name) << s.step << f.fault << s.error;
}

void EngineSessionTest::transportFaultsGiveTheStepsError()
{
    QFETCH(int, step);
    QFETCH(LineFault, fault);
    QFETCH(EngineError, error);
    const int attempts = attemptsOf(step, fault);
    const bool taken = pieceTakenDespite(step, fault);
    const QList<Exchange> exchanges = sessionStart(Chip());
    // Every allowed attempt fails the same way, so the script holds the step exactly as often as
    // the engine may send it.
    expectFaultAt(rig->line, exchanges, step, fault, attempts);
    // An acknowledged piece is not repeated: the upload goes on with the next one, or with the
    // burner start after the last piece.
    if (taken)
        expectExchanges(rig->line, exchanges.mid(step + 1));
    QCOMPARE(start(), taken ? EngineError::None : error);
    verifyLineFollowedScript();
    QCOMPARE(rig->engine.isSessionOpen(), taken);
    // Only repeats count, so a step that is tried once leaves the counter at 0.
    QCOMPARE(rig->engine.retries(), attempts - 1);
    // Only a reply the line spoiled, with nothing after it, tells the caller a new session may
    // help.
    const bool damaged = fault == LineFault::BadCheckByte && !taken;
    QCOMPARE(rig->engine.replyDamagedOnLine(), damaged);
}

// The chip fails one attempt of a step: the step goes again, byte for byte, and the start goes
// on, unless the step moves the chip on and the chip may have taken it.
void EngineSessionTest::transportFaultOnceIsRetried_data()
{
    // Uses the same 40 rows. The error column matters here only for steps that may not be sent
    // again.
    transportFaultsGiveTheStepsError_data();
}

void EngineSessionTest::transportFaultOnceIsRetried()
{
    QFETCH(int, step);
    QFETCH(LineFault, fault);
    QFETCH(EngineError, error);
    // More than one attempt allowed means that a single fault is recovered.
    const bool retried = attemptsOf(step, fault) > 1;
    const bool taken = pieceTakenDespite(step, fault);
    const QList<Exchange> exchanges = sessionStart(Chip());
    expectFaultAt(rig->line, exchanges, step, fault, 1);
    // mid(step) includes the failed step, so the same request is expected once more before the
    // rest. A piece already taken continues at step + 1 instead. If neither holds, the script ends
    // with the fault: a boot without a reply gives BootStubRejected.
    if (retried)
        expectExchanges(rig->line, exchanges.mid(step));
    else if (taken)
        expectExchanges(rig->line, exchanges.mid(step + 1));
    const bool started = retried || taken;
    QCOMPARE(start(), started ? EngineError::None : error);
    verifyLineFollowedScript();
    QCOMPARE(rig->engine.isSessionOpen(), started);
    QCOMPARE(rig->engine.retries(), retried ? 1 : 0);
}

void EngineSessionTest::portAndRateFailuresArePortFailures()
{
    // The port fails to open, so nothing may be written at all.
    rig->line.openSucceeds = false;
    QCOMPARE(start(), EngineError::PortFailure);
    QVERIFY(rig->line.writes.isEmpty());

    // The chip agreed to the rate, but the host's side cannot follow.
    rig->line.openSucceeds = true;
    rig->line.setBaudRateSucceeds = false;
    // The script includes the rate exchange but no burner piece: once the host fails to change its
    // own rate, the upload must not begin.
    expectExchanges(rig->line, sessionStart(Chip()).mid(0, Rate + 1));
    QCOMPARE(start(), EngineError::PortFailure);
    verifyLineFollowedScript();

    // A rate without a divisor is not offered to the chip at all. The clock is known from
    // the attempt above, so the identification words are not asked for.
    Chip known;
    known.asksIdentification = false;
    // Boot, kind, variant and clock remain before the rate, so it is at index 4. The two word
    // requests that Step counts are not sent.
    const int rateStep = Rate - 2;
    // 0 cannot be divided by, and the two large rates exceed 49107000, so their quotient is 0.
    // 0x80000000 also turns negative if it is ever held in a signed int.
    for (quint32 rate : {0u, 50000000u, 0x80000000u}) {
        rig->line.setBaudRateSucceeds = true;
        // Cleared on every pass so that the size check below counts this start alone: 4 exchanges
        // with 2 writes each make 8.
        rig->line.writes.clear();
        expectExchanges(rig->line, sessionStart(known).mid(0, rateStep));
        QCOMPARE(start(rate), EngineError::PortFailure);
        verifyLineFollowedScript();
        QCOMPARE(rig->line.writes.size(), rateStep * 2);
    }
}

void EngineSessionTest::secondStartIsRefusedWithoutTouchingThePort()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    // Taken after the first start, so any byte written by the refused one shows up as a
    // difference.
    const int writes = rig->line.writes.size();
    QCOMPARE(start(), EngineError::SessionAlreadyOpen);
    QCOMPARE(int(rig->line.callsOf("open").size()), 1);
    QCOMPARE(rig->line.writes.size(), writes);
    QVERIFY(rig->engine.isSessionOpen());
}

void EngineSessionTest::endWithoutSessionIsRefusedWithoutTouchingThePort()
{
    // The port is opened through the link and not by a session, so an unwanted close would be
    // recorded.
    QCOMPARE(rig->link.open("scripted", 38400), SerialResult::Ok);
    QCOMPARE(rig->engine.endSession(), EngineError::NoSession);
    QCOMPARE(int(rig->line.callsOf("close").size()), 0);
    QVERIFY(rig->line.writes.isEmpty());
}

void EngineSessionTest::endClosesThePortEvenWhenTheBurnerIsSilent()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    // The end request is acknowledged and then no reply follows. The session still counts as ended
    // and the call returns None, with the request sent only once.
    rig->line.expect(framed(bytes({0x22})), kAckByte);
    QCOMPARE(rig->engine.endSession(), EngineError::None);
    verifyLineFollowedScript();
    QCOMPARE(int(rig->line.callsOf("close").size()), 1);
    QVERIFY(!rig->engine.isSessionOpen());
    QCOMPARE(rig->engine.endSession(), EngineError::NoSession);
}

void EngineSessionTest::failedStartLeavesThePortOpenAndAllowsANewStart()
{
    // Fails at the second exchange, before the words are read, so no clock has been stored.
    expectFaultAt(rig->line, sessionStart(Chip()), Kind, LineFault::NoReply, kExchangeAttempts);
    QCOMPARE(start(), EngineError::ExchangeFailed);
    QVERIFY(rig->line.isOpen());
    QVERIFY(!rig->engine.isSessionOpen());

    // The next start boots again from the stub; the clock is still to be derived.
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
}

void EngineSessionTest::twoEnginesKeepTheirOwnSessionAndClock()
{
    EngineRig other;
    Chip otherChip;
    otherChip.variant = 2;
    // Word B is still asked for, although word A already decides the clock.
    otherChip.wordA = 0x1000;   // 24553500 Hz straight from word A
    otherChip.clockSettings = bytes({0x03, 0xCF, 0x10, 0x38, 0x00, 0x20, 0x07, 0xA0});

    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), EngineError::None);
    // The first engine is open by now; this shows that its session, clock and writes did not reach
    // the second one.
    QVERIFY(!other.engine.isSessionOpen());
    QCOMPARE(other.engine.referenceClockHz(), 0u);
    QVERIFY(other.line.writes.isEmpty());

    expectExchanges(other.line, sessionStart(otherChip));
    QCOMPARE(other.engine.startSession("other", 230400), EngineError::None);
    QVERIFY2(other.line.mismatches.isEmpty(), qPrintable(other.line.mismatches.join('\n')));
    QVERIFY(other.line.scriptDone());
    QCOMPARE(int(other.engine.chipVariant()), 2);
    QCOMPARE(other.engine.referenceClockHz(), 24553500u);
    QCOMPARE(int(rig->engine.chipVariant()), 1);
    QCOMPARE(rig->engine.referenceClockHz(), 26000000u);

    // Ending one session leaves the other open on its own port.
    const int otherWrites = other.line.writes.size();
    // The end request is scripted on the first line only, and the write count taken above shows
    // that the other line stays quiet.
    expectExchange(rig->line, {bytes({0x22}), bytes({0x23})});
    QCOMPARE(rig->engine.endSession(), EngineError::None);
    QVERIFY(!rig->engine.isSessionOpen());
    QVERIFY(other.engine.isSessionOpen());
    QVERIFY(other.link.isOpen());
    QCOMPARE(other.line.writes.size(), otherWrites);

    // The first engine starts again with its own clock: no identification words are asked for.
    Chip again;
    // The first engine still has its 26 MHz with variant 1, so the default clock settings apply;
    // the 24553500 Hz of the other engine would need different bytes.
    again.asksIdentification = false;
    expectExchanges(rig->line, sessionStart(again));
    QCOMPARE(start(), EngineError::None);
    verifyLineFollowedScript();
}

QTEST_GUILESS_MAIN(EngineSessionTest)
#include "tst_enginesession.moc"
