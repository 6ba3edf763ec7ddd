#include "enginewire.h"

#include "device/serialport.h"
#include "flashengine/enginetransport.h"
#include "flashengine/flashengine.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The burner's reply to opcode 6, field by field.
struct OpenReply
{
    quint8 opcode = 0x07;
    quint32 status = 0;
    quint32 value = 0x00000100;
    QByteArray text1 = "SST39VF3201";
    QByteArray text2 = "TRK AREA 3";
    quint16 word1 = 0x00BF;
    quint16 word2 = 0x235B;
    quint32 flashLimit = 0x00200000;
    QList<EngineEPRegion> regions = {{0x00000000, 0x00100000}, {0x00100000, 0x00100000}};
    quint8 deviceByte = 0x42;
    quint16 word3 = 0xBEEF;

    QByteArray body() const
    {
        QByteArray reply = bytes({opcode}) + be32(status) + be32(value) + be32(0xDEADBEEF) + text1
                           + bytes({0}) + text2 + bytes({0}) + be16(word1) + be16(word2)
                           + be32(flashLimit) + bytes({int(regions.size())});
        for (const EngineEPRegion &region : regions)
            reply += be32(region.start) + be32(region.length);
        return reply + bytes({deviceByte}) + be16(word3);
    }
};

const QByteArray kOpenRequest = bytes({0x06}) + be32(3) + be32(0) + be32(0) + be32(0);

constexpr int kTextCapacity = 64;
constexpr int kRegionCapacity = 10;

// Caller storage as the loader provides it, filled with a marker to see what was written.
struct DeviceInfoStorage
{
    char text1[kTextCapacity];
    char text2[kTextCapacity];
    EngineEPRegion regions[kRegionCapacity];
    EngineEPDeviceInfo info;

    DeviceInfoStorage()
    {
        std::fill(std::begin(text1), std::end(text1), '#');
        std::fill(std::begin(text2), std::end(text2), '#');
        std::fill(std::begin(regions), std::end(regions), EngineEPRegion{0xAAAAAAAA, 0xAAAAAAAA});
        info.deviceText1 = text1;
        info.deviceText1Capacity = kTextCapacity;
        info.deviceText2 = text2;
        info.deviceText2Capacity = kTextCapacity;
        info.regions = regions;
        info.regionCapacity = kRegionCapacity;
    }
};

QByteArray statusReply(quint8 opcode, quint32 status)
{
    return bytes({opcode}) + be32(status);
}

using Command = std::function<int()>;
} // namespace

Q_DECLARE_METATYPE(OpenReply)
Q_DECLARE_METATYPE(Command)

class FlashCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openReadsTheReplyAndSendsTheFollowUp();
    void openReplyShapes_data();
    void openReplyShapes();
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
    void programReplyWithBadCheckByteIsRefused();
    void malformedReplyLeavesTheLastStatus();

private:
    void verifyLineFollowedScript();
    std::unique_ptr<EngineRig> rig;
};

void FlashCommandsTest::init()
{
    rig = std::make_unique<EngineRig>();
    QVERIFY(serialOpen("scripted", 230400));
}

void FlashCommandsTest::cleanup()
{
    rig.reset();
}

void FlashCommandsTest::verifyLineFollowedScript()
{
    QVERIFY2(rig->line.mismatches.isEmpty(), qPrintable(rig->line.mismatches.join('\n')));
    QVERIFY(rig->line.scriptDone());
}

void FlashCommandsTest::openReadsTheReplyAndSendsTheFollowUp()
{
    const OpenReply reply;
    expectExchange(rig->line, {kOpenRequest, reply.body()});
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)});
    DeviceInfoStorage storage;
    quint32 value = 0;
    QCOMPARE(EngineEPOpen(3, 0, &value, &storage.info), 0);
    verifyLineFollowedScript();

    const EngineEPDeviceInfo &info = storage.info;
    QCOMPARE(value, 0x100u);
    QCOMPARE(QByteArray(info.deviceText1), QByteArray("SST39VF3201"));
    QCOMPARE(QByteArray(info.deviceText2), QByteArray("TRK AREA 3"));
    QCOMPARE(info.deviceWord1, quint16(0x00BF));
    QCOMPARE(info.deviceWord2, quint16(0x235B));
    QCOMPARE(info.flashLimit, 0x00200000u);
    QCOMPARE(int(info.regionCount), 2);
    QCOMPARE(storage.regions[0].start, 0u);
    QCOMPARE(storage.regions[0].length, 0x100000u);
    QCOMPARE(storage.regions[1].start, 0x100000u);
    QCOMPARE(storage.regions[1].length, 0x100000u);
    QCOMPARE(storage.regions[2].start, 0xAAAAAAAAu);   // nothing written past the entries
    QCOMPARE(int(info.deviceByte), 0x42);
    QCOMPARE(info.deviceWord3, quint16(0xBEEF));
}

void FlashCommandsTest::openReplyShapes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");   // 0: accepted and the follow-up is sent

    const OpenReply good;
    OpenReply noRegions;
    noRegions.regions.clear();
    QTest::newRow("regionCount 0") << noRegions.body() << 0;
    QTest::newRow("one byte after word 3") << good.body() + bytes({0}) << int(EngineExchangeFailed);
    QTest::newRow("one byte short") << good.body().chopped(1) << int(EngineExchangeFailed);
    OpenReply wrongOpcode;
    wrongOpcode.opcode = 0x09;
    QTest::newRow("wrong opcode") << wrongOpcode.body() << int(EngineExchangeFailed);

    OpenReply longestText;
    longestText.text1 = QByteArray(kTextCapacity - 1, 'T');
    QTest::newRow("text 1 fills the storage") << longestText.body() << 0;
    OpenReply text1TooLong;
    text1TooLong.text1 = QByteArray(kTextCapacity, 'T');
    QTest::newRow("text 1 one byte too long") << text1TooLong.body() << int(EngineExchangeFailed);
    OpenReply text2TooLong;
    text2TooLong.text2 = QByteArray(kTextCapacity, 'T');
    QTest::newRow("text 2 one byte too long") << text2TooLong.body() << int(EngineExchangeFailed);
    OpenReply emptyTexts;
    emptyTexts.text1.clear();
    emptyTexts.text2.clear();
    QTest::newRow("empty texts") << emptyTexts.body() << 0;
    // The reply ends inside the first text: its zero byte is missing.
    QTest::newRow("text without its zero") << good.body().left(1 + 12 + 5) << int(EngineExchangeFailed);

    OpenReply fullRegions;
    fullRegions.regions = QList<EngineEPRegion>(kRegionCapacity, EngineEPRegion{1, 2});
    QTest::newRow("regions fill the storage") << fullRegions.body() << 0;
    OpenReply tooManyRegions;
    tooManyRegions.regions = QList<EngineEPRegion>(kRegionCapacity + 1, EngineEPRegion{1, 2});
    QTest::newRow("one region too many") << tooManyRegions.body() << int(EngineExchangeFailed);
    // regionCount says 2, but only one entry follows before the last three bytes.
    QByteArray missingEntry = good.body();
    missingEntry.remove(missingEntry.size() - 3 - 8, 8);
    QTest::newRow("an entry missing") << missingEntry << int(EngineExchangeFailed);

    OpenReply refused;
    refused.status = 5;
    QTest::newRow("status 5: no follow-up") << refused.body() << 5;
}

void FlashCommandsTest::openReplyShapes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    expectExchange(rig->line, {kOpenRequest, reply});
    if (code == 0)
        expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), statusReply(0x1B, 0)});
    DeviceInfoStorage storage;
    quint32 value = 0;
    QCOMPARE(EngineEPOpen(3, 0, &value, &storage.info), code);
    verifyLineFollowedScript();
    if (code == EngineExchangeFailed) {
        // A refused reply leaves the caller's storage as it was.
        QCOMPARE(storage.text1[0], '#');
        QCOMPARE(storage.text2[0], '#');
        QCOMPARE(storage.regions[0].start, 0xAAAAAAAAu);
        QCOMPARE(storage.info.flashLimit, 0u);
    }
}

void FlashCommandsTest::openFollowUpValueWraps()
{
    OpenReply reply;
    reply.value = 0x08000001;
    expectExchange(rig->line, {bytes({0x06}) + be32(0) + be32(0) + be32(0) + be32(0), reply.body()});
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x20), statusReply(0x1B, 0)});
    DeviceInfoStorage storage;
    quint32 value = 0;
    QCOMPARE(EngineEPOpen(0, 0, &value, &storage.info), 0);
    verifyLineFollowedScript();
    QCOMPARE(value, 0x08000001u);
}

void FlashCommandsTest::openFollowUpDecides_data()
{
    QTest::addColumn<QByteArray>("followUpReply");
    QTest::addColumn<int>("code");
    QTest::newRow("status 9") << statusReply(0x1B, 9) << 9;
    QTest::newRow("one byte too many") << statusReply(0x1B, 0) + bytes({0}) << int(EngineExchangeFailed);
    QTest::newRow("wrong opcode") << statusReply(0x07, 0) << int(EngineExchangeFailed);
}

void FlashCommandsTest::openFollowUpDecides()
{
    QFETCH(QByteArray, followUpReply);
    QFETCH(int, code);
    expectExchange(rig->line, {kOpenRequest, OpenReply().body()});
    expectExchange(rig->line, {bytes({0x1A}) + be32(0x2000), followUpReply});
    DeviceInfoStorage storage;
    quint32 value = 0;
    QCOMPARE(EngineEPOpen(3, 0, &value, &storage.info), code);
    verifyLineFollowedScript();
}

void FlashCommandsTest::commandsOnTheLine_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    const Command checkBlank = [] { return EngineEPCheckBlank(0, 120386); };
    const QByteArray checkBlankRequest = bytes({0x18}) + be32(0) + be32(120386);
    QTest::newRow("check blank: blank") << checkBlank << checkBlankRequest << statusReply(0x19, 0) << 0;
    QTest::newRow("check blank: not blank") << checkBlank << checkBlankRequest << statusReply(0x19, 12) << 12;
    QTest::newRow("check blank: failure") << checkBlank << checkBlankRequest << statusReply(0x19, 3) << 3;

    const Command erase = [] { return EraseSectorSet(0x10000, 0x10000); };
    const QByteArray eraseRequest = bytes({0x0C}) + be32(0x10000) + be32(0x10000);
    QTest::newRow("erase") << erase << eraseRequest << statusReply(0x0D, 0) << 0;
    QTest::newRow("erase: status 4") << erase << eraseRequest << statusReply(0x0D, 4) << 4;

    const Command close = [] { return EngineEPClose(); };
    QTest::newRow("close") << close << bytes({0x0E}) << statusReply(0x0F, 0) << 0;

    const Command sectorSet = [] {
        quint32 start = 0, length = 0;
        return GetSectorSetInfo(7, &start, &length);
    };
    QTest::newRow("sector set info") << sectorSet << bytes({0x14}) + be32(7)
                                     << statusReply(0x15, 0) + be32(0x70000) + be32(0x10000) << 0;
    QTest::newRow("sector set info: status 2") << sectorSet << bytes({0x14}) + be32(7)
                                               << statusReply(0x15, 2) + be32(0) + be32(0) << 2;

    const Command crc = [] {
        quint16 crc = 0;
        return EngineEPComputeCrc(0, 120386, 0xFFFF, &crc);
    };
    QTest::newRow("compute CRC") << crc << bytes({0x1E}) + be32(0) + be32(120386) + be16(0xFFFF)
                                 << statusReply(0x1F, 0) + be16(0x4B37) << 0;
}

void FlashCommandsTest::commandsOnTheLine()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    expectExchange(rig->line, {request, reply});
    QCOMPARE(command(), code);
    verifyLineFollowedScript();
    QCOMPARE(int(engineState().lastStatus), code);
}

void FlashCommandsTest::repliesMustEndWithTheirFields_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    const struct { const char *name; Command command; QByteArray request; QByteArray reply; } commands[] = {
        {"check blank", [] { return EngineEPCheckBlank(0, 16); }, bytes({0x18}) + be32(0) + be32(16),
         statusReply(0x19, 0)},
        {"erase", [] { return EraseSectorSet(0, 16); }, bytes({0x0C}) + be32(0) + be32(16), statusReply(0x0D, 0)},
        {"close", [] { return EngineEPClose(); }, bytes({0x0E}), statusReply(0x0F, 0)},
        {"sector set info", [] { quint32 s, l; return GetSectorSetInfo(0, &s, &l); }, bytes({0x14}) + be32(0),
         statusReply(0x15, 0) + be32(0) + be32(0x10000)},
        {"compute CRC", [] { quint16 c; return EngineEPComputeCrc(0, 16, 0xFFFF, &c); },
         bytes({0x1E}) + be32(0) + be32(16) + be16(0xFFFF), statusReply(0x1F, 0) + be16(0x1234)},
        {"program", [] { const unsigned char data[2] = {1, 2}; return EngineEPProgram(0, data, 2); },
         bytes({0x08}) + be32(0) + be32(2) + bytes({1, 2}), statusReply(0x09, 0)},
    };
    for (const auto &c : commands) {
        QTest::addRow("%s: one byte too many", c.name) << c.command << c.request << c.reply + bytes({0});
        QTest::addRow("%s: one byte too few", c.name) << c.command << c.request << c.reply.chopped(1);
        QByteArray wrongOpcode = c.reply;
        wrongOpcode[0] = c.request.at(0);   // the request's own opcode echoed back
        QTest::addRow("%s: wrong opcode", c.name) << c.command << c.request << wrongOpcode;
    }
}

void FlashCommandsTest::repliesMustEndWithTheirFields()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    expectExchange(rig->line, {request, reply});
    QCOMPARE(command(), int(EngineExchangeFailed));
    verifyLineFollowedScript();
}

void FlashCommandsTest::outputsOfSectorSetInfoAndCrc()
{
    expectExchange(rig->line, {bytes({0x14}) + be32(3), statusReply(0x15, 0) + be32(0x30000) + be32(0x8000)});
    quint32 start = 0, length = 0;
    QCOMPARE(GetSectorSetInfo(3, &start, &length), 0);
    QCOMPARE(start, 0x30000u);
    QCOMPARE(length, 0x8000u);

    expectExchange(rig->line, {bytes({0x1E}) + be32(0x40) + be32(0x80) + be16(0), statusReply(0x1F, 0) + be16(0xBB3D)});
    quint16 crc = 0;
    QCOMPARE(EngineEPComputeCrc(0x40, 0x80, 0, &crc), 0);
    QCOMPARE(crc, quint16(0xBB3D));

    // A refused reply leaves the outputs alone.
    expectExchange(rig->line, {bytes({0x1E}) + be32(0) + be32(1) + be16(0), statusReply(0x1F, 0) + be16(0x1111) + bytes({0})});
    QCOMPARE(EngineEPComputeCrc(0, 1, 0, &crc), int(EngineExchangeFailed));
    QCOMPARE(crc, quint16(0xBB3D));
    verifyLineFollowedScript();
}

namespace {
QByteArray testData(int count)
{
    QByteArray data(count, '\0');
    for (int i = 0; i < count; ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    return data;
}

QByteArray programRequest(quint32 address, const QByteArray &piece)
{
    return bytes({0x08}) + be32(address) + be32(quint32(piece.size())) + piece;
}
} // namespace

void FlashCommandsTest::programSplitsIntoRequestsOf1024()
{
    const QByteArray data = testData(2500);
    expectExchange(rig->line, {programRequest(0x1000, data.mid(0, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(0x1400, data.mid(1024, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(0x1800, data.mid(2048, 452)), statusReply(0x09, 0)});
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(EngineEPProgram(0x1000, raw, 2500), 0);
    verifyLineFollowedScript();
    QCOMPARE(rig->line.writes.at(0).size(), 1036);   // the largest program request on the line
}

void FlashCommandsTest::programStopsAtTheFirstFailingPiece()
{
    const QByteArray data = testData(2500);
    expectExchange(rig->line, {programRequest(0, data.mid(0, 1024)), statusReply(0x09, 0)});
    expectExchange(rig->line, {programRequest(1024, data.mid(1024, 1024)), statusReply(0x09, 6)});
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(EngineEPProgram(0, raw, 2500), 6);
    verifyLineFollowedScript();
}

void FlashCommandsTest::programOfNothingSendsNothingAndReturnsTheLastStatus()
{
    expectExchange(rig->line, {bytes({0x18}) + be32(0) + be32(8), statusReply(0x19, 12)});
    QCOMPARE(EngineEPCheckBlank(0, 8), 12);
    const int writes = rig->line.writes.size();
    const unsigned char data[1] = {0};
    QCOMPARE(EngineEPProgram(0, data, 0), 12);
    QCOMPARE(rig->line.writes.size(), writes);
}

void FlashCommandsTest::programReplyWithBadCheckByteIsRefused()
{
    const QByteArray data = testData(16);
    rig->line.expect(framed(programRequest(0, data)), kAckByte + badlyFramed(statusReply(0x09, 0)));
    rig->line.expect(kNakByte);
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(EngineEPProgram(0, raw, 16), int(EngineExchangeFailed));
    verifyLineFollowedScript();
}

void FlashCommandsTest::malformedReplyLeavesTheLastStatus()
{
    expectExchange(rig->line, {bytes({0x0C}) + be32(0) + be32(1), statusReply(0x0D, 4)});
    QCOMPARE(EraseSectorSet(0, 1), 4);
    expectExchange(rig->line, {bytes({0x0C}) + be32(0) + be32(1), statusReply(0x0D, 9) + bytes({0})});
    QCOMPARE(EraseSectorSet(0, 1), int(EngineExchangeFailed));
    QCOMPARE(engineState().lastStatus, 4u);
    verifyLineFollowedScript();
}

QTEST_GUILESS_MAIN(FlashCommandsTest)
#include "tst_flashcommands.moc"
