#include "commandresultcompare.h"

#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "flashengine/flashengine.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

// The engine against the in-process receiver model: a whole session as the loader runs it.
namespace {
constexpr quint32 kTargetRate = 230400;
constexpr quint32 kDatabaseArea = 3;
constexpr quint32 kPieceSize = 1024;
constexpr int kChunkPauseMs = 30;   // the loader's pause between two pieces

QByteArray imageOf(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 13) ^ (i >> 8));
    return image;
}

const unsigned char *raw(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

ReceiverConfig inBootLoader(int kind, int variant, quint16 wordA, quint16 wordB)
{
    ReceiverConfig config;
    config.startInBootLoader = true;
    config.chipKind = quint8(kind);
    config.chipVariant = quint8(variant);
    config.identificationWordA = wordA;
    config.identificationWordB = wordB;
    return config;
}

// A flash engine on its own link to the receiver, waiting in the receiver's virtual time.
struct EngineOnReceiver
{
    explicit EngineOnReceiver(VirtualReceiver &receiver)
        : link(receiver.serialBackend(), receiver.waitFunction())
    {
    }

    SerialLink link;
    FlashEngine engine{link};
};

// The loader's way with the database area: open it, erase the sector sets the image covers,
// program it piece by piece, pausing between the pieces, and compare the chip's CRC with the
// host's. True only when every step was answered with success and the CRCs agree; the area is
// closed and the session ended either way.
bool loadDatabase(EngineOnReceiver &rig, const QByteArray &image)
{
    FlashEngine &engine = rig.engine;
    if (engine.startSession(VirtualReceiver::kPortName, kTargetRate) != EngineError::None)
        return false;
    FlashAreaInfo info;
    bool loaded = engine.openArea(kDatabaseArea, 0, &info).ok();
    for (quint32 index = 0, erasedUpTo = 0; loaded && erasedUpTo < quint32(image.size()); ++index) {
        FlashRegion set;
        loaded = engine.sectorSetInfo(index, &set).ok() && engine.eraseSectorSet(set).ok();
        erasedUpTo = set.start + set.length;
    }
    quint16 hostCrc = 0xFFFF;
    for (quint32 offset = 0; loaded && offset < quint32(image.size()); offset += kPieceSize) {
        const quint32 length = qMin(kPieceSize, quint32(image.size()) - offset);
        if (offset > 0)
            rig.link.wait(kChunkPauseMs);
        loaded = engine.program(offset, raw(image) + offset, length).ok();
        hostCrc = crc16Update(raw(image) + offset, length, hostCrc);
    }
    quint16 chipCrc = 0;
    loaded = loaded && engine.computeCrc(0, quint32(image.size()), 0xFFFF, &chipCrc).ok()
             && chipCrc == hostCrc;
    engine.closeArea();
    engine.endSession();
    return loaded;
}

ReceiverConfig withFault(ReceiverFault fault, int opcode, int occurrence = 1, int times = 1)
{
    ReceiverConfig config = inBootLoader(0x51, 1, 0x3000, 0x0017);
    config.faults.append({fault, opcode, occurrence, 1, times});
    return config;
}

ReceiverConfig noisy(double rate, quint64 seed)
{
    ReceiverConfig config = inBootLoader(0x51, 1, 0x3000, 0x0017);
    config.replyCorruptionRate = rate;
    config.corruptionSeed = seed;
    return config;
}
}   // namespace

Q_DECLARE_METATYPE(ReceiverConfig)
Q_DECLARE_METATYPE(EngineError)

class EngineVirtualReceiverTest : public QObject
{
    Q_OBJECT

private slots:
    void programsAndVerifiesTheDatabaseArea_data();
    void programsAndVerifiesTheDatabaseArea();
    void faultsOfTheReceiverGiveTheirCodes_data();
    void faultsOfTheReceiverGiveTheirCodes();
    void faultOnceIsOvercome_data();
    void faultOnceIsOvercome();
    void failingStatusIsNotAskedAgain();
    void openReplyTooLongToHold_data();
    void openReplyTooLongToHold();
    void programRefusedThreeTimesFails();
    void vanishedPortEndsTheRunAtOnce();
    void noisyLineStillLoadsTheImage_data();
    void noisyLineStillLoadsTheImage();
    void noisyLineNeverClaimsAWrongFlash_data();
    void noisyLineNeverClaimsAWrongFlash();
};

void EngineVirtualReceiverTest::programsAndVerifiesTheDatabaseArea_data()
{
    QTest::addColumn<ReceiverConfig>("config");
    QTest::addColumn<int>("imageSize");
    QTest::newRow("variant 1, 26 MHz") << inBootLoader(0x51, 1, 0x3000, 0x0017) << 5000;
    QTest::newRow("variant 0, 26 MHz") << inBootLoader(0x51, 0, 0x3000, 0x001F) << 5000;
    QTest::newRow("variant 0, clock from word A") << inBootLoader(0x51, 0, 0x1000, 0) << 1024;
    QTest::newRow("kind 35") << inBootLoader(35, 1, 0x3000, 0x0017) << 70000;
    ReceiverConfig sectorList = inBootLoader(0x51, 1, 0x3000, 0x0017);
    sectorList.openReplyRegions = 32;
    QTest::newRow("open reply lists 32 regions") << sectorList << 5000;
}

void EngineVirtualReceiverTest::programsAndVerifiesTheDatabaseArea()
{
    QFETCH(ReceiverConfig, config);
    QFETCH(int, imageSize);
    VirtualReceiver receiver(config);
    EngineOnReceiver rig(receiver);
    FlashEngine &engine = rig.engine;
    const QByteArray image = imageOf(imageSize);

    QCOMPARE(engine.startSession(VirtualReceiver::kPortName, kTargetRate), EngineError::None);
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::Burner);
    QCOMPARE(receiver.model().receiverBaudRate(), qint32(kTargetRate));

    FlashAreaInfo info;
    QCOMPARE(engine.openArea(kDatabaseArea, 0, &info), answered(0));
    QCOMPARE(info.flashLimit, config.flashLimit);
    QCOMPARE(info.regions.size(), config.openReplyRegions);
    QCOMPARE(info.regions.last().start + info.regions.last().length, config.areaSize);

    // The area holds an older database: erase the sector sets the image will cover.
    QCOMPARE(engine.checkBlank(0, quint32(imageSize)), answered(12));
    quint32 erasedUpTo = 0;
    for (quint32 index = 0; erasedUpTo < quint32(imageSize); ++index) {
        FlashRegion set;
        QCOMPARE(engine.sectorSetInfo(index, &set), answered(0));
        QCOMPARE(set.start, erasedUpTo);
        QCOMPARE(engine.eraseSectorSet(set), answered(0));
        erasedUpTo = set.start + set.length;
    }
    QCOMPARE(engine.checkBlank(0, quint32(imageSize)), answered(0));

    quint16 runningCrc = 0xFFFF;
    for (quint32 offset = 0; offset < quint32(imageSize); offset += kPieceSize) {
        const quint32 length = qMin(kPieceSize, quint32(imageSize) - offset);
        QCOMPARE(engine.program(offset, raw(image) + offset, length), answered(0));
        runningCrc = crc16Update(raw(image) + offset, length, runningCrc);
    }
    quint16 flashCrc = 0;
    QCOMPARE(engine.computeCrc(0, quint32(imageSize), 0xFFFF, &flashCrc), answered(0));
    QCOMPARE(flashCrc, runningCrc);
    QCOMPARE(engine.closeArea(), answered(0));
    QCOMPARE(engine.endSession(), EngineError::None);
    QCOMPARE(receiver.model().flashArea(int(kDatabaseArea)).left(imageSize), image);
}

void EngineVirtualReceiverTest::faultsOfTheReceiverGiveTheirCodes_data()
{
    QTest::addColumn<ReceiverConfig>("config");
    QTest::addColumn<EngineError>("error");
    // Each fault hits every attempt of its step.
    const int every = kExchangeAttempts;
    QTest::newRow("boot packet NAK")
        << withFault(ReceiverFault::Nak, EngineOpcode::BootPacket, 1, every)
        << EngineError::BootStubRejected;
    QTest::newRow("kind: no reply")
        << withFault(ReceiverFault::NoReply, EngineOpcode::KindRequest, 1, every)
        << EngineError::ExchangeFailed;
    QTest::newRow("variant: extra byte")
        << withFault(ReceiverFault::ExtraReplyByte, EngineOpcode::VariantRequest, 1, every)
        << EngineError::ExchangeFailed;
    QTest::newRow("clock: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::ClockConfiguration, 1, every)
        << EngineError::ExchangeFailed;
    // The chip took the rate change and moved on: it is not asked again, so once is enough;
    // the port is fine, the chip's answer failed.
    QTest::newRow("rate: missing byte")
        << withFault(ReceiverFault::MissingReplyByte, EngineOpcode::RateChange)
        << EngineError::RateChangeFailed;
    // A whole reply of another form to a piece the stub took: it is not sent again.
    QTest::newRow("burner piece 4: missing byte")
        << withFault(ReceiverFault::MissingReplyByte, EngineOpcode::BurnerPiece, 4)
        << EngineError::BurnerFailed;
    QTest::newRow("third burner piece: no answer")
        << withFault(ReceiverFault::NoAck, EngineOpcode::BurnerPiece, 3, every)
        << EngineError::BurnerFailed;
    QTest::newRow("variant 0 without a clock")
        << inBootLoader(0x51, 0, 0x3000, 0x0007) << EngineError::ClockUnknown;
    QTest::newRow("variant 2 without a clock")
        << inBootLoader(0x51, 2, 0x3000, 0x001F) << EngineError::ExchangeFailed;
}

void EngineVirtualReceiverTest::faultsOfTheReceiverGiveTheirCodes()
{
    QFETCH(ReceiverConfig, config);
    QFETCH(EngineError, error);
    VirtualReceiver receiver(config);
    EngineOnReceiver rig(receiver);
    QCOMPARE(rig.engine.startSession(VirtualReceiver::kPortName, kTargetRate), error);
    QVERIFY(!rig.engine.isSessionOpen());
}

// One fault anywhere in a load, and the load still ends with the image in flash. A request
// that may have changed the chip's state is not simply sent again: a piece the stub
// acknowledged is in, a program request is read back by its CRC, a damaged open is closed and
// opened again.
void EngineVirtualReceiverTest::faultOnceIsOvercome_data()
{
    QTest::addColumn<ReceiverConfig>("config");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>(
        "sentAgain");   // requests of that opcode beyond a clean load's, and retries
    QTest::newRow("boot packet NAK") << withFault(ReceiverFault::Nak, EngineOpcode::BootPacket)
                                     << int(EngineOpcode::BootPacket) << 1;
    QTest::newRow("kind: no answer") << withFault(ReceiverFault::NoAck, EngineOpcode::KindRequest)
                                     << int(EngineOpcode::KindRequest) << 1;
    QTest::newRow("clock: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::ClockConfiguration)
        << int(EngineOpcode::ClockConfiguration) << 1;
    QTest::newRow("rate change NAK") << withFault(ReceiverFault::Nak, EngineOpcode::RateChange)
                                     << int(EngineOpcode::RateChange) << 1;
    QTest::newRow("burner piece 4: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::BurnerPiece, 4)
        << int(EngineOpcode::BurnerPiece) << 0;
    QTest::newRow("burner piece 7: no reply")
        << withFault(ReceiverFault::NoReply, EngineOpcode::BurnerPiece, 7)
        << int(EngineOpcode::BurnerPiece) << 0;
    QTest::newRow("open: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::OpenArea)
        << int(EngineOpcode::OpenArea) << 1;
    QTest::newRow("confirmation: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::OpenConfirmation)
        << int(EngineOpcode::OpenConfirmation) << 1;
    QTest::newRow("erase: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::EraseSectorSet)
        << int(EngineOpcode::EraseSectorSet) << 1;
    QTest::newRow("program 2: NAK") << withFault(ReceiverFault::Nak, EngineOpcode::Program, 2)
                                    << int(EngineOpcode::Program) << 1;
    QTest::newRow("program 3: no reply")
        << withFault(ReceiverFault::NoReply, EngineOpcode::Program, 3) << int(EngineOpcode::Program)
        << 0;
    QTest::newRow("program 5: extra byte")
        << withFault(ReceiverFault::ExtraReplyByte, EngineOpcode::Program, 5)
        << int(EngineOpcode::Program) << 0;
    QTest::newRow("program 2: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::Program, 2)
        << int(EngineOpcode::Program) << 0;
    QTest::newRow("CRC: no reply") << withFault(ReceiverFault::NoReply, EngineOpcode::ComputeCrc)
                                   << int(EngineOpcode::ComputeCrc) << 1;
    QTest::newRow("CRC: bad check byte")
        << withFault(ReceiverFault::BadCheckByte, EngineOpcode::ComputeCrc)
        << int(EngineOpcode::ComputeCrc) << 1;
}

void EngineVirtualReceiverTest::faultOnceIsOvercome()
{
    QFETCH(ReceiverConfig, config);
    QFETCH(int, opcode);
    QFETCH(int, sentAgain);
    const QByteArray image = imageOf(9000);
    VirtualReceiver clean(inBootLoader(0x51, 1, 0x3000, 0x0017));
    EngineOnReceiver cleanRig(clean);
    QVERIFY(loadDatabase(cleanRig, image));
    QCOMPARE(cleanRig.engine.retries(), 0);

    VirtualReceiver receiver(config);
    EngineOnReceiver rig(receiver);
    QVERIFY(loadDatabase(rig, image));
    QCOMPARE(receiver.model().flashArea(int(kDatabaseArea)).left(image.size()), image);
    QCOMPARE(rig.engine.retries(), sentAgain);
    QCOMPARE(receiver.model().requestCount(opcode), clean.model().requestCount(opcode) + sentAgain);
    QCOMPARE(receiver.model().programsOverUnerasedCells(), 0);
    QVERIFY2(receiver.model().protocolBreaches().isEmpty(),
             qPrintable(receiver.model().protocolBreaches().join('\n')));
}

void EngineVirtualReceiverTest::openReplyTooLongToHold_data()
{
    QTest::addColumn<int>("regions");
    QTest::addColumn<int>("oversized");   // the open reply's length when it cannot be held
    // The reply holds 44 bytes beside its regions of 8 bytes each; a reply holds 1287.
    QTest::newRow("155 regions: 1284 bytes") << 155 << 0;
    QTest::newRow("156 regions: 1292 bytes") << 156 << 1292;
    QTest::newRow("255 regions: 2084 bytes") << 255 << 2084;
}

// An open reply too long to hold, the same twice in a row, is no damage of the line: the open
// fails at once, after one close and one open again, and tells the reply's length.
void EngineVirtualReceiverTest::openReplyTooLongToHold()
{
    QFETCH(int, regions);
    QFETCH(int, oversized);
    ReceiverConfig config = inBootLoader(0x51, 1, 0x3000, 0x0017);
    config.openReplyRegions = regions;
    VirtualReceiver receiver(config);
    EngineOnReceiver rig(receiver);
    QCOMPARE(rig.engine.startSession(VirtualReceiver::kPortName, kTargetRate), EngineError::None);
    FlashAreaInfo info;
    const CommandResult opened = rig.engine.openArea(kDatabaseArea, 0, &info);
    QCOMPARE(rig.engine.oversizedAreaDescription(), oversized);
    if (oversized == 0) {
        QCOMPARE(opened, answered(0));
        QCOMPARE(info.regions.size(), regions);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::OpenArea), 1);
        return;
    }
    QVERIFY(!opened.answered);
    QVERIFY(!rig.engine.replyDamagedOnLine());
    QCOMPARE(receiver.model().requestCount(EngineOpcode::OpenArea), 2);
    QCOMPARE(receiver.model().requestCount(EngineOpcode::CloseArea), 1);
    QCOMPARE(rig.engine.retries(), 0);
    QCOMPARE(rig.engine.endSession(), EngineError::None);
}

// A whole reply that reports a failure ends the step at once.
void EngineVirtualReceiverTest::failingStatusIsNotAskedAgain()
{
    VirtualReceiver receiver(withFault(ReceiverFault::NonZeroStatus, EngineOpcode::Program, 2));
    EngineOnReceiver rig(receiver);
    QVERIFY(!loadDatabase(rig, imageOf(9000)));
    QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 2);
    QCOMPARE(rig.engine.retries(), 0);
}

void EngineVirtualReceiverTest::programRefusedThreeTimesFails()
{
    VirtualReceiver receiver(
        withFault(ReceiverFault::Nak, EngineOpcode::Program, 2, kExchangeAttempts));
    EngineOnReceiver rig(receiver);
    QVERIFY(!loadDatabase(rig, imageOf(9000)));
    // The first piece, then the second three times; the third is never sent.
    QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 1 + kExchangeAttempts);
    QCOMPARE(rig.engine.retries(), kExchangeAttempts - 1);
}

void EngineVirtualReceiverTest::vanishedPortEndsTheRunAtOnce()
{
    VirtualReceiver receiver(withFault(ReceiverFault::PortVanishes, EngineOpcode::Program, 2));
    EngineOnReceiver rig(receiver);
    QVERIFY(!loadDatabase(rig, imageOf(9000)));
    QVERIFY(rig.link.wasDisconnected());
    QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 2);
    QCOMPARE(rig.engine.retries(), 0);
    QVERIFY(!rig.engine.isSessionOpen());
    QVERIFY(!rig.link.isOpen());
}

// Replies damaged at random on their way: every damaged exchange is tried again or read back,
// and the load ends with the image in flash. The seeds are fixed, so the same bytes are hit each
// run.
void EngineVirtualReceiverTest::noisyLineStillLoadsTheImage_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("0.1 %, seed 1") << 0.001 << quint64(1);
    QTest::newRow("0.1 %, seed 2") << 0.001 << quint64(2);
    QTest::newRow("0.5 %, seed 3") << 0.005 << quint64(3);
    QTest::newRow("1 %, seed 4") << 0.01 << quint64(4);
}

void EngineVirtualReceiverTest::noisyLineStillLoadsTheImage()
{
    QFETCH(double, rate);
    QFETCH(quint64, seed);
    VirtualReceiver receiver(noisy(rate, seed));
    EngineOnReceiver rig(receiver);
    const QByteArray image = imageOf(120000);
    QVERIFY(loadDatabase(rig, image));
    QCOMPARE(receiver.model().flashArea(int(kDatabaseArea)).left(image.size()), image);
    QVERIFY(receiver.model().corruptedByteCount() > 0);
    // However the damage was mended (asked again, read back, or a piece known taken by its
    // ACK), no cell was programmed twice.
    QCOMPARE(receiver.model().programsOverUnerasedCells(), 0);
}

// However bad the line, a load that reports success has the image in flash.
void EngineVirtualReceiverTest::noisyLineNeverClaimsAWrongFlash_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<quint64>("seed");
    for (quint64 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("5 %%, seed %llu", seed) << 0.05 << seed;
        QTest::addRow("20 %%, seed %llu", seed) << 0.2 << seed;
    }
}

void EngineVirtualReceiverTest::noisyLineNeverClaimsAWrongFlash()
{
    QFETCH(double, rate);
    QFETCH(quint64, seed);
    VirtualReceiver receiver(noisy(rate, seed));
    EngineOnReceiver rig(receiver);
    const QByteArray image = imageOf(20000);
    if (loadDatabase(rig, image))
        QCOMPARE(receiver.model().flashArea(int(kDatabaseArea)).left(image.size()), image);
    QVERIFY(receiver.model().corruptedByteCount() > 0);
}

QTEST_GUILESS_MAIN(EngineVirtualReceiverTest)
#include "tst_enginevirtualreceiver.moc"
