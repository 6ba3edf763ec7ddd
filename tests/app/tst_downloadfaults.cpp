// Download from the window into the virtual receiver, whole and with one fault in each
// exchange of the boot, burner and flash protocol.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "loader/programmingpace.h"
#include "sim/simserialbackend.h"

#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kQueryFile =
    QStringLiteral("pq-25-caches-wpts.gpx");   // the one real file of three chunks
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kFailed = QStringLiteral("Flash programming failed.");
const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kFirmware = QStringLiteral("TRK-FW 3.2.1");
const QString kDatabase = QStringLiteral("TRK-DB 2026.12");
constexpr int kRunTimeoutMs = 60000;
constexpr int kCliTimeoutMs = 30000;

// Identification words for which the chip's clock is in no table (variant 0, word B code 1).
constexpr quint8 kUnknownClockVariant = 0;
constexpr quint16 kUnknownClockWordB = 0x0001;
}   // namespace

// A failed check inside a helper returns from the helper only.
#define RETURN_IF_FAILED()                                                                         \
    do {                                                                                           \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

class TestDownloadFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void downloadsRealQuery();
    void faults_data();
    void faults();

private:
    void openWindow(const ReceiverConfig &config);
    void download();
    void checkRunEnded(const QString &text);
    void checkPanelRefreshed();

    QTemporaryDir workDir;
    QByteArray expectedImage;
    std::unique_ptr<VirtualReceiver> receiver;
    ReceiverSocket socket;
    std::unique_ptr<WindowUnderTest> subject;
};

// The image the command line builds for the file: Download must program exactly these bytes.
void TestDownloadFaults::initTestCase()
{
    QVERIFY(workDir.isValid());
    const QString imagePath = workDir.filePath(QStringLiteral("expected.bin"));
    QProcess cli;
    cli.start(QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli"),
              {QStringLiteral("image"), fixturePath(kQueryFile), QStringLiteral("-o"), imagePath});
    QVERIFY2(cli.waitForFinished(kCliTimeoutMs), qPrintable(cli.errorString()));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    QFile image(imagePath);
    QVERIFY(image.open(QIODevice::ReadOnly));
    expectedImage = image.readAll();
    // The program faults below pick the third chunk.
    QVERIFY2(chunkCountFor(qint32(expectedImage.size())) >= 3, "the query's image is too small");
}

// Each window has a worker of its own, whose flash engine has not learnt the chip's clock yet:
// every first run asks for the identification words, as the first run of a new process does.
void TestDownloadFaults::cleanup()
{
    subject.reset();
    socket.plug(nullptr);
    receiver.reset();
}

void TestDownloadFaults::openWindow(const ReceiverConfig &config)
{
    receiver = std::make_unique<VirtualReceiver>(config);
    socket.plug(receiver.get());
    subject = std::make_unique<WindowUnderTest>(workerOn(socket));
    QVERIFY(subject->waitUntilSettled());
    subject->selectFile(fixturePath(kQueryFile));
    QCOMPARE(subject->probe.selectedFiles(), QStringList{fixturePath(kQueryFile)});
}

// Clicks Download, which must be taken at once, and runs the event loop until the run ends.
void TestDownloadFaults::download()
{
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QCOMPARE(subject->probe.state(), MainWindow::State::Importing);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
}

// What every run leaves behind, good or bad: the text, an idle window and a free receiver. A
// flash engine session left open would refuse the next run ("Session Already Open"), which
// the callers try.
void TestDownloadFaults::checkRunEnded(const QString &text)
{
    QCOMPARE(subject->panel(), QStringList({text, "", ""}));
    // A failure also comes in a box with the same text and what the user can try.
    if (text == kDone) {
        QVERIFY2(subject->dialogs.messages.isEmpty(), "Download was refused or warned");
    } else {
        QCOMPARE(subject->dialogs.messages.size(), 1);
        const DialogRecorder::Message box = subject->dialogs.messages.takeFirst();
        QCOMPARE(box.kind, Dialogs::MessageKind::Warning);
        QCOMPARE(box.text, text);
        QVERIFY2(box.informativeText.contains(QStringLiteral("Download again")),
                 qPrintable(box.informativeText));
    }
    const QProgressBar *bar = subject->probe.ui().progressBar;
    QVERIFY2(bar->value() < bar->minimum(), "the bar still shows progress");
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);
    QVERIFY2(!receiver->serialBackend().isOpen(), "the serial port is still held");
}

// The refresh the end of a run schedules, without its four seconds.
void TestDownloadFaults::checkPanelRefreshed()
{
    subject->probe.fireRefreshTimer();
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), QStringList({kDetected, kFirmware, kDatabase}));
}

void TestDownloadFaults::downloadsRealQuery()
{
    openWindow(ReceiverConfig());
    RETURN_IF_FAILED();

    download();
    RETURN_IF_FAILED();

    checkRunEnded(kDone);
    RETURN_IF_FAILED();
    QCOMPARE(receiver->model().flashArea(3).left(expectedImage.size()), expectedImage);
    QCOMPARE(receiver->model().requestCount(EngineOpcode::Program),
             chunkCountFor(qint32(expectedImage.size())));
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
    checkPanelRefreshed();
}

void TestDownloadFaults::faults_data()
{
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("unknownClock");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("times");   // requests in a row the fault meets

    const auto row = [](const char *name, int opcode, int occurrence, ReceiverFault fault,
                        const char *reason, bool unknownClock = false,
                        int times = kExchangeAttempts) {
        QTest::newRow(name) << opcode << occurrence << int(fault) << unknownClock
                            << QString::fromLatin1(reason) << times;
    };
    // Session start: the boot stub, the chip's identification and clock, the rate change.
    row("boot packet, no ACK", EngineOpcode::BootPacket, 1, ReceiverFault::NoAck,
        "  ... Loader Error");
    row("boot packet, wrong check byte", EngineOpcode::BootPacket, 1, ReceiverFault::BadCheckByte,
        "  ... Loader Error");
    row("chip kind, NAK", EngineOpcode::KindRequest, 1, ReceiverFault::Nak, "  ... COM Error");
    row("chip variant, no reply", EngineOpcode::VariantRequest, 1, ReceiverFault::NoReply,
        "  ... COM Error");
    // A damaged reply restarts the session, twice at most: the fault meets every attempt of all
    // three.
    row("identification A, bad check byte", EngineOpcode::IdentificationA, 1,
        ReceiverFault::BadCheckByte, "  ... COM Error", false, 3 * kExchangeAttempts);
    row("identification B, one byte too few", EngineOpcode::IdentificationB, 1,
        ReceiverFault::MissingReplyByte, "  ... COM Error");
    row("clock configuration, one byte too many", EngineOpcode::ClockConfiguration, 1,
        ReceiverFault::ExtraReplyByte, "  ... COM Error");
    row("clock in no table", -1, 1, ReceiverFault::None, "  ... Session Open Fail", true);
    row("rate change, wrong reply opcode", EngineOpcode::RateChange, 1,
        ReceiverFault::WrongReplyOpcode, "  ... COM Error");
    // Burner upload.
    row("burner piece 5, NAK", EngineOpcode::BurnerPiece, 5, ReceiverFault::Nak,
        "  ... Burner Error");
    row("burner piece 1, wrong reply opcode", EngineOpcode::BurnerPiece, 1,
        ReceiverFault::WrongReplyOpcode, "  ... Burner Error");
    row("burner start, no reply", EngineOpcode::BurnerStart, 1, ReceiverFault::NoReply,
        "  ... Burner Error");
    // Opening the area, blank check and erase.
    row("open, wrong reply opcode", EngineOpcode::OpenArea, 1, ReceiverFault::WrongReplyOpcode,
        "  ... Flash Open Fail");
    row("open, non-zero status", EngineOpcode::OpenArea, 1, ReceiverFault::NonZeroStatus,
        "  ... Flash Open Fail");
    row("open follow-up, no ACK", EngineOpcode::OpenConfirmation, 1, ReceiverFault::NoAck,
        "  ... Flash Open Fail");
    row("blank check, one byte too many", EngineOpcode::CheckBlank, 1,
        ReceiverFault::ExtraReplyByte, "  ... Flash Open Fail");
    row("sector info, no reply", EngineOpcode::SectorSetInfo, 1, ReceiverFault::NoReply,
        "  ... Device Erase Fail");
    row("erase, non-zero status", EngineOpcode::EraseSectorSet, 1, ReceiverFault::NonZeroStatus,
        "  ... Device Erase Fail");
    row("erase, one byte too few", EngineOpcode::EraseSectorSet, 1, ReceiverFault::MissingReplyByte,
        "  ... Device Erase Fail");
    // Programming and the final check.
    row("program 3, non-zero status", EngineOpcode::Program, 3, ReceiverFault::NonZeroStatus,
        "  ... Device Write Fail");
    row("program 1, NAK", EngineOpcode::Program, 1, ReceiverFault::Nak, "  ... Device Write Fail");
    row("program 2, no ACK", EngineOpcode::Program, 2, ReceiverFault::NoAck,
        "  ... Device Write Fail");
    // The panel says what ended the run.
    row("port vanishes at program 2", EngineOpcode::Program, 2, ReceiverFault::PortVanishes,
        "  ... Device Write Fail (the receiver was disconnected)");
    row("CRC, wrong CRC", EngineOpcode::ComputeCrc, 1, ReceiverFault::WrongCrc,
        "  ... Device Checksum Fail");
    row("CRC, no reply", EngineOpcode::ComputeCrc, 1, ReceiverFault::NoReply,
        "  ... Device Checksum Fail");
}

// Every fault ends the run with its text and leaves the window, the port, the flash engine and
// the receiver ready: the panel comes back, and the next Download on a sound receiver works.
void TestDownloadFaults::faults()
{
    QFETCH(int, opcode);
    QFETCH(int, occurrence);
    QFETCH(int, fault);
    QFETCH(bool, unknownClock);
    QFETCH(QString, reason);
    QFETCH(int, times);
    ReceiverConfig config;
    if (ReceiverFault(fault) != ReceiverFault::None) {
        // The fault meets every attempt of the exchange, so that no retry gets past it.
        FaultInjection injection{ReceiverFault(fault), opcode, occurrence};
        injection.times = times;
        config.faults.append(injection);
    }
    if (unknownClock) {
        config.chipVariant = kUnknownClockVariant;
        config.identificationWordB = kUnknownClockWordB;
    }
    openWindow(config);
    RETURN_IF_FAILED();

    download();
    RETURN_IF_FAILED();

    checkRunEnded(kFailed + reason);
    RETURN_IF_FAILED();
    if (opcode >= 0)
        QVERIFY2(receiver->model().requestCount(opcode) >= occurrence,
                 "the fault was never reached");
    const bool vanished = ReceiverFault(fault) == ReceiverFault::PortVanishes;
    QCOMPARE(receiver->model().portVanished(), vanished);
    if (vanished) {
        // Nothing reaches a receiver that is gone; it is plugged in again.
        socket.plug(nullptr);
        receiver.reset();
        receiver = std::make_unique<VirtualReceiver>();
        socket.plug(receiver.get());
    } else {
        QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
        receiver->model().config() = ReceiverConfig();
    }
    checkPanelRefreshed();
    RETURN_IF_FAILED();

    const int programsBefore = receiver->model().requestCount(EngineOpcode::Program);
    download();
    RETURN_IF_FAILED();

    checkRunEnded(kDone);
    RETURN_IF_FAILED();
    QCOMPARE(receiver->model().flashArea(3).left(expectedImage.size()), expectedImage);
    QCOMPARE(receiver->model().requestCount(EngineOpcode::Program) - programsBefore,
             chunkCountFor(qint32(expectedImage.size())));
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
}

QTEST_MAIN(TestDownloadFaults)
#include "tst_downloadfaults.moc"
