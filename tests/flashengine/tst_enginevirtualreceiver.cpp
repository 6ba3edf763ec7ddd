#include "device/serialport.h"
#include "flashengine/enginetransport.h"
#include "flashengine/flashengine.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

// The engine against the in-process receiver model: a whole session as the loader runs it.
namespace {
constexpr quint32 kTargetRate = 230400;
constexpr quint32 kDatabaseArea = 3;
constexpr quint32 kPieceSize = 1024;
constexpr int kTextCapacity = 64;
constexpr int kRegionCapacity = 10;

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
} // namespace

Q_DECLARE_METATYPE(ReceiverConfig)

class EngineVirtualReceiverTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programsAndVerifiesTheDatabaseArea_data();
    void programsAndVerifiesTheDatabaseArea();
    void faultsOfTheReceiverGiveTheirCodes_data();
    void faultsOfTheReceiverGiveTheirCodes();
};

void EngineVirtualReceiverTest::init()
{
    engineState() = EngineState();
}

void EngineVirtualReceiverTest::cleanup()
{
    serialClose();
    engineState() = EngineState();
}

void EngineVirtualReceiverTest::programsAndVerifiesTheDatabaseArea_data()
{
    QTest::addColumn<ReceiverConfig>("config");
    QTest::addColumn<int>("imageSize");
    QTest::newRow("variant 1, 26 MHz") << inBootLoader(0x51, 1, 0x3000, 0x0017) << 5000;
    QTest::newRow("variant 0, 26 MHz") << inBootLoader(0x51, 0, 0x3000, 0x001F) << 5000;
    QTest::newRow("variant 0, clock from word A") << inBootLoader(0x51, 0, 0x1000, 0) << 1024;
    QTest::newRow("kind 35") << inBootLoader(35, 1, 0x3000, 0x0017) << 70000;
}

void EngineVirtualReceiverTest::programsAndVerifiesTheDatabaseArea()
{
    QFETCH(ReceiverConfig, config);
    QFETCH(int, imageSize);
    VirtualReceiver receiver(config);
    const QByteArray image = imageOf(imageSize);

    QCOMPARE(SiRFflashEngineEPStartSession(VirtualReceiver::kPortName, kTargetRate), int(EngineOk));
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::Burner);
    QCOMPARE(receiver.model().receiverBaudRate(), qint32(kTargetRate));

    char text1[kTextCapacity];
    char text2[kTextCapacity];
    EngineEPRegion regions[kRegionCapacity];
    EngineEPDeviceInfo info;
    info.deviceText1 = text1;
    info.deviceText1Capacity = kTextCapacity;
    info.deviceText2 = text2;
    info.deviceText2Capacity = kTextCapacity;
    info.regions = regions;
    info.regionCapacity = kRegionCapacity;
    quint32 value = 0;
    QCOMPARE(EngineEPOpen(kDatabaseArea, 0, &value, &info), 0);
    QCOMPARE(info.flashLimit, config.flashLimit);

    // The area holds an older database: erase the sector sets the image will cover.
    QCOMPARE(EngineEPCheckBlank(0, quint32(imageSize)), 12);
    quint32 erasedUpTo = 0;
    for (quint32 index = 0; erasedUpTo < quint32(imageSize); ++index) {
        quint32 start = 0;
        quint32 length = 0;
        QCOMPARE(GetSectorSetInfo(index, &start, &length), 0);
        QCOMPARE(start, erasedUpTo);
        QCOMPARE(EraseSectorSet(start, length), 0);
        erasedUpTo = start + length;
    }
    QCOMPARE(EngineEPCheckBlank(0, quint32(imageSize)), 0);

    quint16 runningCrc = 0xFFFF;
    for (quint32 offset = 0; offset < quint32(imageSize); offset += kPieceSize) {
        const quint32 length = qMin(kPieceSize, quint32(imageSize) - offset);
        QCOMPARE(EngineEPProgram(offset, raw(image) + offset, length), 0);
        crc16Update(raw(image) + offset, length, runningCrc, &runningCrc);
    }
    quint16 flashCrc = 0;
    QCOMPARE(EngineEPComputeCrc(0, quint32(imageSize), 0xFFFF, &flashCrc), 0);
    QCOMPARE(flashCrc, runningCrc);
    QCOMPARE(EngineEPClose(), 0);
    QCOMPARE(SiRFflashEngineEPEndSession(), int(EngineOk));
    QCOMPARE(receiver.model().flashArea(int(kDatabaseArea)).left(imageSize), image);
}

void EngineVirtualReceiverTest::faultsOfTheReceiverGiveTheirCodes_data()
{
    QTest::addColumn<ReceiverConfig>("config");
    QTest::addColumn<int>("code");
    const auto withFault = [](ReceiverFault fault, int opcode, int occurrence = 1) {
        ReceiverConfig config = inBootLoader(0x51, 1, 0x3000, 0x0017);
        config.faults.append({fault, opcode, occurrence, 1});
        return config;
    };
    QTest::newRow("boot packet NAK") << withFault(ReceiverFault::Nak, 0x24) << int(EngineBootStubRejected);
    QTest::newRow("kind: no reply") << withFault(ReceiverFault::NoReply, 0x2A) << int(EngineExchangeFailed);
    QTest::newRow("variant: extra byte") << withFault(ReceiverFault::ExtraReplyByte, 0x2C) << int(EngineExchangeFailed);
    QTest::newRow("clock: bad check byte") << withFault(ReceiverFault::BadCheckByte, 0x28) << int(EngineExchangeFailed);
    QTest::newRow("rate: missing byte") << withFault(ReceiverFault::MissingReplyByte, 0x00) << int(EnginePortFailure);
    QTest::newRow("third burner piece: no answer") << withFault(ReceiverFault::NoAck, 0x02, 3) << int(EngineBurnerFailed);
    QTest::newRow("variant 0 without a clock")
        << inBootLoader(0x51, 0, 0x3000, 0x0007) << int(EngineClockUnknown);
    QTest::newRow("variant 2 without a clock")
        << inBootLoader(0x51, 2, 0x3000, 0x001F) << int(EngineExchangeFailed);
}

void EngineVirtualReceiverTest::faultsOfTheReceiverGiveTheirCodes()
{
    QFETCH(ReceiverConfig, config);
    QFETCH(int, code);
    VirtualReceiver receiver(config);
    QCOMPARE(SiRFflashEngineEPStartSession(VirtualReceiver::kPortName, kTargetRate), code);
    QVERIFY(!engineState().sessionOpen);
}

QTEST_GUILESS_MAIN(EngineVirtualReceiverTest)
#include "tst_enginevirtualreceiver.moc"
