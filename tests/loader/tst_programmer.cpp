/*
 * Drives Programmer through prepare, write and finish against a virtual receiver that holds the
 * flash, counts the requests and injects faults, then checks the result, the requests sent and
 * what is left open. ProgrammerRig joins link, engine and programmer to one receiver, programImage
 * makes a whole run over it, and runEnded checks that everything was released. A run needs prepare
 * first, then pieces in order from offset 0, then finish. A failed step ends the run by itself,
 * while close and abandon end one that is still open. The test class holds no state, so the tests
 * do not depend on each other's order.
 */
#include "loadertestsupport.h"

#include "device/qserialbackend.h"
#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "flashengine/flashengine.h"
#include "loader/loaddetail.h"
#include "loader/loadresult.h"
#include "loader/programmer.h"
#include "loader/programmingpace.h"
#include "loader/sessionstarterror.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(ReceiverFault)
Q_DECLARE_METATYPE(LoadError)
Q_DECLARE_METATYPE(EngineError)

namespace {
// The receiver model's numbers for its flash areas: a database image lands in area 3 and a
// firmware image in area 0, which flashAreaByImageType checks.
constexpr int kDatabaseArea = 3;
constexpr int kFirmwareArea = 0;
// Bytes in one sector set, the unit of an erase. 0x10000 is 65536, so an image of 65537 bytes
// already reaches into a second set and costs a second erase.
constexpr quint32 kSetSize = 0x10000;

// The SiRF message id of the flash-update command, as the receiver model counts it.
constexpr int kFlashUpdateCommand = 0x94;

const QString kVirtualPort = QString::fromLatin1(VirtualReceiver::kPortName);

// The programmer under test over a link to the virtual receiver, with its own engine.
struct ProgrammerRig
{
    // The link works on the receiver's own backend, so the tests can ask the receiver whether the
    // port is open. The receiver has to outlive the rig, because destroying a programmer in
    // mid-run still closes the session and the port.
    explicit ProgrammerRig(VirtualReceiver &receiver)
        : link(receiver.serialBackend(), receiver.waitFunction())
    {
    }

    // The receiver answered the version query, so it takes the flash-update command.
    LoadResult prepare(quint32 size, qint32 imageType = kCacheDatabaseImageType)
    {
        // The true stands for a receiver that runs its firmware. Tests that need the line sequence
        // instead, or a negative size, call programmer.prepare themselves.
        return programmer.prepare(kVirtualPort, true, imageType, qint32(size));
    }

    // The order of these members matters: engine is built from link, and programmer from both.
    // Destruction goes the other way round, so the programmer can end an open run while its engine
    // and link still exist.
    SerialLink link;
    FlashEngine engine{link};
    Programmer programmer{link, engine};
};

// Gives the bytes in the type write takes. The pointer holds only as long as data lives and is not
// changed.
const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Programs image in pieces of at most pieceSize bytes from offset 0 upward.
LoadResult writeImage(Programmer &programmer, const QByteArray &image, int pieceSize)
{
    // The last piece is whatever remains: 5000 bytes in pieces of 1024 go out at offsets 0, 1024,
    // 2048, 3072 and 4096, the last one 904 bytes long. The first failure stops the loop, since
    // the run is over by then.
    for (int offset = 0; offset < image.size(); offset += pieceSize) {
        const int length = std::min(pieceSize, int(image.size()) - offset);
        const LoadResult result =
            programmer.write(quint32(offset), bytesOf(image) + offset, quint32(length));
        if (!result.ok())
            return result;
    }
    // A default result is a success. An empty image gets here too, without a single write.
    return {};
}

// A whole run as the worker makes it; the first failing step's result, or finish's.
LoadResult programImage(ProgrammerRig &rig, const QByteArray &image)
{
    // A failed prepare has released everything already, so its result is returned without a write
    // or a finish.
    const LoadResult prepared = rig.prepare(quint32(image.size()));
    if (!prepared.ok())
        return prepared;
    const LoadResult written = writeImage(rig.programmer, image, kChunkSize);
    // After a failed write finish must not be called: with the run over it would answer
    // SessionOpenFail and hide the real cause.
    return written.ok() ? rig.programmer.finish() : written;
}

// Nothing of the run is left open and the receiver runs its firmware again.
bool runEnded(VirtualReceiver &receiver, const ProgrammerRig &rig)
{
    // The mode is a condition of its own, because a closed port does not show that the firmware
    // runs: a programmer destroyed in mid-run closes session and port but leaves the receiver in
    // its burner.
    return !rig.programmer.isAreaOpen() && !rig.engine.isSessionOpen()
           && !receiver.serialBackend().isOpen()
           && receiver.model().mode() == ReceiverModel::Mode::RunMode;
}
}   // namespace

class TestProgrammer : public QObject
{
    Q_OBJECT

private slots:
    void eraseLoop_data()
    {
        // setsFetched counts the requests that describe a sector set, setsErased the erases. The
        // loop asks for a set, erases it if the image reaches it, and goes on to the next one, so
        // it usually asks once more than it erases.
        QTest::addColumn<bool>("blankFlash");
        QTest::addColumn<quint32>("flashLimit");
        QTest::addColumn<quint32>("size");
        QTest::addColumn<int>("setsFetched");
        QTest::addColumn<int>("setsErased");

        // A range that is blank already passes the blank check, and the loop over the sets is not
        // entered at all.
        QTest::newRow("blank range: nothing erased") << true << 0x200000u << 65537u << 0 << 0;
        // Sets 0 and 1 cover bytes 0 to 131071, enough for 65537 bytes. The third description
        // shows that set 2 starts past the image and ends the loop.
        QTest::newRow("65537 bytes: sets 0 and 1") << false << 0x200000u << 65537u << 3 << 2;
        QTest::newRow("exactly one set") << false << 0x200000u << kSetSize << 2 << 1;
        // Image and flash limit are both 131072 bytes. After set 1 the limit is reached, so no
        // third set is asked for, unlike in the rows above.
        QTest::newRow("set ending at the limit stops")
            << false << 2 * kSetSize << 2 * kSetSize << 2 << 2;
        QTest::newRow("empty image, blank check of nothing") << false << 0x200000u << 0u << 0 << 0;
    }

    void eraseLoop()
    {
        QFETCH(bool, blankFlash);
        QFETCH(quint32, flashLimit);
        QFETCH(quint32, size);
        QFETCH(int, setsFetched);
        QFETCH(int, setsErased);

        ReceiverConfig config;
        config.blankFlash = blankFlash;
        config.flashLimit = flashLimit;
        VirtualReceiver receiver(config);
        ProgrammerRig rig(receiver);
        QVERIFY(rig.prepare(size).ok());
        QVERIFY(rig.engine.isSessionOpen());
        QVERIFY(rig.programmer.isAreaOpen());
        // The blank check is made once in each row, even for the empty image, and its answer
        // decides whether the erase loop starts.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::CheckBlank), 1);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::SectorSetInfo), setsFetched);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::EraseSectorSet), setsErased);
        const QByteArray area = receiver.model().flashArea(kDatabaseArea);
        // At least the image's range must be blank, and beyond it each erased set as a whole. For
        // 65537 bytes that is 2 * 65536 = 131072; for the blank flash no set is erased and the
        // size, 65537, is used. The inner minimum keeps the count within the area.
        const int erasedBytes =
            std::max(std::min(int(setsErased * kSetSize), int(area.size())), int(size));
        QCOMPARE(area.left(erasedBytes).count(char(0xFF)), erasedBytes);

        // No piece was written and finish was not called; close alone has to release the area, the
        // session and the port.
        rig.programmer.close();
        QVERIFY(!rig.engine.isSessionOpen());
        QVERIFY(!rig.programmer.isAreaOpen());
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void pieceBounds_data()
    {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<quint32>("offset");
        QTest::addColumn<quint32>("length");
        QTest::addColumn<LoadError>("error");

        // The bound is inclusive: 1024 + 1024 = 2048 is allowed for a size of 2048, while the next
        // row, one byte smaller, is refused.
        QTest::newRow("ends at the size") << 2048u << 1024u << 1024u << LoadError::None;
        QTest::newRow("one byte past the size")
            << 2047u << 1024u << 1024u << LoadError::DeviceEraseFail;
        // 0xFFFFFC00 + 0x800 is 0x100000400, which in 32 bits becomes 0x400. That is 1024 and
        // would seem to fit into 4096, so the bound must not be tested on a wrapped sum.
        QTest::newRow("sum wraps past 32 bits")
            << 4096u << 0xFFFFFC00u << 0x800u << LoadError::DeviceEraseFail;
        // A piece is cut to 1024 bytes, which would fit into 1100. The bound is tested on the
        // length asked for, 1500, so the piece is refused before any cut.
        QTest::newRow("past the size only before the cut")
            << 1100u << 0u << 1500u << LoadError::DeviceEraseFail;
    }

    void pieceBounds()
    {
        QFETCH(quint32, size);
        QFETCH(quint32, offset);
        QFETCH(quint32, length);
        QFETCH(LoadError, error);

        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        QVERIFY(rig.prepare(size).ok());
        // Taken after prepare, since the erase has changed the area by then; only the write is
        // under test here.
        const QByteArray before = receiver.model().flashArea(kDatabaseArea);
        const QByteArray data = patternBytes(int(length));
        const LoadResult result = rig.programmer.write(offset, bytesOf(data), length);
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::WriteChunk);
        // An accepted piece leaves the area open for the next one, so the test has to close the
        // run itself. A refused piece has ended it.
        if (error == LoadError::None) {
            QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 1);
            QVERIFY(rig.programmer.isAreaOpen());
            rig.programmer.close();
        } else {
            // Refused before the chip is asked; the run ends all the same.
            QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 0);
            QCOMPARE(receiver.model().flashArea(kDatabaseArea), before);
            QVERIFY(runEnded(receiver, rig));
        }
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void longPieceIsCutTo1024Bytes()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(4096);
        QVERIFY(rig.prepare(quint32(image.size())).ok());
        // The call succeeds although only the first 1024 of the 1500 bytes are programmed. A
        // caller that sends longer pieces has to go on at offset 1024, as the loop below does, and
        // not at 1500.
        QVERIFY(rig.programmer.write(0, bytesOf(image), 1500).ok());
        const QByteArray area = receiver.model().flashArea(kDatabaseArea);
        QCOMPARE(area.left(1024), image.left(1024));
        // 476 is 1500 - 1024, the part that was cut off. The erase left these cells at 0xFF, and
        // nothing has been programmed there.
        QCOMPARE(area.mid(1024, 476), QByteArray(476, char(0xFF)));
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 1);

        // Only the 1024 bytes programmed entered the CRC, so the image verifies once the rest
        // has been written behind them.
        for (int offset = 1024; offset < image.size(); offset += 1024)
            QVERIFY(rig.programmer.write(quint32(offset), bytesOf(image) + offset, 1024).ok());
        QVERIFY(rig.programmer.finish().ok());
    }

    void finish_data()
    {
        // The fault strikes the CRC request that finish makes. Whether the chip's CRC differs,
        // does not come or belongs to an incomplete image, the caller sees the same
        // DeviceChecksumFail.
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<bool>("skipLastPiece");
        QTest::addColumn<LoadError>("error");

        QTest::newRow("every piece written") << ReceiverFault::None << false << LoadError::None;
        QTest::newRow("chip reports another CRC")
            << ReceiverFault::WrongCrc << false << LoadError::DeviceChecksumFail;
        QTest::newRow("CRC request unanswered")
            << ReceiverFault::NoReply << false << LoadError::DeviceChecksumFail;
        // 4096 of the 5000 announced bytes are written, so 904 are missing. The chip answers
        // without a fault here, and the run must fail all the same.
        QTest::newRow("last piece missing")
            << ReceiverFault::None << true << LoadError::DeviceChecksumFail;
    }

    void finish()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(bool, skipLastPiece);
        QFETCH(LoadError, error);

        VirtualReceiver receiver(withFault(fault, EngineOpcode::ComputeCrc));
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(5000);
        QVERIFY(rig.prepare(quint32(image.size())).ok());
        // Cutting at 4096 leaves four whole pieces of 1024, so the writes themselves succeed and
        // the gap shows only in finish.
        QVERIFY(writeImage(rig.programmer, skipLastPiece ? image.left(4096) : image, 1024).ok());
        const LoadResult result = rig.programmer.finish();
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::Finish);
        if (result.ok())
            QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        // Success and failure end alike: finish releases everything and restarts the firmware in
        // both cases.
        QVERIFY(runEnded(receiver, rig));
    }

    // An image over the receiver's flash limit is refused before the blank check and the
    // erase, so the old database stays as it was; one that just fits is taken.
    void imageOverTheFlashLimit_data()
    {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<LoadError>("error");
        // The limit is 2 * 65536 = 131072 bytes, so the first row asks for 131073. This is the
        // limit the receiver itself reports; the fixed largest sizes in imageChecks are refused
        // with InvalidFileSize instead.
        QTest::newRow("one byte over") << 2 * kSetSize + 1 << LoadError::DatabaseTooLarge;
        QTest::newRow("exactly the limit") << 2 * kSetSize << LoadError::None;
    }

    void imageOverTheFlashLimit()
    {
        QFETCH(quint32, size);
        QFETCH(LoadError, error);

        ReceiverConfig config;
        config.flashLimit = 2 * kSetSize;
        VirtualReceiver receiver(config);
        // Read before prepare, so that it is the database the receiver came with.
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        ProgrammerRig rig(receiver);
        const LoadResult result = rig.prepare(size);
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::Prepare);
        // An image that fits leaves the run open. The checks below hold for a refusal only, so the
        // run is closed here and the row ends.
        if (result.ok()) {
            rig.programmer.close();
            return;
        }
        QCOMPARE(loadResultText(result),
                 QStringLiteral(
                     "Flash programming failed.  ... Database larger than the receiver's flash"));
        QCOMPARE(receiver.model().requestCount(EngineOpcode::CheckBlank), 0);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::EraseSectorSet), 0);
        QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
        QVERIFY(runEnded(receiver, rig));
    }

    // The receiver describes its flash area in an open reply longer than a reply can hold: the
    // run ends at the second such reply, in the first session, before anything is erased, and
    // says so with the reply's size; no session is started again.
    void openReplyTooLongEndsTheRun_data()
    {
        // The sizes in the texts grow by 8 bytes a region: 1292 for 156 and 2084 for 255, which is
        // 99 * 8 more. 155 regions thus take 1284 bytes, just within the 1287 a reply can hold.
        QTest::addColumn<int>("regions");
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("155 regions fit") << 155 << LoadError::None << QString();
        QTest::newRow("156 regions")
            << 156 << LoadError::FlashDescriptionTooLong
            << QStringLiteral("Flash programming failed.  ... The receiver's flash description is "
                              "too long to read (1292 bytes, at most 1287)");
        QTest::newRow("255 regions")
            << 255 << LoadError::FlashDescriptionTooLong
            << QStringLiteral("Flash programming failed.  ... The receiver's flash description is "
                              "too long to read (2084 bytes, at most 1287)");
    }

    void openReplyTooLongEndsTheRun()
    {
        QFETCH(int, regions);
        QFETCH(LoadError, error);
        QFETCH(QString, text);

        ReceiverConfig config;
        config.openReplyRegions = regions;
        VirtualReceiver receiver(config);
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        ProgrammerRig rig(receiver);
        const LoadResult result = rig.prepare(70000);
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::Prepare);
        // One kind request means one session; a session started anew would send another.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::KindRequest), 1);
        if (result.ok()) {
            QCOMPARE(receiver.model().requestCount(EngineOpcode::OpenArea), 1);
            rig.programmer.close();
            return;
        }
        QCOMPARE(loadResultText(result), text);
        QCOMPARE(loadResultCode(result), QStringLiteral("flash-description-too-long"));
        // The second open is not counted as a retry, and no session restart is spent: the receiver
        // would describe its flash in the same length again.
        QCOMPARE(result.sessionRestarts, 0);
        QCOMPARE(result.retries, 0);
        QCOMPARE(result.database, DatabaseState::Untouched);
        // One overlong reply could still be an accident of the line, so the area is opened a
        // second time; the second such reply settles it. The row that fits needs a single open.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::OpenArea), 2);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::CheckBlank), 0);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::EraseSectorSet), 0);
        QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
        QVERIFY(runEnded(receiver, rig));
        // The one restart is the return to the firmware at the end of the run; a session restart
        // would have added another.
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);
    }

    void failedPieceEndsTheRun()
    {
        VirtualReceiver receiver(withFault(ReceiverFault::NonZeroStatus, EngineOpcode::Program, 2));
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(3000);
        QVERIFY(rig.prepare(quint32(image.size())).ok());
        const LoadResult result = writeImage(rig.programmer, image, 1024);
        QCOMPARE(result.error, LoadError::DeviceWriteFail);
        QCOMPARE(result.step, LoadStep::WriteChunk);
        QVERIFY(runEnded(receiver, rig));
        // Without a new prepare not even one byte at offset 0 is taken: the failed piece has
        // closed the session, and the programmer says so instead of reaching for the chip.
        QCOMPARE(rig.programmer.write(0, bytesOf(image), 1).error, LoadError::SessionOpenFail);
    }

    void burnerRefusalIsNamed_data()
    {
        QTest::addColumn<int>("opcode");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<QString>("request");   // its name for scripts
        QTest::addColumn<QString>("refusal");   // what the detail says of it

        // Takes plain literals, so that a table row stays short, and turns them into the column
        // types.
        const auto row = [](const char *name, int opcode, quint32 status, LoadError error,
                            const char *request, const char *refusal) {
            QTest::newRow(name) << opcode << status << error << QString::fromLatin1(request)
                                << QString::fromLatin1(refusal);
        };
        // The request decides the error and the status decides the words in brackets: open,
        // confirmation and blank check give FlashOpenFail, describing or erasing a set gives
        // DeviceEraseFail.
        row("open, no such area", EngineOpcode::OpenArea, BurnerStatus::NoSuchArea,
            LoadError::FlashOpenFail, "open-area",
            "the burner refused to open the flash area: status 2 (the flash has no such area)");
        row("confirmation, bad argument", EngineOpcode::OpenConfirmation, BurnerStatus::BadArgument,
            LoadError::FlashOpenFail, "open-confirmation",
            "the burner refused to confirm the open flash area: status 5 (a value of the request "
            "was refused)");
        row("blank check, out of order", EngineOpcode::CheckBlank, BurnerStatus::OutOfOrder,
            LoadError::FlashOpenFail, "check-blank",
            "the burner refused the blank check: status 6 (the flash area's state does not "
            "allow it)");
        row("sector set, no area open", EngineOpcode::SectorSetInfo, BurnerStatus::AreaNotOpen,
            LoadError::DeviceEraseFail, "sector-set-info",
            "the burner refused to describe a sector set: status 3 (no flash area is open)");
        row("erase, out of range", EngineOpcode::EraseSectorSet, BurnerStatus::OutOfRange,
            LoadError::DeviceEraseFail, "erase-sector-set",
            "the burner refused the erase: status 4 (the range lies outside the flash area)");
        row("write, not erased", EngineOpcode::Program, BurnerStatus::NotErased,
            LoadError::DeviceWriteFail, "program",
            "the burner refused the write: status 7 (the cells are not erased)");
        // A status the table does not know is given as it came.
        row("write, unknown status", EngineOpcode::Program, 10, LoadError::DeviceWriteFail,
            "program", "the burner refused the write: status 10");
        // 0x80000001 has the top bit set. It must appear as 2147483649 and not as a negative
        // number, so the status is treated as unsigned.
        row("CRC, unknown status", EngineOpcode::ComputeCrc, 0x80000001u,
            LoadError::DeviceChecksumFail, "compute-crc",
            "the burner refused the CRC: status 2147483649");
    }

    // The detail names the request the burner refused and, where it is known, what its status
    // word means.
    void burnerRefusalIsNamed()
    {
        QFETCH(int, opcode);
        QFETCH(quint32, status);
        QFETCH(LoadError, error);
        QFETCH(QString, request);
        QFETCH(QString, refusal);
        ReceiverConfig config;
        // The field opcode picks the request to refuse and status the word the burner answers
        // with. A whole run is made, so the rows for prepare, write and finish can share this one
        // test.
        FaultInjection fault;
        fault.fault = ReceiverFault::NonZeroStatus;
        fault.opcode = opcode;
        fault.status = status;
        config.faults.append(fault);
        VirtualReceiver receiver(config);
        ProgrammerRig rig(receiver);
        const LoadResult result = programImage(rig, patternBytes(3000));
        QCOMPARE(result.error, error);
        // The result keeps the status in 64 bits. Every 32-bit status thus stays apart from -1,
        // which means that there was no refusal.
        QCOMPARE(result.burnerStatus, qint64(status));
        QCOMPARE(result.burnerRequest, opcode);
        // Where the run stopped; the refusal; what became of the database.
        const QStringList detail = loadResultDetail(result).split(QStringLiteral("; "));
        // value(1) gives an empty string if the detail has fewer parts, so a missing refusal fails
        // the comparison instead of reading past the list.
        QCOMPARE(detail.value(1), refusal);
        QCOMPARE(loadResultJson(result).value(QStringLiteral("burnerRequest")).toString(), request);
    }

    // A run that fails without a refusal names no request.
    void failureWithoutRefusalNamesNoRequest()
    {
        // The request is never acknowledged, so no status word arrives and both fields keep their
        // -1.
        VirtualReceiver receiver(withFault(ReceiverFault::NoAck, EngineOpcode::Program));
        ProgrammerRig rig(receiver);
        const LoadResult result = programImage(rig, patternBytes(3000));
        QCOMPARE(result.error, LoadError::DeviceWriteFail);
        QCOMPARE(result.burnerStatus, qint64(-1));
        QCOMPARE(result.burnerRequest, -1);
        QVERIFY(!loadResultDetail(result).contains(QStringLiteral("burner")));
        // The key must be there with a null value: isNull is false for a key that is missing, so a
        // script can count on finding it.
        QVERIFY(loadResultJson(result).value(QStringLiteral("burnerRequest")).isNull());
    }

    void nothingOpenGivesSessionOpenFail()
    {
        WaitCounter waits;
        QSerialBackend backend;
        SerialLink link(backend, waits.function());
        FlashEngine engine(link);
        // prepare is never called on this programmer. write and finish have to notice that by
        // themselves, each under its own step.
        Programmer programmer(link, engine);
        const unsigned char byte = 0;
        const LoadResult written = programmer.write(0, &byte, 1);
        QCOMPARE(written.error, LoadError::SessionOpenFail);
        QCOMPARE(written.step, LoadStep::WriteChunk);
        const LoadResult finished = programmer.finish();
        QCOMPARE(finished.error, LoadError::SessionOpenFail);
        QCOMPARE(finished.step, LoadStep::Finish);
        // No port was ever found, so there was none to restart the receiver on.
        QCOMPARE(waits.waited, 0);
        QVERIFY(!link.isOpen());
    }

    // The table for turning an engine error into a load error. Some errors share a result:
    // NoSession and ClockUnknown both give SessionOpenFail, RateChangeFailed and ExchangeFailed
    // both give ComError, so the cause cannot be told from the load error alone.
    void sessionStartErrors_data()
    {
        QTest::addColumn<EngineError>("engineError");
        QTest::addColumn<LoadError>("error");
        QTest::newRow("started") << EngineError::None << LoadError::None;
        QTest::newRow("already open")
            << EngineError::SessionAlreadyOpen << LoadError::SessionAlreadyOpen;
        QTest::newRow("no session") << EngineError::NoSession << LoadError::SessionOpenFail;
        QTest::newRow("port") << EngineError::PortFailure << LoadError::CannotOpenPort;
        // The port opened; the chip's answer to the rate change failed.
        QTest::newRow("rate change") << EngineError::RateChangeFailed << LoadError::ComError;
        QTest::newRow("boot stub") << EngineError::BootStubRejected << LoadError::LoaderError;
        QTest::newRow("exchange") << EngineError::ExchangeFailed << LoadError::ComError;
        QTest::newRow("clock unknown") << EngineError::ClockUnknown << LoadError::SessionOpenFail;
        QTest::newRow("burner") << EngineError::BurnerFailed << LoadError::BurnerError;
    }

    void sessionStartErrors()
    {
        QFETCH(EngineError, engineError);
        QFETCH(LoadError, error);
        // The conversion is a plain function, so no receiver or link is needed.
        QCOMPARE(loadErrorForSessionStart(engineError), error);
    }

    // Failures met on the way into an open flash area, each with everything released after
    // and the receiver back in its firmware.
    void prepareFailures_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<LoadError>("error");

        // The rows follow the order of the prepare step: boot stub, kind request, burner upload,
        // opening the area, blank check, sector set, erase. The same kind of fault gives another
        // error depending on how far the step had come.
        QTest::newRow("boot stub refused")
            << ReceiverFault::Nak << int(EngineOpcode::BootPacket) << LoadError::LoaderError;
        QTest::newRow("kind request unanswered")
            << ReceiverFault::NoReply << int(EngineOpcode::KindRequest) << LoadError::ComError;
        QTest::newRow("burner piece refused")
            << ReceiverFault::Nak << int(EngineOpcode::BurnerPiece) << LoadError::BurnerError;
        QTest::newRow("area does not open")
            << ReceiverFault::NonZeroStatus << int(EngineOpcode::OpenArea)
            << LoadError::FlashOpenFail;
        QTest::newRow("blank check fails")
            << ReceiverFault::NonZeroStatus << int(EngineOpcode::CheckBlank)
            << LoadError::FlashOpenFail;
        // A missing answer ends as a refused blank check does, in FlashOpenFail. ComError is what
        // the unanswered kind request gives, which falls into the session start.
        QTest::newRow("blank check unanswered")
            << ReceiverFault::NoReply << int(EngineOpcode::CheckBlank) << LoadError::FlashOpenFail;
        QTest::newRow("sector set unknown")
            << ReceiverFault::NonZeroStatus << int(EngineOpcode::SectorSetInfo)
            << LoadError::DeviceEraseFail;
        QTest::newRow("erase fails")
            << ReceiverFault::NonZeroStatus << int(EngineOpcode::EraseSectorSet)
            << LoadError::DeviceEraseFail;
    }

    void prepareFailures()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(LoadError, error);

        VirtualReceiver receiver(withFault(fault, opcode));
        ProgrammerRig rig(receiver);
        // 70000 bytes reach 4464 bytes into the second set. The flash must not be blank for the
        // last two rows, since a passed blank check would skip the sector set and the erase and
        // their faults would never strike.
        const LoadResult result = rig.prepare(70000);
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::Prepare);
        QVERIFY(runEnded(receiver, rig));
    }

    void secondPrepareFindsTheSessionOpen()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        QVERIFY(rig.prepare(100).ok());
        // The second prepare does more than fail: it ends the run that was open. A caller cannot
        // go on writing after it and has to start again from prepare.
        QCOMPARE(rig.prepare(100).error, LoadError::SessionAlreadyOpen);
        QVERIFY(!rig.engine.isSessionOpen());
        QVERIFY(!rig.programmer.isAreaOpen());
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void unopenablePortFailsAtOnce_data()
    {
        // The two ways into the boot loader both begin by opening the port, so both must report a
        // failure to open it in the same way.
        QTest::addColumn<bool>("runsFirmware");
        QTest::newRow("by the flash-update command") << true;
        QTest::newRow("by the line sequence") << false;
    }

    void unopenablePortFailsAtOnce()
    {
        QFETCH(bool, runsFirmware);
        WaitCounter waits;
        QSerialBackend backend;
        SerialLink link(backend, waits.function());
        FlashEngine engine(link);
        Programmer programmer(link, engine);
        const LoadResult result = programmer.prepare(QString::fromLocal8Bit(absentPortPath()),
                                                     runsFirmware, kCacheDatabaseImageType, 100);
        QCOMPARE(result.error, LoadError::CannotOpenPort);
        // No wait at all was asked for: the run gives up at the first open and does not sit
        // through the pauses of a switch or a restart.
        QCOMPARE(waits.waited, 0);
        QVERIFY(!link.isOpen());
    }

    // A receiver that did not take the flash-update command is not in its boot loader: the run
    // ends there and then, and the session start never opens the port.
    void flashUpdateCommandNotWrittenEndsTheRun()
    {
        WaitCounter waits;
        RefusingWriteBackend backend;
        SerialLink link(backend, waits.function());
        FlashEngine engine(link);
        Programmer programmer(link, engine);
        // The port opens, so this is no CannotOpenPort; what fails is the writing of the command,
        // and that gives ComError.
        const LoadResult result =
            programmer.prepare(kVirtualPort, true, kCacheDatabaseImageType, 100);
        QCOMPARE(result.error, LoadError::ComError);
        QCOMPARE(result.step, LoadStep::Prepare);
        QCOMPARE(result.database, DatabaseState::Untouched);
        // The command's port, then the restart into the firmware that ends every run.
        QCOMPARE(backend.opens, 2);
        // The total is compared exactly, so a further attempt with pauses of its own would be
        // noticed.
        QCOMPARE(waits.waited, 1500 + 900);
        QVERIFY(!backend.isOpen());
    }

    // A name too long for the serial layer must not be shortened into another device's path.
    void tooLongPortNameOpensNothing()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        // As many slashes as a name may have bytes, and then the virtual port's name, so the whole
        // is too long by exactly that name.
        const QString longName = QString(kMaxPortNameBytes, QLatin1Char('/')) + kVirtualPort;
        QCOMPARE(rig.programmer.prepare(longName, true, kCacheDatabaseImageType, 100).error,
                 LoadError::CannotOpenPort);
        // Not a single open, not even for the restart that ends other failed runs, because there
        // is no usable name to open.
        QCOMPARE(receiver.serialBackend().openCount(), 0);
    }

    void imageChecks_data()
    {
        // The sizes are signed, so that a negative one can be tried; it must be refused and not
        // turn into a huge unsigned number.
        QTest::addColumn<qint32>("size");
        QTest::addColumn<qint32>("imageType");
        QTest::addColumn<LoadError>("error");

        // Each type has its own limit: 2072576 bytes for a database and 524288 for firmware. The
        // limit itself is accepted and one byte more is refused.
        QTest::newRow("largest database") << 2072576 << kCacheDatabaseImageType << LoadError::None;
        QTest::newRow("database one byte too large")
            << 2072577 << kCacheDatabaseImageType << LoadError::InvalidFileSize;
        QTest::newRow("negative database size")
            << -1 << kCacheDatabaseImageType << LoadError::InvalidFileSize;
        QTest::newRow("empty database") << 0 << kCacheDatabaseImageType << LoadError::None;
        QTest::newRow("largest firmware") << 524288 << kFirmwareImageType << LoadError::None;
        QTest::newRow("firmware one byte too large")
            << 524289 << kFirmwareImageType << LoadError::InvalidFileSize;
        QTest::newRow("negative firmware size")
            << -1 << kFirmwareImageType << LoadError::InvalidFileSize;
        QTest::newRow("type 0") << 1000 << 0 << LoadError::InvalidFileType;
        QTest::newRow("type 3") << 1000 << 3 << LoadError::InvalidFileType;
        // Both values are wrong here. InvalidFileType shows that the type is looked at first,
        // which it has to be, as the size limit depends on it.
        QTest::newRow("type checked before size") << -1 << 3 << LoadError::InvalidFileType;
    }

    void imageChecks()
    {
        QFETCH(qint32, size);
        QFETCH(qint32, imageType);
        QFETCH(LoadError, error);

        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        const LoadResult result = rig.programmer.prepare(kVirtualPort, true, imageType, size);
        QCOMPARE(result.error, error);
        QCOMPARE(result.step, LoadStep::Prepare);
        if (result.ok()) {
            // An accepted image has passed through the boot loader into the burner, with one boot
            // packet and no session restart, and the run is still open.
            QCOMPARE(receiver.model().requestCount(EngineOpcode::BootPacket), 1);
            QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::Burner);
            rig.programmer.close();
        } else {
            // Refused before any switch into the boot loader; the receiver only gets restarted.
            QCOMPARE(receiver.model().requestCount(kFlashUpdateCommand), 0);
            QCOMPARE(receiver.model().requestCount(EngineOpcode::BootPacket), 0);
            // Not one byte reached the receiver. The restart counted below is made with the
            // control lines alone.
            QVERIFY(receiver.hostBytes().isEmpty());
            QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);
            QVERIFY(runEnded(receiver, rig));
        }
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    void flashAreaByImageType_data()
    {
        QTest::addColumn<qint32>("imageType");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("otherArea");
        // Each image type is tried with the other type's area as the one that must not change.
        QTest::newRow("database") << kCacheDatabaseImageType << kDatabaseArea << kFirmwareArea;
        QTest::newRow("firmware") << kFirmwareImageType << kFirmwareArea << kDatabaseArea;
    }

    void flashAreaByImageType()
    {
        QFETCH(qint32, imageType);
        QFETCH(int, area);
        QFETCH(int, otherArea);

        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        // Read before prepare, so that an erase in the wrong area would show as well as a write.
        const QByteArray untouched = receiver.model().flashArea(otherArea);
        const QByteArray image = patternBytes(1500);
        QVERIFY(rig.prepare(quint32(image.size()), imageType).ok());
        QVERIFY(writeImage(rig.programmer, image, kChunkSize).ok());
        QVERIFY(rig.programmer.finish().ok());
        QCOMPARE(receiver.model().flashArea(area).left(image.size()), image);
        QCOMPARE(receiver.model().flashArea(otherArea), untouched);
    }

    // A receiver that runs its firmware takes the flash-update command; one that did not
    // answer is put into its boot loader by the line sequence, which raises DTR.
    void bootSwitch_data()
    {
        QTest::addColumn<bool>("runsFirmware");
        QTest::addColumn<int>("flashUpdateCommands");
        QTest::addColumn<bool>("dtrRaised");
        QTest::newRow("versions known") << true << 1 << false;
        QTest::newRow("versions unknown") << false << 0 << true;
    }

    void bootSwitch()
    {
        QFETCH(bool, runsFirmware);
        QFETCH(int, flashUpdateCommands);
        QFETCH(bool, dtrRaised);

        ReceiverConfig config;
        // A silent receiver stands for one that did not answer the version query, which is when
        // the caller passes false for runsFirmware.
        config.silent = !runsFirmware;
        VirtualReceiver receiver(config);
        ProgrammerRig rig(receiver);
        QVERIFY(
            rig.programmer.prepare(kVirtualPort, runsFirmware, kCacheDatabaseImageType, 2000).ok());
        // The SiRF frame of the flash-update command: its payload is the one byte 0x94, the value
        // of kFlashUpdateCommand, inside the usual start bytes, length, checksum and end bytes.
        const QByteArray frame = QByteArray::fromHex("a0a20001940094b0b3");
        QCOMPARE(int(receiver.hostBytes().count(frame)), flashUpdateCommands);
        // The command is the first thing the receiver hears.
        if (flashUpdateCommands > 0)
            QVERIFY(receiver.hostBytes().startsWith(frame));
        const QList<LineEvent> events = receiver.lineEvents();
        // One raised DTR anywhere in the run is enough. With the command it must never be raised,
        // which shows that the two ways are not mixed.
        const bool anyDtr =
            std::any_of(events.cbegin(), events.cend(), [](const LineEvent &e) { return e.dtr; });
        QCOMPARE(anyDtr, dtrRaised);
        rig.programmer.close();
    }

    void successfulRun()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        // 120386 bytes reach into a second sector set, so the run erases more than one set and
        // writes across the boundary at 65536.
        const QByteArray image = patternBytes(120386);
        const LoadResult result = programImage(rig, image);
        QVERIFY(result.ok());
        QCOMPARE(result.step, LoadStep::Finish);
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program),
                 chunkCountFor(qint32(image.size())));
        // The one CRC is that of finish. A piece is read back by CRC only when its reply was lost,
        // which does not happen here.
        QCOMPARE(receiver.model().requestCount(EngineOpcode::ComputeCrc), 1);
        // The pieces follow each other here without the worker's pauses.
        QCOMPARE(receiver.model().protocolBreaches().filter("CRC request"), QStringList());
        QVERIFY(runEnded(receiver, rig));
    }

    void failedStages_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<LoadStep>("step");
        // One row for each step of a run, so that the step in the result is checked together with
        // the error.
        QTest::newRow("session start") << ReceiverFault::NoReply << int(EngineOpcode::KindRequest)
                                       << LoadError::ComError << LoadStep::Prepare;
        QTest::newRow("chunk") << ReceiverFault::NonZeroStatus << int(EngineOpcode::Program)
                               << LoadError::DeviceWriteFail << LoadStep::WriteChunk;
        QTest::newRow("verification") << ReceiverFault::WrongCrc << int(EngineOpcode::ComputeCrc)
                                      << LoadError::DeviceChecksumFail << LoadStep::Finish;
    }

    // A reply the line damaged, to a request the chip may have taken and that cannot go again:
    // the receiver is restarted and the session started anew, at most twice and only while
    // nothing is erased. A damaged open is first closed and opened again within the session.
    void damagedReplyBeforeTheErase_data()
    {
        QTest::addColumn<int>("opcode");
        // The damage is used up after this many replies. The number therefore decides how many
        // attempts, and then how many sessions, fail before one gets through.
        QTest::addColumn<int>("times");   // damaged replies in a row, from the first request on
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<int>("restarts");

        // A boot packet cannot be sent twice in one session, so a single damaged reply costs a
        // restart; the second session meets no more damage and the load succeeds.
        QTest::newRow("boot packet, once")
            << int(EngineOpcode::BootPacket) << 1 << LoadError::None << 1;
        QTest::newRow("rate change, once")
            << int(EngineOpcode::RateChange) << 1 << LoadError::None << 1;
        QTest::newRow("burner start, once")
            << int(EngineOpcode::BurnerStart) << 1 << LoadError::None << 1;
        // This request may be repeated, so it takes a whole row of kExchangeAttempts damaged
        // replies to use up the session. The next session finds the damage spent.
        QTest::newRow("kind request, at every attempt of one session")
            << int(EngineOpcode::KindRequest) << kExchangeAttempts << LoadError::None << 1;
        // The stub took the piece: its ACK came, so it is in, and the upload goes on.
        QTest::newRow("burner piece")
            << int(EngineOpcode::BurnerPiece) << 1 << LoadError::None << 0;
        // The area is closed and opened again, which mends the damage without leaving the session,
        // hence no restart.
        QTest::newRow("area open, once")
            << int(EngineOpcode::OpenArea) << 1 << LoadError::None << 0;
        QTest::newRow("confirmation, once")
            << int(EngineOpcode::OpenConfirmation) << 1 << LoadError::None << 0;
        QTest::newRow("area open, three times")
            << int(EngineOpcode::OpenArea) << kExchangeAttempts << LoadError::None << 0;
        // An open has its own number of attempts, larger than the kExchangeAttempts of the row
        // above, which is still mended within the session. Only when all of them are spent is the
        // session started anew.
        QTest::newRow("area open, at every attempt of one session")
            << int(EngineOpcode::OpenArea) << FlashEngine::kOpenAttempts << LoadError::None << 1;
        // Describing a set changes nothing in the flash. As no erase has gone out yet, a restart
        // is still allowed here.
        QTest::newRow("sector set info, at every attempt")
            << int(EngineOpcode::SectorSetInfo) << kExchangeAttempts << LoadError::None << 1;
        // Every session meets it: after two restarts the step's own text, which names no port.
        QTest::newRow("boot packet, every session")
            << int(EngineOpcode::BootPacket) << 3 << LoadError::LoaderError << 2;
        QTest::newRow("rate change, every session")
            << int(EngineOpcode::RateChange) << 3 << LoadError::ComError << 2;
        QTest::newRow("burner start, every session")
            << int(EngineOpcode::BurnerStart) << 3 << LoadError::BurnerError << 2;
        // Three sessions, the first and two restarts, each use up kOpenAttempts, so the product
        // leaves no session with a good reply.
        QTest::newRow("confirmation, every session")
            << int(EngineOpcode::OpenConfirmation) << 3 * FlashEngine::kOpenAttempts
            << LoadError::FlashOpenFail << 2;
        // Once an erase went out, the old database may be gone: no restart.
        QTest::newRow("erase, at every attempt")
            << int(EngineOpcode::EraseSectorSet) << kExchangeAttempts << LoadError::DeviceEraseFail
            << 0;
    }

    void damagedReplyBeforeTheErase()
    {
        QFETCH(int, opcode);
        QFETCH(int, times);
        QFETCH(LoadError, error);
        QFETCH(int, restarts);

        VirtualReceiver receiver(withFaultTimes(ReceiverFault::BadCheckByte, opcode, times));
        ProgrammerRig rig(receiver);
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        const QByteArray image = patternBytes(70000);
        // A whole run is made, since a row that succeeds has to show that the image is complete
        // even after a restarted session.
        const LoadResult result = programImage(rig, image);
        QCOMPARE(result.error, error);
        QCOMPARE(result.sessionRestarts, restarts);
        QVERIFY(runEnded(receiver, rig));
        // Each restart and the end of the run put the receiver into its firmware by the lines.
        QCOMPARE(runModeRestarts(receiver.lineEvents()), restarts + 1);
        // However often a session or request was repeated, no piece may go over cells that were
        // not erased first.
        QCOMPARE(receiver.model().programsOverUnerasedCells(), 0);
        // A success must have the new image, and a failure before the erase the old database in
        // full. The erase row promises neither: an erase whose reply was damaged may have been
        // carried out.
        if (result.ok())
            QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        else if (opcode != EngineOpcode::EraseSectorSet)
            QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
        // The port could be opened and only the exchange failed, so the text must be the plain one
        // for ComError.
        if (error == LoadError::ComError)
            QCOMPARE(loadResultText(result),
                     QStringLiteral("Flash programming failed.  ... COM Error"));
    }

    // A program request whose reply was lost is never sent over cells the chip may have
    // written: the CRC of its range is read back first.
    void programReplyLost_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        // One read of the CRC makes up to kExchangeAttempts requests, and a lost piece gets up to
        // kReadBackAttempts reads. The rows go from damage within one read, over one whole read,
        // to all reads.
        QTest::addColumn<int>("crcRepliesDamaged");   // of the read-back, in a row
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<int>("programRequests");   // beyond one per chunk
        QTest::newRow("reply damaged, read back written")
            << ReceiverFault::BadCheckByte << 0 << LoadError::None << 0;
        QTest::newRow("no reply, read back written")
            << ReceiverFault::NoReply << 0 << LoadError::None << 0;
        // All attempts but the last are damaged, so the first read still gets its CRC and the
        // piece counts as written.
        QTest::newRow("reply damaged, read back on the second try")
            << ReceiverFault::BadCheckByte << kExchangeAttempts - 1 << LoadError::None << 0;
        // With a NAK the chip has not taken the request, so nothing can have been written and the
        // piece goes out again without a read-back. That is the one extra program request.
        QTest::newRow("refused: sent again at once")
            << ReceiverFault::Nak << 0 << LoadError::None << 1;
        QTest::newRow("reply damaged, CRC damaged at every attempt of one read")
            << ReceiverFault::BadCheckByte << kExchangeAttempts << LoadError::None << 0;
        QTest::newRow("reply damaged, CRC never readable")
            << ReceiverFault::BadCheckByte << FlashEngine::kReadBackAttempts * kExchangeAttempts
            << LoadError::DeviceWriteFail << 0;
    }

    void programReplyLost()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, crcRepliesDamaged);
        QFETCH(LoadError, error);
        QFETCH(int, programRequests);

        // The fault strikes once, at the second program request, so a good piece lies before the
        // lost one and others follow it.
        ReceiverConfig config = withFaultTimes(fault, EngineOpcode::Program, 1, 2);
        if (crcRepliesDamaged > 0)
            config.faults.append(FaultInjection{ReceiverFault::BadCheckByte,
                                                EngineOpcode::ComputeCrc, 1, 0, crcRepliesDamaged});
        VirtualReceiver receiver(config);
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(5000);
        const LoadResult result = programImage(rig, image);
        QCOMPARE(result.error, error);
        QCOMPARE(receiver.model().programsOverUnerasedCells(), 0);
        // The read-back CRC starts where every CRC request does.
        QCOMPARE(receiver.model().protocolBreaches().filter("CRC request"), QStringList());
        if (result.ok()) {
            QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
            // Pieces found written are not sent again, so the count stays at one per chunk except
            // where the row expects the repeat.
            QCOMPARE(receiver.model().requestCount(EngineOpcode::Program),
                     chunkCountFor(qint32(image.size())) + programRequests);
        } else {
            QCOMPARE(result.step, LoadStep::WriteChunk);
            // The lost piece was the last request. With no readable CRC nobody knows what the
            // cells hold, so it is not sent again and the run ends.
            QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 2);
        }
        QVERIFY(runEnded(receiver, rig));
    }

    // Each failing stage ends the run, and the next run starts from a clean state.
    void failedStages()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(LoadError, error);
        QFETCH(LoadStep, step);

        VirtualReceiver receiver(withFault(fault, opcode));
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(3000);
        const LoadResult failed = programImage(rig, image);
        QCOMPARE(failed.error, error);
        QCOMPARE(failed.step, step);
        QVERIFY(runEnded(receiver, rig));

        // The same receiver, link and programmer are used again, and the fault does not strike
        // twice. The second run begins with the flash-update command, so it also needs the
        // receiver back in its firmware.
        QVERIFY(programImage(rig, image).ok());
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    }

    // A chunk reaching past the announced size is refused without touching the chip; the
    // flash session must still end, or the next run could not start its engine session.
    void chunkPastTheSizeLeavesNothingOpen()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(2048);
        QVERIFY(rig.prepare(2047).ok());
        QVERIFY(rig.programmer.write(0, bytesOf(image), 1024).ok());
        // 1024 + 1024 = 2048 is one byte more than the 2047 announced. The piece is refused as a
        // whole and not shortened to the 1023 bytes that would fit.
        QCOMPARE(rig.programmer.write(1024, bytesOf(image) + 1024, 1024).error,
                 LoadError::DeviceEraseFail);
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 1);
        QVERIFY(runEnded(receiver, rig));

        // The proof that the refusal released the session: a full run of exactly 2047 bytes
        // succeeds on the same rig.
        QVERIFY(programImage(rig, image.left(2047)).ok());
    }

    void closeEndsAnOpenRun()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        QVERIFY(rig.prepare(5000).ok());
        QVERIFY(receiver.serialBackend().isOpen());
        rig.programmer.close();
        QVERIFY(!receiver.serialBackend().isOpen());
        QVERIFY(!rig.engine.isSessionOpen());
        // After close the run cannot be verified any more; finish reports that no session is open.
        QCOMPARE(rig.programmer.finish().error, LoadError::SessionOpenFail);
    }

    void destructionEndsAnOpenRun()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        {
            // A second programmer on the rig's link and engine. The block ends its life in
            // mid-run, while the link and engine live on and can be examined.
            Programmer abandoned(rig.link, rig.engine);
            QVERIFY(abandoned.prepare(kVirtualPort, true, kCacheDatabaseImageType, 5000).ok());
        }
        QVERIFY(!receiver.serialBackend().isOpen());
        QVERIFY(!rig.engine.isSessionOpen());
        // Left in its burner: only the line sequence reaches the boot loader now.
        const QByteArray image = patternBytes(5000);
        // Here runsFirmware is false, since a receiver in its burner would not take the
        // flash-update command. The rig's own programmer then makes a full run over the link the
        // other one left.
        QVERIFY(rig.programmer.prepare(kVirtualPort, false, kCacheDatabaseImageType, 5000).ok());
        QVERIFY(writeImage(rig.programmer, image, kChunkSize).ok());
        QVERIFY(rig.programmer.finish().ok());
    }

    void stopDuringPrepare_data()
    {
        QTest::addColumn<int>(
            "stopAfter");   // the request whose first reply sets the stop; -1: at once
        QTest::addColumn<int>("kindRequests");
        QTest::addColumn<int>("openRequests");
        QTest::addColumn<int>("blankChecks");
        QTest::addColumn<int>("erases");
        // With -1 the stop is set from the first time it is asked for, so the run ends before the
        // session start sends its kind request.
        QTest::newRow("after the switch into the boot loader") << -1 << 0 << 0 << 0 << 0;
        QTest::newRow("after the session start")
            << int(EngineOpcode::BurnerPiece) << 1 << 0 << 0 << 0;
        QTest::newRow("after the area opened") << int(EngineOpcode::OpenArea) << 1 << 1 << 0 << 0;
        // The stop comes with the first erase reply. The erase already made stands, and the second
        // of the three sets is not touched.
        QTest::newRow("between two erases")
            << int(EngineOpcode::EraseSectorSet) << 1 << 1 << 1 << 1;
    }

    // A stop asked for during the prepare step takes effect at the next exchange: the run ends
    // there as a failed run ends, and what was not erased yet stays as it was.
    void stopDuringPrepare()
    {
        QFETCH(int, stopAfter);
        QFETCH(int, kindRequests);
        QFETCH(int, openRequests);
        QFETCH(int, blankChecks);
        QFETCH(int, erases);

        VirtualReceiver receiver;
        const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
        ProgrammerRig rig(receiver);
        ReceiverModel &model = receiver.model();
        // The third argument is the question the programmer asks between its exchanges. It looks
        // at the model's request count, so the stop comes at the same place every time, without
        // timing or threads.
        Programmer stopped(rig.link, rig.engine, [&model, stopAfter] {
            return stopAfter < 0 || model.requestCount(stopAfter) > 0;
        });
        // 3 * 65536 = 196608 bytes need three erases on a flash that is not blank, which leaves
        // room to stop between two of them.
        const LoadResult result =
            stopped.prepare(kVirtualPort, true, kCacheDatabaseImageType, 3 * kSetSize);
        QCOMPARE(result.error, LoadError::UserCancel);
        QCOMPARE(result.step, LoadStep::Prepare);
        QCOMPARE(model.requestCount(EngineOpcode::KindRequest), kindRequests);
        QCOMPARE(model.requestCount(EngineOpcode::OpenArea), openRequests);
        QCOMPARE(model.requestCount(EngineOpcode::CheckBlank), blankChecks);
        QCOMPARE(model.requestCount(EngineOpcode::EraseSectorSet), erases);
        const QByteArray firstSetsAfter = model.flashArea(kDatabaseArea).left(int(3 * kSetSize));
        // The range of the image equals the old database exactly when nothing was erased; both
        // directions are checked.
        QCOMPARE(firstSetsAfter == oldDatabase.left(int(3 * kSetSize)), erases == 0);
        // What lies behind the erased sets must be unchanged: with one erase that is everything
        // from offset 65536 on, with none the whole area.
        QCOMPARE(model.flashArea(kDatabaseArea).mid(int(erases * kSetSize)),
                 oldDatabase.mid(int(erases * kSetSize)));
        QVERIFY(!stopped.isAreaOpen());
        QVERIFY(runEnded(receiver, rig));
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);
    }

    void abandonEndsLikeAFailedRun()
    {
        VirtualReceiver receiver;
        ProgrammerRig rig(receiver);
        const QByteArray image = patternBytes(5000);
        QVERIFY(rig.prepare(quint32(image.size())).ok());
        QVERIFY(rig.programmer.write(0, bytesOf(image), 1024).ok());
        // The caller gives the reason, and abandon returns it as the result, with the write step
        // as the place where the run stopped.
        const LoadResult result = rig.programmer.abandon(LoadError::UserCancel);
        QCOMPARE(result.error, LoadError::UserCancel);
        QCOMPARE(result.step, LoadStep::WriteChunk);
        QVERIFY(runEnded(receiver, rig));
        QCOMPARE(runModeRestarts(receiver.lineEvents()), 1);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The include below brings in
// moc's output, which a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(TestProgrammer)
#include "tst_programmer.moc"
