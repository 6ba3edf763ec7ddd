/*
 * Drives a CTrekDevice against a simulated receiver and checks its result codes, the requests that
 * reach the chip and the release of the port. A flash run starts with prepareFlash, which opens
 * port, session and flash area and erases what the image needs; writeFlashPiece follows for the
 * pieces, then verifyFlash or closeFlash ends it. A failed prepare, a failed chip write and
 * verifyFlash with either result also release everything, while a piece refused for its bounds
 * leaves the session open. The device gets only a port name, so a test that needs a receiver
 * constructs it before the device. Faults are injected by request opcode.
 */
#include "loadertestsupport.h"

#include "device/serialbackend.h"
#include "loader/ctrekdevice.h"
#include "loader/loaderresult.h"
#include "loader/portname.h"
#include "loader/sessionstartresult.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

namespace {
constexpr int kDatabaseArea = 3;
constexpr qint32 kFlashRate = 230400;
// Erasing works in whole sets of this many bytes, 65536, so an image of 65537 bytes costs two of
// them.
constexpr quint32 kSetSize = 0x10000;

// Engine request opcodes and SiRF message ids, as the receiver model counts them.
constexpr int kBootPacket = 0x24;
constexpr int kKindRequest = 42;
constexpr int kBurnerPiece = 2;
constexpr int kProgramRequest = 8;
constexpr int kEraseRequest = 12;
constexpr int kSectorSetRequest = 20;
constexpr int kBlankCheckRequest = 24;
constexpr int kCrcRequest = 30;

const QString kVirtualPort = QString::fromLatin1(VirtualReceiver::kPortName);

// prepareFlash talks to the boot loader. Starting there spares the tests the restart that
// sendFlashUpdateCommand or bootModeReset would make.
ReceiverConfig bootLoaderConfig()
{
    ReceiverConfig config;
    config.startInBootLoader = true;
    return config;
}

// Asks the shared backend and not the device, so a port left open shows even if the device's own
// flags say closed.
bool portIsOpen()
{
    return serialBackend()->isOpen();
}

// Programs image in pieces of at most pieceSize bytes from offset 0 upward.
int writeImage(CTrekDevice &device, const QByteArray &image, int pieceSize)
{
    // For 5000 bytes in pieces of 1024 the offsets run 0, 1024, 2048, 3072 and 4096, and the last
    // piece has 904 bytes. The first failure stops the loop and is returned, so later pieces are
    // not sent.
    for (int offset = 0; offset < image.size(); offset += pieceSize) {
        const int length = qMin(pieceSize, int(image.size()) - offset);
        const int result = device.writeFlashPiece(quint32(length), quint32(offset),
                                                  reinterpret_cast<const unsigned char *>(image.constData()) + offset);
        if (result != Success)
            return result;
    }
    return Success;
}
} // namespace

// Lets QTest::addColumn and QFETCH carry the enum as a test column.
Q_DECLARE_METATYPE(ReceiverFault)

class TestCTrekDevice : public QObject
{
    Q_OBJECT

private slots:
    void eraseLoop_data()
    {
        QTest::addColumn<bool>("blankFlash");
        QTest::addColumn<quint32>("flashLimit");
        QTest::addColumn<quint32>("size");
        QTest::addColumn<int>("setsFetched");
        QTest::addColumn<int>("setsErased");

        // A blank range needs no erasing, so not even the first sector set is asked for.
        QTest::newRow("blank range: nothing erased") << true << 0x200000u << 65537u << 0 << 0;
        // Set 0 covers bytes 0 to 65535 and set 1 the one byte left. Set 2 is fetched too, because
        // only its start shows that the image has ended, which makes three fetches for two erases.
        QTest::newRow("65537 bytes: sets 0 and 1") << false << 0x200000u << 65537u << 3 << 2;
        // The same rule at the edge: set 1 is fetched, found to start right at the image's end,
        // and left alone.
        QTest::newRow("exactly one set") << false << 0x200000u << kSetSize << 2 << 1;
        // Here the flash limit ends the loop, not the size. Set 1 ends at the limit of two sets,
        // so the third set is neither fetched nor erased although the image asks for it.
        QTest::newRow("set ending at the limit stops") << false << 2 * kSetSize << 3 * kSetSize << 2 << 2;
        QTest::newRow("empty image, blank check of nothing") << false << 0x200000u << 0u << 0 << 0;
    }

    void eraseLoop()
    {
        QFETCH(bool, blankFlash);
        QFETCH(quint32, flashLimit);
        QFETCH(quint32, size);
        QFETCH(int, setsFetched);
        QFETCH(int, setsErased);

        ReceiverConfig config = bootLoaderConfig();
        config.blankFlash = blankFlash;
        config.flashLimit = flashLimit;
        VirtualReceiver receiver(config);
        CTrekDevice device(nullptr);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, size), int(Success));
        QVERIFY(device.isFlashSessionOpen());
        QVERIFY(device.isFlashDeviceOpen());
        // The blank check is sent once in all rows, even for an empty image, and its answer
        // decides whether the erase loop runs.
        QCOMPARE(receiver.model().requestCount(kBlankCheckRequest), 1);
        QCOMPARE(receiver.model().requestCount(kSectorSetRequest), setsFetched);
        QCOMPARE(receiver.model().requestCount(kEraseRequest), setsErased);
        const QByteArray area = receiver.model().flashArea(kDatabaseArea);
        const int erasedBytes = qMin(int(setsErased * kSetSize), int(area.size()));
        // Erased flash reads 0xFF. For 65537 bytes the check covers both erased sets, 131072
        // bytes, and so the part of set 1 behind the image; in the blank row, where nothing is
        // erased, it covers the image's own size.
        QVERIFY(area.left(qMax(erasedBytes, int(size))).count(char(0xFF)) == qMax(erasedBytes, int(size)));

        QCOMPARE(device.closeFlash(), int(Success));
        QVERIFY(!device.isFlashSessionOpen());
        QVERIFY(!device.isFlashDeviceOpen());
        QVERIFY(!portIsOpen());
    }

    void pieceBounds_data()
    {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<quint32>("offset");
        QTest::addColumn<quint32>("length");
        QTest::addColumn<int>("result");

        // 1024 + 1024 equals the size, which is still allowed.
        QTest::newRow("ends at the size") << 2048u << 1024u << 1024u << int(Success);
        QTest::newRow("one byte past the size") << 2047u << 1024u << 1024u << int(DeviceEraseFail);
        // In 32 bits 0xFFFFFC00 + 0x800 wraps to 0x400, which is below 4096 and would pass a plain
        // comparison. The piece must be refused all the same.
        QTest::newRow("sum wraps past 32 bits") << 4096u << 0xFFFFFC00u << 0x800u << int(DeviceEraseFail);
        // The bounds are checked with the length the caller gave. Cut to 1024 bytes the piece
        // would fit into 1100, but 1500 does not.
        QTest::newRow("past the size only before the cut") << 1100u << 0u << 1500u << int(DeviceEraseFail);
    }

    void pieceBounds()
    {
        QFETCH(quint32, size);
        QFETCH(quint32, offset);
        QFETCH(quint32, length);
        QFETCH(int, result);

        VirtualReceiver receiver(bootLoaderConfig());
        CTrekDevice device(nullptr);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, size), int(Success));
        // Taken after prepareFlash, so that its erasing does not count as a change made by the
        // refused piece.
        const QByteArray before = receiver.model().flashArea(kDatabaseArea);
        const QByteArray data = patternBytes(int(length));
        QCOMPARE(device.writeFlashPiece(length, offset, reinterpret_cast<const unsigned char *>(data.constData())),
                 result);
        if (result == Success) {
            QCOMPARE(receiver.model().requestCount(kProgramRequest), 1);
        } else {
            // Refused before the chip is asked; the flash session stays for the caller to end.
            QCOMPARE(receiver.model().requestCount(kProgramRequest), 0);
            QCOMPARE(receiver.model().flashArea(kDatabaseArea), before);
            QVERIFY(device.isFlashDeviceOpen());
        }
        // Needed in both cases, since neither a written piece nor a refused one ends the session.
        device.closeFlash();
        QVERIFY(!portIsOpen());
    }

    void longPieceIsCutTo1024Bytes()
    {
        VirtualReceiver receiver(bootLoaderConfig());
        CTrekDevice device(nullptr);
        const QByteArray image = patternBytes(4096);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, quint32(image.size())), int(Success));
        // The call reports success although only 1024 of the 1500 bytes are programmed. A caller
        // that moved on by the length it passed would leave a gap, so pieces must not exceed 1024
        // bytes.
        QCOMPARE(device.writeFlashPiece(1500, 0, reinterpret_cast<const unsigned char *>(image.constData())),
                 int(Success));
        const QByteArray area = receiver.model().flashArea(kDatabaseArea);
        QCOMPARE(area.left(1024), image.left(1024));
        // The 476 bytes that were cut off, 1024 to 1499, are still in the erased state.
        QCOMPARE(area.mid(1024, 476), QByteArray(476, char(0xFF)));
        QCOMPARE(receiver.model().requestCount(kProgramRequest), 1);

        // Only the 1024 bytes programmed entered the CRC, so the image verifies once the rest
        // has been written behind them.
        for (int offset = 1024; offset < image.size(); offset += 1024) {
            QCOMPARE(device.writeFlashPiece(1024, quint32(offset),
                                            reinterpret_cast<const unsigned char *>(image.constData()) + offset),
                     int(Success));
        }
        QCOMPARE(device.verifyFlash(), int(Success));
    }

    void verify_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<bool>("skipLastPiece");
        QTest::addColumn<int>("result");

        // The three failing rows share one result code, so a caller cannot tell a wrong CRC from a
        // missing answer or a missing piece.
        QTest::newRow("every piece written") << ReceiverFault::None << false << int(Success);
        QTest::newRow("chip reports another CRC") << ReceiverFault::WrongCrc << false << int(DeviceChecksumFail);
        QTest::newRow("CRC request unanswered") << ReceiverFault::NoReply << false << int(DeviceChecksumFail);
        QTest::newRow("last piece missing") << ReceiverFault::None << true << int(DeviceChecksumFail);
    }

    void verify()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(bool, skipLastPiece);
        QFETCH(int, result);

        ReceiverConfig config = bootLoaderConfig();
        FaultInjection injection;
        injection.fault = fault;
        injection.opcode = kCrcRequest;
        config.faults.append(injection);
        VirtualReceiver receiver(config);
        CTrekDevice device(nullptr);
        const QByteArray image = patternBytes(5000);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, quint32(image.size())), int(Success));
        // Leaves out the last 904 of 5000 bytes. The pieces that are sent all succeed, so only
        // verifyFlash can report the gap.
        const QByteArray written = skipLastPiece ? image.left(4096) : image;
        QCOMPARE(writeImage(device, written, 1024), int(Success));
        QCOMPARE(device.verifyFlash(), result);
        if (result == Success)
            QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        // verifyFlash has ended the session whatever its result, so this test needs no closeFlash.
        QVERIFY(!device.isFlashDeviceOpen());
        QVERIFY(!device.isFlashSessionOpen());
        QVERIFY(!portIsOpen());
    }

    void failedPieceCloses()
    {
        ReceiverConfig config = bootLoaderConfig();
        FaultInjection injection;
        injection.fault = ReceiverFault::NonZeroStatus;
        injection.opcode = kProgramRequest;
        // The first piece is programmed and the second, at offset 1024, fails. This shows the
        // release in the middle of a run, with the third piece unsent.
        injection.occurrence = 2;
        config.faults.append(injection);
        VirtualReceiver receiver(config);
        CTrekDevice device(nullptr);
        const QByteArray image = patternBytes(3000);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, quint32(image.size())), int(Success));
        QCOMPARE(writeImage(device, image, 1024), int(DeviceWriteFail));
        QVERIFY(!device.isFlashDeviceOpen());
        QVERIFY(!device.isFlashSessionOpen());
        QVERIFY(!portIsOpen());
        // After a failed chip write the device is as if never opened, so further pieces are
        // refused without a port. A piece refused for its bounds differs: there the session stays
        // open.
        QCOMPARE(device.writeFlashPiece(1, 0, reinterpret_cast<const unsigned char *>(image.constData())),
                 int(SessionOpenFail));
    }

    void nothingOpenGivesSessionOpenFail()
    {
        CTrekDevice device(nullptr);
        const unsigned char byte = 0;
        QCOMPARE(device.writeFlashPiece(1, 0, &byte), int(SessionOpenFail));
        QCOMPARE(device.verifyFlash(), int(SessionOpenFail));
        // Closing with nothing open counts as success, so a caller may call closeFlash on all its
        // ways out.
        QCOMPARE(device.closeFlash(), int(Success));
    }

    // Session start codes and loader results do not match one to one: 101 and 105 both become
    // SessionOpenFail, so the engine code is lost to the caller.
    void sessionStartCodes_data()
    {
        QTest::addColumn<int>("engineCode");
        QTest::addColumn<int>("result");
        QTest::newRow("started") << 0 << int(Success);
        QTest::newRow("already open") << 100 << int(SessionAlreadyOpen);
        QTest::newRow("no session") << 101 << int(SessionOpenFail);
        QTest::newRow("port") << 102 << int(CannotOpenPort);
        QTest::newRow("boot stub") << 103 << int(LoaderError);
        QTest::newRow("exchange") << 104 << int(ComError);
        QTest::newRow("clock unknown") << 105 << int(SessionOpenFail);
        QTest::newRow("burner") << 106 << int(BurnerError);
    }

    void sessionStartCodes()
    {
        QFETCH(int, engineCode);
        QFETCH(int, result);
        QCOMPARE(loaderResultForSessionStart(engineCode), result);
    }

    // Failures met on the way into an open flash area, each with everything released after.
    void prepareFailures_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<int>("result");

        // The rows follow the way into the flash area, and the result tells how far it got. Some
        // steps share a code: FlashOpenFail covers opening the area and the blank check,
        // DeviceEraseFail covers the sector set request and the erase itself.
        QTest::newRow("boot stub refused") << ReceiverFault::Nak << kBootPacket << int(LoaderError);
        QTest::newRow("kind request unanswered") << ReceiverFault::NoReply << kKindRequest << int(ComError);
        QTest::newRow("burner piece refused") << ReceiverFault::Nak << kBurnerPiece << int(BurnerError);
        QTest::newRow("area does not open") << ReceiverFault::NonZeroStatus << 6 << int(FlashOpenFail);
        QTest::newRow("blank check fails") << ReceiverFault::NonZeroStatus << kBlankCheckRequest
                                           << int(FlashOpenFail);
        QTest::newRow("sector set unknown") << ReceiverFault::NonZeroStatus << kSectorSetRequest
                                            << int(DeviceEraseFail);
        QTest::newRow("erase fails") << ReceiverFault::NonZeroStatus << kEraseRequest << int(DeviceEraseFail);
    }

    void prepareFailures()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(int, result);

        ReceiverConfig config = bootLoaderConfig();
        FaultInjection injection;
        injection.fault = fault;
        injection.opcode = opcode;
        // Must not be zero, or the rows with NonZeroStatus would report no failure.
        injection.status = 7;
        config.faults.append(injection);
        VirtualReceiver receiver(config);
        CTrekDevice device(nullptr);
        // 70000 bytes reach into a second set. The size must not be zero: an empty image requests
        // no sector set and no erase, so the faults of the last two rows would never be met.
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, 70000), result);
        QVERIFY(!device.isFlashDeviceOpen());
        QVERIFY(!device.isFlashSessionOpen());
        QVERIFY(!portIsOpen());
    }

    void secondPrepareFindsTheSessionOpen()
    {
        VirtualReceiver receiver(bootLoaderConfig());
        CTrekDevice device(nullptr);
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, 100), int(Success));
        // The second call does more than refuse: it also ends the session the first one opened, as
        // the checks below show. A caller that gets SessionAlreadyOpen has to prepare again before
        // writing.
        QCOMPARE(device.prepareFlash(kVirtualPort, kDatabaseArea, kFlashRate, 100), int(SessionAlreadyOpen));
        QVERIFY(!device.isFlashSessionOpen());
        QVERIFY(!portIsOpen());
    }

    void unopenablePortFailsAtOnce()
    {
        WaitCounter waits;
        CTrekDevice device(nullptr);
        const QString port = QString::fromLocal8Bit(absentPortPath());
        // The calls that take a port name agree on one code for a port that cannot be opened, and
        // none of them leaves the port open.
        QCOMPARE(device.sendFlashUpdateCommand(port), int(CannotOpenPort));
        QCOMPARE(device.bootModeReset(port), int(CannotOpenPort));
        QCOMPARE(device.runModeReset(port), int(CannotOpenPort));
        QCOMPARE(device.prepareFlash(port, kDatabaseArea, kFlashRate, 100), int(CannotOpenPort));
        QCOMPARE(waits.waited, 0);
        QVERIFY(!portIsOpen());
    }

    void flashUpdateCommand()
    {
        VirtualReceiver receiver;
        CTrekDevice device(nullptr);
        QCOMPARE(device.sendFlashUpdateCommand(kVirtualPort), int(Success));
        // A single SiRF frame: start a0a2, payload length 0001, the payload 94, its checksum 0094
        // and the end b0b3. With one payload byte the checksum is that byte itself.
        QCOMPARE(receiver.hostBytes(), QByteArray::fromHex("a0a20001940094b0b3"));
        // Virtual time, added up by the simulated receiver without real sleeping, so the exact
        // total can be compared.
        QCOMPARE(receiver.elapsedMilliseconds(), 1500);
        QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::BootLoader);
        QVERIFY(!portIsOpen());
        QCOMPARE(receiver.serialBackend().openCount(), 1);
    }

    void lineSequences_data()
    {
        QTest::addColumn<bool>("toBootLoader");
        QTest::addColumn<bool>("startInBootLoader");
        QTest::addColumn<qint64>("waited");
        QTest::addColumn<ReceiverModel::Mode>("mode");
        // Both rows start in the mode opposite to the expected one, so a sequence that did nothing
        // would fail.
        QTest::newRow("boot mode") << true << false << qint64(2000) << ReceiverModel::Mode::BootLoader;
        QTest::newRow("run mode") << false << true << qint64(900) << ReceiverModel::Mode::RunMode;
    }

    void lineSequences()
    {
        QFETCH(bool, toBootLoader);
        QFETCH(bool, startInBootLoader);
        QFETCH(qint64, waited);
        QFETCH(ReceiverModel::Mode, mode);

        ReceiverConfig config;
        config.startInBootLoader = startInBootLoader;
        VirtualReceiver receiver(config);
        CTrekDevice device(nullptr);
        const int result = toBootLoader ? device.bootModeReset(kVirtualPort) : device.runModeReset(kVirtualPort);
        QCOMPARE(result, int(Success));
        QCOMPARE(receiver.elapsedMilliseconds(), waited);
        // No byte was sent, so the control lines alone brought about the change of mode.
        QVERIFY(receiver.hostBytes().isEmpty());
        QCOMPARE(receiver.model().mode(), mode);
        QVERIFY(!portIsOpen());
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("portName");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("COM name") << QStringLiteral("COM4") << true;
        QTest::newRow("persistent device path")
            << QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0")
            << true;
        // The limit counts bytes and includes its end: a name of exactly kMaxPortNameBytes is
        // accepted, one byte more is refused.
        QTest::newRow("longest") << QString(kMaxPortNameBytes, QLatin1Char('a')) << true;
        QTest::newRow("one byte too long") << QString(kMaxPortNameBytes + 1, QLatin1Char('a')) << false;
        QTest::newRow("empty") << QString() << false;
    }

    void portNames()
    {
        QFETCH(QString, portName);
        QFETCH(bool, accepted);
        QByteArray name("unchanged");
        QCOMPARE(portNameForSerialLayer(portName, name), accepted);
        // On a refusal the output must keep its old value, so a caller never finds a shortened
        // name in it.
        QCOMPARE(name, accepted ? portName.toLocal8Bit() : QByteArray("unchanged"));
    }

    // A name too long for the serial layer must not be shortened into another device's path.
    void tooLongPortNameOpensNothing()
    {
        VirtualReceiver receiver(bootLoaderConfig());
        CTrekDevice device(nullptr);
        // The slashes alone fill the limit, so the name is too long by the whole length of the
        // port name behind them.
        const QString longName = QString(kMaxPortNameBytes, QLatin1Char('/')) + kVirtualPort;
        QCOMPARE(device.prepareFlash(longName, kDatabaseArea, kFlashRate, 100), int(CannotOpenPort));
        QCOMPARE(device.runModeReset(longName), int(CannotOpenPort));
        // The length is checked before the serial layer is asked, so no open is even tried.
        QCOMPARE(receiver.serialBackend().openCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCTrekDevice)
#include "tst_ctrekdevice.moc"
