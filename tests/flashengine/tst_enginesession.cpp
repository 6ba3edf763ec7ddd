#include "enginewire.h"

#include "device/serialport.h"
#include "flashengine/enginetransport.h"
#include "flashengine/flashengine.h"
#include "flashengine/programimages.h"

#include <QtTest>

#include <memory>

namespace {
QByteArray imageBytes(const ProgramImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.bytes), static_cast<int>(image.length));
}

// What the chip answers, and what the host must send it in return.
struct Chip
{
    int kind = 0x51;
    int variant = 1;
    bool asksIdentification = true;
    quint16 wordA = 0x3000;
    quint16 wordB = 0x0017;   // 26 MHz for a variant other than 0
    int form = 8;
    QByteArray clockSettings = bytes({0x03, 0xCF, 0x10, 0x38, 0x01, 0x10, 0x27, 0xA0});
    quint32 rate = 230400;
    quint16 divisor = 212;
};

// Positions in the exchanges of a chip that takes the long path.
enum Step { Boot, Kind, Variant, WordA, WordB, Clock, Rate, FirstPiece };
constexpr int kBurnerPieces = 15;
constexpr int kBurnerStart = FirstPiece + kBurnerPieces;
// ... and of a chip of kind 35.
enum ShortPathStep { ShortBoot, ShortKind, ShortSetup, ShortRate, ShortFirstPiece };

QList<Exchange> burnerUpload()
{
    QList<Exchange> upload;
    const QByteArray burner = imageBytes(burnerImage());
    for (int offset = 0; offset < burner.size(); offset += 1280)
        upload.append({bytes({0x02}) + be32(quint32(offset)) + burner.mid(offset, 1280), bytes({0x03})});
    upload.append({bytes({0x04, 0, 0, 0, 0}), bytes({0x05})});
    return upload;
}

QList<Exchange> sessionStart(const Chip &chip)
{
    const QByteArray stub = imageBytes(bootStubImage());
    QList<Exchange> exchanges;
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
        exchanges.append({bytes({0x28, 0x05, 0x00, chip.form}) + chip.clockSettings, bytes({0x29})});
    }
    exchanges.append({bytes({0x00}) + be32(chip.rate) + be16(chip.divisor), bytes({0x01})});
    return exchanges + burnerUpload();
}

enum class Fault { NoAnswer, Nak, NoReply, BadCheckByte };

// Expects the exchanges up to `failing`, where the chip misbehaves, and nothing after it.
void expectFaultAt(ScriptedSerialBackend &line, const QList<Exchange> &exchanges, int failing, Fault fault)
{
    expectExchanges(line, exchanges.mid(0, failing));
    const Exchange &exchange = exchanges.at(failing);
    switch (fault) {
    case Fault::NoAnswer:
        line.expect(framed(exchange.request));
        break;
    case Fault::Nak:
        line.expect(framed(exchange.request), kNakByte);
        break;
    case Fault::NoReply:
        line.expect(framed(exchange.request), kAckByte);
        break;
    case Fault::BadCheckByte:
        line.expect(framed(exchange.request), kAckByte + badlyFramed(exchange.reply));
        line.expect(kNakByte);
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(Fault)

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
    void transportFaultsGiveTheStepsCode_data();
    void transportFaultsGiveTheStepsCode();
    void portAndRateFailuresGive102();
    void secondStartReturns100WithoutTouchingThePort();
    void endWithoutSessionReturns101WithoutTouchingThePort();
    void endClosesThePortEvenWhenTheBurnerIsSilent();
    void failedStartLeavesThePortOpenAndAllowsANewStart();

private:
    int start(quint32 rate = 230400) { return SiRFflashEngineEPStartSession("scripted", rate); }
    void verifyLineFollowedScript();
    std::unique_ptr<EngineRig> rig;
};

void EngineSessionTest::init()
{
    rig = std::make_unique<EngineRig>();
}

void EngineSessionTest::cleanup()
{
    rig.reset();
}

void EngineSessionTest::verifyLineFollowedScript()
{
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
}

void EngineSessionTest::startsUploadsAndEndsByteForByte()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();
    QVERIFY(engineState().sessionOpen);
    QCOMPARE(int(engineState().chipKind), 0x51);
    QCOMPARE(int(engineState().chipVariant), 1);
    QCOMPARE(engineState().referenceClockHz, 26000000u);
    QCOMPARE(rig->line.rateChanges, QList<qint32>({38400, 230400}));

    expectExchange(rig->line, {bytes({0x22}), bytes({0x23})});
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineOk));
    verifyLineFollowedScript();
    QCOMPARE(rig->line.closeCalls, 1);
    QVERIFY(!engineState().sessionOpen);
    QCOMPARE(engineState().referenceClockHz, 26000000u);
}

void EngineSessionTest::burnerGoesInFifteenPiecesAtTheTargetRate()
{
    const QList<Exchange> exchanges = sessionStart(Chip());
    expectExchanges(rig->line, exchanges);
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();

    // Two writes per exchange: the request and the ACK of the reply.
    const QList<QByteArray> &writes = rig->line.writes;
    QCOMPARE(writes.size(), exchanges.size() * 2);
    for (int i = 0; i < kBurnerPieces; ++i) {
        const QByteArray piece = writes.at((FirstPiece + i) * 2);
        const int dataLength = i + 1 < kBurnerPieces ? 1280 : 252;
        QCOMPARE(piece.size(), 3 + 5 + dataLength);
        QCOMPARE(piece.mid(3, 4), be32(quint32(i * 1280)));
        QCOMPARE(rig->line.writeRates.at((FirstPiece + i) * 2), 230400);
    }
    QCOMPARE(writes.at((kBurnerStart - 1) * 2).mid(3, 4), be32(17920));
    QCOMPARE(rig->line.writeRates.first(), 38400);
}

void EngineSessionTest::shortPathChipSkipsVariantAndClock()
{
    Chip chip;
    chip.kind = 35;
    chip.divisor = 208;
    expectExchanges(rig->line, sessionStart(chip));
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();
    QCOMPARE(engineState().referenceClockHz, 0u);
}

void EngineSessionTest::clockConfigurationForEveryRow_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<quint32>("clockHz");
    QTest::addColumn<QByteArray>("settings");
    const struct { int variant; quint32 clockHz; std::initializer_list<int> settings; } rows[] = {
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
    engineState().referenceClockHz = clockHz;   // known from an earlier session
    Chip chip;
    chip.variant = variant;
    chip.asksIdentification = false;
    chip.form = variant == 0 ? 7 : 8;
    chip.clockSettings = settings;
    expectExchanges(rig->line, sessionStart(chip));
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();
}

void EngineSessionTest::clockFromIdentificationWords_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("wordB");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("storedClockHz");
    QTest::addColumn<QByteArray>("settings");   // empty: no configuration request
    QTest::newRow("variant 0, word B without entry") << 0 << 0x07 << int(EngineClockUnknown) << 0u
                                                     << QByteArray();
    QTest::newRow("variant 1, same words") << 1 << 0x07 << int(EngineOk) << 16369000u
                                           << bytes({0x03, 0xCF, 0x10, 0x38, 0x00, 0x30, 0x07, 0xA0});
    QTest::newRow("variant 2, word B without entry") << 2 << 0x1F << int(EngineExchangeFailed) << 0u
                                                     << QByteArray();
    QTest::newRow("variant 0, word B 31") << 0 << 0x1F << int(EngineOk) << 26000000u
                                          << bytes({0x0E, 0x0F, 0x70, 0x67, 0x23, 0x27, 0xDD, 0x00});
}

void EngineSessionTest::clockFromIdentificationWords()
{
    QFETCH(int, variant);
    QFETCH(int, wordB);
    QFETCH(int, code);
    QFETCH(quint32, storedClockHz);
    QFETCH(QByteArray, settings);
    Chip chip;
    chip.variant = variant;
    chip.wordB = quint16(wordB);
    chip.form = variant == 0 ? 7 : 8;
    chip.clockSettings = settings;
    const QList<Exchange> exchanges = sessionStart(chip);
    expectExchanges(rig->line, code == EngineOk ? exchanges : exchanges.mid(0, Clock));
    QCOMPARE(start(), code);
    verifyLineFollowedScript();
    QCOMPARE(engineState().referenceClockHz, storedClockHz);
}

void EngineSessionTest::storedClockIsReusedWithTheVariantReportedNow()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), int(EngineOk));
    expectExchange(rig->line, {bytes({0x22}), bytes({0x23})});
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineOk));

    // The next chip says variant 0 and is not asked for its words: 26 MHz with variant 0's row.
    Chip later;
    later.variant = 0;
    later.asksIdentification = false;
    later.form = 7;
    later.clockSettings = bytes({0x0E, 0x0F, 0x70, 0x67, 0x23, 0x27, 0xDD, 0x00});
    expectExchanges(rig->line, sessionStart(later));
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();
}

void EngineSessionTest::storedClockWithoutARowForTheVariantFails()
{
    engineState().referenceClockHz = 33600000;
    Chip chip;
    chip.variant = 0;
    chip.asksIdentification = false;
    expectExchanges(rig->line, sessionStart(chip).mid(0, Variant + 1));
    QCOMPARE(start(), int(EngineExchangeFailed));
    verifyLineFollowedScript();
    QCOMPARE(engineState().referenceClockHz, 33600000u);
}

void EngineSessionTest::replyMustEndWithItsFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    const QList<Exchange> longPath = sessionStart(Chip());
    const struct { const char *name; int step; int code; } steps[] = {
        {"boot", Boot, EngineBootStubRejected}, {"kind", Kind, EngineExchangeFailed},
        {"variant", Variant, EngineExchangeFailed}, {"word A", WordA, EngineExchangeFailed},
        {"word B", WordB, EngineExchangeFailed}, {"clock", Clock, EngineExchangeFailed},
        {"rate", Rate, EnginePortFailure},
    };
    for (const auto &s : steps) {
        const QByteArray reply = longPath.at(s.step).reply;
        QTest::addRow("%s: one byte too many", s.name) << 0x51 << s.step << reply + bytes({0}) << s.code;
        QTest::addRow("%s: one byte too few", s.name) << 0x51 << s.step << reply.chopped(1) << s.code;
        QByteArray wrongOpcode = reply;
        wrongOpcode[0] = static_cast<char>(wrongOpcode.at(0) + 2);
        QTest::addRow("%s: wrong opcode", s.name) << 0x51 << s.step << wrongOpcode << s.code;
    }
    const QByteArray stub = imageBytes(bootStubImage());
    QTest::newRow("boot: stub check byte wrong")
        << 0x51 << int(Boot) << bytes({'%', quint8(sumComplement(stub) + 1)}) << int(EngineBootStubRejected);
    QTest::newRow("rate: reply 00") << 0x51 << int(Rate) << bytes({0x00}) << int(EnginePortFailure);
    QTest::newRow("short path: one byte too many") << 35 << int(ShortSetup) << bytes({0x27, 0}) << int(EngineExchangeFailed);
    QTest::newRow("short path: wrong opcode") << 35 << int(ShortSetup) << bytes({0x29}) << int(EngineExchangeFailed);

    // The burner's replies are judged by their first byte alone.
    QTest::newRow("piece: extra bytes ignored") << 0x51 << int(FirstPiece) << bytes({0x03, 1, 2, 3}) << int(EngineOk);
    QTest::newRow("last piece: extra bytes ignored") << 0x51 << kBurnerStart - 1 << bytes({0x03, 0}) << int(EngineOk);
    QTest::newRow("start: extra bytes ignored") << 0x51 << kBurnerStart << bytes({0x05, 0, 0}) << int(EngineOk);
    QTest::newRow("piece: wrong opcode") << 0x51 << int(FirstPiece) + 3 << bytes({0x05}) << int(EngineBurnerFailed);
    QTest::newRow("piece: empty reply") << 0x51 << int(FirstPiece) << QByteArray() << int(EngineBurnerFailed);
    QTest::newRow("start: wrong opcode") << 0x51 << kBurnerStart << bytes({0x03}) << int(EngineBurnerFailed);
}

void EngineSessionTest::replyMustEndWithItsFields()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    Chip chip;
    chip.kind = kind;
    chip.divisor = kind == 35 ? 208 : 212;
    QList<Exchange> exchanges = sessionStart(chip);
    exchanges[step].reply = reply;
    expectExchanges(rig->line, code == EngineOk ? exchanges : exchanges.mid(0, step + 1));
    QCOMPARE(start(), code);
    verifyLineFollowedScript();
    QCOMPARE(engineState().sessionOpen, code == EngineOk);
}

void EngineSessionTest::transportFaultsGiveTheStepsCode_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");
    const struct { const char *name; int step; int code; } steps[] = {
        {"boot", Boot, EngineBootStubRejected},  {"kind", Kind, EngineExchangeFailed},
        {"variant", Variant, EngineExchangeFailed}, {"word A", WordA, EngineExchangeFailed},
        {"word B", WordB, EngineExchangeFailed},  {"clock", Clock, EngineExchangeFailed},
        {"rate", Rate, EnginePortFailure},        {"first piece", FirstPiece, EngineBurnerFailed},
        {"last piece", kBurnerStart - 1, EngineBurnerFailed}, {"burner start", kBurnerStart, EngineBurnerFailed},
    };
    const struct { const char *name; Fault fault; } faults[] = {
        {"no answer", Fault::NoAnswer}, {"NAK", Fault::Nak},
        {"no reply", Fault::NoReply},   {"bad check byte", Fault::BadCheckByte},
    };
    for (const auto &s : steps)
        for (const auto &f : faults)
            QTest::addRow("%s, %s", s.name, f.name) << s.step << f.fault << s.code;
}

void EngineSessionTest::transportFaultsGiveTheStepsCode()
{
    QFETCH(int, step);
    QFETCH(Fault, fault);
    QFETCH(int, code);
    expectFaultAt(rig->line, sessionStart(Chip()), step, fault);
    QCOMPARE(start(), code);
    verifyLineFollowedScript();
    QVERIFY(!engineState().sessionOpen);
}

void EngineSessionTest::portAndRateFailuresGive102()
{
    rig->line.openSucceeds = false;
    QCOMPARE(start(), int(EnginePortFailure));
    QVERIFY(rig->line.writes.isEmpty());

    // The chip agreed to the rate, but the host's side cannot follow.
    rig->line.openSucceeds = true;
    rig->line.setBaudRateSucceeds = false;
    expectExchanges(rig->line, sessionStart(Chip()).mid(0, Rate + 1));
    QCOMPARE(start(), int(EnginePortFailure));
    verifyLineFollowedScript();

    // A rate without a divisor is not offered to the chip at all. The clock is known from
    // the attempt above, so the identification words are not asked for.
    Chip known;
    known.asksIdentification = false;
    const int rateStep = Rate - 2;
    for (quint32 rate : {0u, 50000000u, 0x80000000u}) {
        rig->line.setBaudRateSucceeds = true;
        rig->line.writes.clear();
        expectExchanges(rig->line, sessionStart(known).mid(0, rateStep));
        QCOMPARE(start(rate), int(EnginePortFailure));
        verifyLineFollowedScript();
        QCOMPARE(rig->line.writes.size(), rateStep * 2);
    }
}

void EngineSessionTest::secondStartReturns100WithoutTouchingThePort()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), int(EngineOk));
    const int writes = rig->line.writes.size();
    QCOMPARE(start(), int(EngineSessionAlreadyOpen));
    QCOMPARE(rig->line.openCalls, 1);
    QCOMPARE(rig->line.writes.size(), writes);
    QVERIFY(engineState().sessionOpen);
}

void EngineSessionTest::endWithoutSessionReturns101WithoutTouchingThePort()
{
    QVERIFY(serialOpen("scripted", 38400));
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineNoSession));
    QCOMPARE(rig->line.closeCalls, 0);
    QVERIFY(rig->line.writes.isEmpty());
}

void EngineSessionTest::endClosesThePortEvenWhenTheBurnerIsSilent()
{
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), int(EngineOk));
    rig->line.expect(framed(bytes({0x22})), kAckByte);
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineOk));
    verifyLineFollowedScript();
    QCOMPARE(rig->line.closeCalls, 1);
    QVERIFY(!engineState().sessionOpen);
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineNoSession));
}

void EngineSessionTest::failedStartLeavesThePortOpenAndAllowsANewStart()
{
    expectFaultAt(rig->line, sessionStart(Chip()), Kind, Fault::NoReply);
    QCOMPARE(start(), int(EngineExchangeFailed));
    QVERIFY(rig->line.isOpen());
    QVERIFY(!engineState().sessionOpen);

    // The next start boots again from the stub; the clock is still to be derived.
    expectExchanges(rig->line, sessionStart(Chip()));
    QCOMPARE(start(), int(EngineOk));
    verifyLineFollowedScript();
}

QTEST_GUILESS_MAIN(EngineSessionTest)
#include "tst_enginesession.moc"
