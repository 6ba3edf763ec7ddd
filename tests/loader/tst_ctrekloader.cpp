/*
 * Drives CTrekLoader against a simulated receiver and checks what each stage returns, which status
 * text it leaves, what reaches the flash and whether the serial port is closed again. A run goes
 * createSession, pgrmInit, one pgrmFileChunk per piece, then pgrmCleanup, and programImage bundles
 * the last three. The receiver is built before the loader, because the loader reaches it through
 * the process-wide serial backend and not through an argument. Status text is read from the
 * loader's current session, the flash contents and request counts from the receiver's model.
 */
#include "loadertestsupport.h"

#include "device/serialbackend.h"
#include "loader/ctrekloader.h"
#include "loader/ctreksession.h"
#include "loader/loaderresult.h"
#include "loader/programmingplan.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

namespace {
// Flash area indexes as the receiver model numbers them: image type 1 has to land in area 3, image
// type 2 in area 0.
constexpr int kDatabaseArea = 3;
constexpr int kFirmwareArea = 0;
constexpr int kBootPacket = 0x24;
constexpr int kKindRequest = 42;
constexpr int kProgramRequest = 8;
constexpr int kCrcRequest = 30;
constexpr int kFlashUpdateCommand = 0x94;

const QString kDetected = QStringLiteral("The Trekora detected!");
// The trailing blank belongs to the expected text. kFailed has none, because the reasons appended
// to it bring their own two leading blanks.
const QString kDone = QStringLiteral("Flash programming done. ");
const QString kFailed = QStringLiteral("Flash programming failed.");

// Everything except the one fault keeps its default. failedStages runs a second, successful pass
// on the same receiver, so it relies on the injection not firing again then.
ReceiverConfig withFault(ReceiverFault fault, int opcode)
{
    ReceiverConfig config;
    FaultInjection injection;
    injection.fault = fault;
    injection.opcode = opcode;
    config.faults.append(injection);
    return config;
}

// Hands the image to the loader the way the window's driver does; returns the first failing
// stage's result, or pgrmCleanup's.
int programImage(CTrekLoader &loader, const QByteArray &image)
{
    // A failing stage returns at once without calling pgrmCleanup. Tests that then expect a closed
    // port therefore prove that the loader ends the flash session by itself.
    if (const int init = loader.pgrmInit(qint32(image.size()), kCacheDatabaseImageType); init != 0)
        return init;
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    qint32 sent = 0;
    for (int chunk = 0; chunk < chunkCountFor(qint32(image.size())); ++chunk) {
        // The last chunk carries only what is left. The offset passed on is the number of bytes
        // already sent, so chunks are contiguous and in ascending order.
        const qint32 length = qMin(kChunkSize, qint32(image.size()) - sent);
        if (const int result = loader.pgrmFileChunk(length, sent, bytes + sent); result != 0)
            return result;
        sent += length;
    }
    return loader.pgrmCleanup();
}

// Needs both halves: a receiver back in its firmware with the port still open would block the next
// run, and a closed port says nothing about the receiver's mode.
bool endedInRunMode(VirtualReceiver &receiver)
{
    return receiver.model().mode() == ReceiverModel::Mode::RunMode && !serialBackend()->isOpen();
}
} // namespace

// Qt Test runs the private slots one by one and calls a slot once per row of its _data partner. No
// loader or receiver is kept between slots, so a test cannot inherit an open port from a loader of
// an earlier one.
class TestCTrekLoader : public QObject
{
    Q_OBJECT

private slots:
    void withoutSession()
    {
        VirtualReceiver receiver;
        CTrekLoader loader;
        const unsigned char byte = 0;
        QVERIFY(!loader.hasSession());
        QCOMPARE(loader.pgrmFileChunk(1, 0, &byte), CTrekLoader::kNoSession);
        QCOMPARE(loader.pgrmCleanup(), CTrekLoader::kNoSession);
        // Without a session pgrmInit answers with kStageFailed, not kNoSession as the other two
        // stages do. Valid and invalid arguments give the same code here, so callers must ask
        // hasSession() to tell the cases apart.
        QCOMPARE(loader.pgrmInit(1000, kCacheDatabaseImageType), CTrekLoader::kStageFailed);
        QCOMPARE(loader.pgrmInit(1000, 0), CTrekLoader::kStageFailed);
        QCOMPARE(loader.pgrmInit(-1, kCacheDatabaseImageType), CTrekLoader::kStageFailed);
        // Closing with no session has to be harmless. The checks below cover the calls above as
        // well: no byte sent, no line moved, port never opened.
        loader.closeSession();
        QVERIFY(receiver.hostBytes().isEmpty());
        QVERIFY(receiver.lineEvents().isEmpty());
        QCOMPARE(receiver.serialBackend().openCount(), 0);
        QVERIFY(!loader.hasSession());
    }

    void initChecks_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<qint32>("imageType");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");

        const QString badSize = kFailed + QStringLiteral("  ... Invalid File Size");
        const QString badType = kFailed + QStringLiteral("  ... Invalid File Type");
        // Rows sit on both sides of each limit: 2072576 bytes pass as a database and 2072577 do
        // not, 524288 pass as firmware and 524289 do not.
        QTest::newRow("largest database") << 2072576 << 1 << 0 << kDetected;
        QTest::newRow("database one byte too large") << 2072577 << 1 << -4 << badSize;
        QTest::newRow("negative database size") << -1 << 1 << -4 << badSize;
        // Zero is the lowest accepted size, so only negative sizes are refused at the bottom end.
        QTest::newRow("empty database") << 0 << 1 << 0 << kDetected;
        QTest::newRow("largest firmware") << 524288 << 2 << 0 << kDetected;
        QTest::newRow("firmware one byte too large") << 524289 << 2 << -4 << badSize;
        QTest::newRow("negative firmware size") << -1 << 2 << -4 << badSize;
        QTest::newRow("type 0") << 1000 << 0 << -4 << badType;
        QTest::newRow("type 3") << 1000 << 3 << -4 << badType;
        // Both arguments are wrong here. Getting the file type text shows that the type is
        // examined first, which matters because the size limit depends on the type.
        QTest::newRow("type checked before size") << -1 << 3 << -4 << badType;
    }

    void initChecks()
    {
        QFETCH(qint32, size);
        QFETCH(qint32, imageType);
        QFETCH(int, result);
        QFETCH(QString, status);

        VirtualReceiver receiver;
        CTrekLoader loader;
        loader.createSession();
        QCOMPARE(loader.pgrmInit(size, imageType), result);
        // In the accepted rows the text is still the one from detection, so a successful pgrmInit
        // must not overwrite it.
        QCOMPARE(loader.currentSession()->statusText(), status);
        if (result == 0) {
            // Exactly one boot packet and burner mode mean that the switch is complete when
            // pgrmInit returns, before the first chunk is sent.
            QCOMPARE(receiver.model().requestCount(kBootPacket), 1);
            QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::Burner);
        } else {
            // Refused before any switch into the boot loader; the receiver only gets restarted.
            QCOMPARE(receiver.model().requestCount(kFlashUpdateCommand), 0);
            QCOMPARE(receiver.model().requestCount(kBootPacket), 0);
            QVERIFY(endedInRunMode(receiver));
        }
        // In the refused rows the port is already closed at this point, so closeSession must also
        // cope with a run that has ended.
        loader.closeSession();
        QVERIFY(!serialBackend()->isOpen());
    }

    void flashAreaByImageType_data()
    {
        QTest::addColumn<qint32>("imageType");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("otherArea");
        QTest::newRow("database") << 1 << kDatabaseArea << kFirmwareArea;
        QTest::newRow("firmware") << 2 << kFirmwareArea << kDatabaseArea;
    }

    void flashAreaByImageType()
    {
        QFETCH(qint32, imageType);
        QFETCH(int, area);
        QFETCH(int, otherArea);

        VirtualReceiver receiver;
        CTrekLoader loader;
        loader.createSession();
        // Taken before pgrmInit so that the comparison at the end also catches an erase or write
        // that strays into the other area during any stage.
        const QByteArray untouched = receiver.model().flashArea(otherArea);
        const QByteArray image = patternBytes(1500);
        QCOMPARE(loader.pgrmInit(qint32(image.size()), imageType), 0);
        // 1500 bytes go out as 1024 at offset 0 and 476 at offset 1024, which covers a full and a
        // partial chunk.
        QCOMPARE(loader.pgrmFileChunk(1024, 0, reinterpret_cast<const unsigned char *>(image.constData())), 0);
        QCOMPARE(loader.pgrmFileChunk(476, 1024, reinterpret_cast<const unsigned char *>(image.constData()) + 1024),
                 0);
        QCOMPARE(loader.pgrmCleanup(), 0);
        // Only the first 1500 bytes are compared, since the image need not fill the area.
        QCOMPARE(receiver.model().flashArea(area).left(image.size()), image);
        QCOMPARE(receiver.model().flashArea(otherArea), untouched);
    }

    // A receiver that answered the query takes the flash-update command; one that did not
    // is put into its boot loader by the line sequence, which raises DTR.
    void bootSwitch_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("flashUpdateCommands");
        QTest::addColumn<bool>("dtrRaised");
        QTest::newRow("versions known") << false << 1 << false;
        QTest::newRow("versions unknown") << true << 0 << true;
    }

    void bootSwitch()
    {
        QFETCH(bool, silent);
        QFETCH(int, flashUpdateCommands);
        QFETCH(bool, dtrRaised);

        ReceiverConfig config;
        config.silent = silent;
        VirtualReceiver receiver(config);
        CTrekLoader loader;
        loader.createSession();
        // This flag separates the two rows: it is false for the silent receiver, and pgrmInit must
        // still succeed by the other route.
        QCOMPARE(loader.currentSession()->isVersionsKnown(), !silent);
        QCOMPARE(loader.pgrmInit(2000, kCacheDatabaseImageType), 0);
        // The complete frame: start a0a2, payload length 0001, payload 94 (kFlashUpdateCommand),
        // checksum 0094, end b0b3. Counting it in the raw host bytes also checks the framing, not
        // just the opcode.
        const QByteArray frame = QByteArray::fromHex("a0a20001940094b0b3");
        QCOMPARE(int(receiver.hostBytes().count(frame)), flashUpdateCommands);
        const QList<LineEvent> events = receiver.lineEvents();
        // One event with DTR raised is enough. The command route must leave DTR low throughout, so
        // a single stray pulse fails the first row.
        const bool anyDtr = std::any_of(events.cbegin(), events.cend(), [](const LineEvent &e) { return e.dtr; });
        QCOMPARE(anyDtr, dtrRaised);
        loader.closeSession();
    }

    void successfulRun()
    {
        VirtualReceiver receiver;
        CTrekLoader loader;
        loader.createSession();
        // The length is not a multiple of 1024: 117 times 1024 is 119808, which leaves 578 bytes,
        // so in steps of that size the run ends on a partial chunk.
        const QByteArray image = patternBytes(120386);
        QCOMPARE(programImage(loader, image), 0);
        QCOMPARE(loader.currentSession()->statusText(), kDone);
        QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
        // One program request per chunk: a repeated or dropped request would change the count even
        // if the flash contents matched.
        QCOMPARE(receiver.model().requestCount(kProgramRequest), chunkCountFor(qint32(image.size())));
        QVERIFY(endedInRunMode(receiver));

        // Four seconds later the window probes again and finds the receiver in its firmware.
        QCOMPARE(loader.resetSession(), 0);
        QCOMPARE(loader.currentSession()->statusText(), kDetected);
        QVERIFY(loader.currentSession()->isVersionsKnown());
    }

    void failedStages_data()
    {
        QTest::addColumn<ReceiverFault>("fault");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<QString>("status");
        // Each row spoils a different request, so the run stops at a different point and for a
        // different reason.
        QTest::newRow("session start") << ReceiverFault::NoReply << kKindRequest
                                       << kFailed + QStringLiteral("  ... COM Error");
        QTest::newRow("chunk") << ReceiverFault::NonZeroStatus << kProgramRequest
                               << kFailed + QStringLiteral("  ... Device Write Fail");
        QTest::newRow("verification") << ReceiverFault::WrongCrc << kCrcRequest
                                      << kFailed + QStringLiteral("  ... Device Checksum Fail");
    }

    // Each failing stage reports its text, and the next run starts from a clean state.
    void failedStages()
    {
        QFETCH(ReceiverFault, fault);
        QFETCH(int, opcode);
        QFETCH(QString, status);

        VirtualReceiver receiver(withFault(fault, opcode));
        CTrekLoader loader;
        loader.createSession();
        const QByteArray image = patternBytes(3000);
        // The code is the same wherever the run broke off. Only the status text tells the causes
        // apart.
        QCOMPARE(programImage(loader, image), CTrekLoader::kStageFailed);
        QCOMPARE(loader.currentSession()->statusText(), status);
        // The stage name passed is pgrmInit in every row, yet the expected text stays that of the
        // session, so for kStageFailed the session's own reason must win over the name.
        QCOMPARE(stageFailureText(CTrekLoader::kStageFailed, QStringLiteral("pgrmInit"), loader), status);
        QVERIFY(endedInRunMode(receiver));

        // The probe must succeed on the receiver that has just failed, and it puts the session
        // back in shape for the second run.
        QCOMPARE(loader.resetSession(), 0);
        QCOMPARE(programImage(loader, image), 0);
        QCOMPARE(loader.currentSession()->statusText(), kDone);
    }

    // A chunk reaching past the announced size is refused without touching the chip; the
    // flash session must still end, or the next run could not start its engine session.
    void chunkPastTheSizeLeavesNothingOpen()
    {
        VirtualReceiver receiver;
        CTrekLoader loader;
        loader.createSession();
        const QByteArray image = patternBytes(2048);
        const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
        QCOMPARE(loader.pgrmInit(2047, kCacheDatabaseImageType), 0);
        QCOMPARE(loader.pgrmFileChunk(1024, 0, bytes), 0);
        // The chunk would end at 1024 + 1024 = 2048, one byte past the announced 2047.
        QCOMPARE(loader.pgrmFileChunk(1024, 1024, bytes + 1024), CTrekLoader::kStageFailed);
        QCOMPARE(loader.currentSession()->statusText(), kFailed + QStringLiteral("  ... Device Erase Fail"));
        // Only the first chunk was programmed. A count of 2 would mean that the refused chunk had
        // reached the chip.
        QCOMPARE(receiver.model().requestCount(kProgramRequest), 1);
        QVERIFY(endedInRunMode(receiver));

        // Without a refresh in between.
        QCOMPARE(programImage(loader, image.left(2047)), 0);
        QCOMPARE(loader.currentSession()->statusText(), kDone);
    }

    void resultTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << int(Success) << QStringLiteral("Flash programming done. ");
        // The plain failure text ends in one blank, while the texts with a reason have two blanks
        // before the dots. The literals are spelled out so that such differences are caught.
        QTest::newRow("general failure") << int(GeneralFailure) << QStringLiteral("Flash programming failed. ");
        QTest::newRow("write") << int(DeviceWriteFail)
                               << QStringLiteral("Flash programming failed.  ... Device Write Fail");
        QTest::newRow("already open") << int(SessionAlreadyOpen)
                                      << QStringLiteral("Flash programming failed.  ... Session Already Open");
        QTest::newRow("size") << int(InvalidFileSize)
                              << QStringLiteral("Flash programming failed.  ... Invalid File Size");
    }

    // A pure mapping from code to text, so no receiver or session is needed.
    void resultTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(programmingResultText(code), text);
    }

    void closeSessionEndsAnOpenRun()
    {
        VirtualReceiver receiver;
        CTrekLoader loader;
        loader.createSession();
        QCOMPARE(loader.pgrmInit(5000, kCacheDatabaseImageType), 0);
        // Confirms that the port is really open in mid-run. Otherwise the closed check after
        // closeSession would prove nothing.
        QVERIFY(serialBackend()->isOpen());
        loader.closeSession();
        QVERIFY(!serialBackend()->isOpen());
        // closeSession ends the run and empties the text but keeps the session object. That is why
        // pgrmCleanup below fails with a session error text instead of returning kNoSession.
        QVERIFY(loader.hasSession());
        QVERIFY(loader.currentSession()->statusText().isEmpty());
        QCOMPARE(loader.pgrmCleanup(), CTrekLoader::kStageFailed);
        QCOMPARE(loader.currentSession()->statusText(), kFailed + QStringLiteral("  ... Session Open Fail"));
    }

    void destructionEndsAnOpenRun()
    {
        VirtualReceiver receiver;
        {
            // The inner block makes the destructor run while the receiver still exists, with the
            // run open and neither pgrmCleanup nor closeSession called.
            CTrekLoader loader;
            loader.createSession();
            QCOMPARE(loader.pgrmInit(5000, kCacheDatabaseImageType), 0);
        }
        QVERIFY(!serialBackend()->isOpen());
        // A second loader on the same receiver completes a full run, so the first must have
        // released the port and any engine session.
        CTrekLoader next;
        next.createSession();
        QCOMPARE(programImage(next, patternBytes(5000)), 0);
    }
};

// No GUI application is created. The include that follows is needed because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCTrekLoader)
#include "tst_ctrekloader.moc"
