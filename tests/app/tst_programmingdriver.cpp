#include "app/trekoragui.h"

#include "apptestsupport.h"
#include "loader/programmingplan.h"
#include "sim/virtualreceiver.h"
#include "trekoraguiprobe.h"

#include <QProgressBar>
#include <QtTest>
#include <memory>

namespace {
const QString kUpgrading = QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kBusy = QStringLiteral("There is a download in progress, please wait...");
const QString kFirmware = QStringLiteral("TRK-FW 3.2.1");
const QString kDatabase = QStringLiteral("TRK-DB 2026.12");
constexpr int kRunTimeoutMs = 30000;   // generous: chunks are 30 ms apart in real time
constexpr char kProgramOpcode = 0x08;
constexpr char kCrcOpcode = 0x1E;

// One step of the progress bar and where the driver stood when it moved.
struct ProgressStep
{
    int value;
    int maximum;
    qint32 chunkOffset;   // bytesSent when the bar moved: the offset of the chunk just written
};
} // namespace

class TestProgrammingDriver : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void chunking_data();
    void chunking();
    void startShowsUpgrading();
    void clicksDuringRunLeaveItAlone();
    void failures_data();
    void failures();
    void chunkWithoutSession();
    void initWithoutSession();
    void wholeDownloadOfRealQuery();

private:
    void start(const ReceiverConfig &config = ReceiverConfig());
    QByteArray fillImage(qint32 size);
    void recordProgress();
    void program(qint32 size);
    void checkEnded(const QString &text);

    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<trekoraGui> window;
    std::unique_ptr<TrekoraGuiProbe> probe;
    std::unique_ptr<DialogRecorder> dialogs;
    QList<ProgressStep> steps;
};

void TestProgrammingDriver::cleanup()
{
    dialogs.reset();
    probe.reset();
    window.reset();
    receiver.reset();
    steps.clear();
}

void TestProgrammingDriver::start(const ReceiverConfig &config)
{
    receiver = std::make_unique<VirtualReceiver>(config);
    window = std::make_unique<trekoraGui>();
    probe = std::make_unique<TrekoraGuiProbe>(*window);
    dialogs = std::make_unique<DialogRecorder>();
    recordProgress();
}

// A pattern that shows a chunk written at the wrong offset or cut short.
QByteArray TestProgrammingDriver::fillImage(qint32 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint32 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 1024) & 0xFF);
    std::copy(bytes.cbegin(), bytes.cend(), probe->cacheDb().image);
    return bytes;
}

void TestProgrammingDriver::recordProgress()
{
    QProgressBar *bar = probe->ui().progressBar_1;
    connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
        if (value >= bar->minimum())
            steps.append(ProgressStep{value, bar->maximum(), probe->bytesSent()});
    });
}

// What the Download slot does once the image is built.
void TestProgrammingDriver::program(qint32 size)
{
    probe->downloadBusy() = 1;
    probe->startProgramming(size, probe->cacheDb().image);
}

void TestProgrammingDriver::checkEnded(const QString &text)
{
    QCOMPARE(probe->ui().label_HandyInfoText->text(), text);
    QCOMPARE(probe->ui().label_firmware->text(), QString());
    QCOMPARE(probe->ui().label_database->text(), QString());
    QProgressBar *bar = probe->ui().progressBar_1;
    QVERIFY2(bar->value() < bar->minimum(), "the bar still shows progress");
    QCOMPARE(probe->downloadBusy(), 0);
}

void TestProgrammingDriver::chunking_data()
{
    QTest::addColumn<qint32>("size");
    QTest::addColumn<QList<qint32>>("offsets");

    QTest::newRow("1 byte") << 1 << QList<qint32>({0});
    QTest::newRow("1024") << 1024 << QList<qint32>({0});
    QTest::newRow("1025") << 1025 << QList<qint32>({0, 1024});
    QTest::newRow("3 x 1024") << 3 * 1024 << QList<qint32>({0, 1024, 2048});
    QTest::newRow("3 x 1024 + 1") << 3 * 1024 + 1 << QList<qint32>({0, 1024, 2048, 3072});
}

void TestProgrammingDriver::chunking()
{
    QFETCH(qint32, size);
    QFETCH(QList<qint32>, offsets);
    start();
    const QByteArray image = fillImage(size);

    program(size);
    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);

    checkEnded(kDone);
    QCOMPARE(steps.size(), offsets.size());
    for (int k = 0; k < steps.size(); ++k) {
        QCOMPARE(steps[k].value, k + 1);
        QCOMPARE(steps[k].maximum, int(offsets.size()));
        QCOMPARE(steps[k].chunkOffset, offsets[k]);
    }
    QCOMPARE(probe->bytesSent(), size);
    QCOMPARE(receiver->model().flashArea(3).left(size), image);
    QVERIFY(dialogs->messages.isEmpty());
}

void TestProgrammingDriver::startShowsUpgrading()
{
    start();
    fillImage(2048);

    program(2048);

    QCOMPARE(probe->ui().label_HandyInfoText->text(), kUpgrading);
    QCOMPARE(probe->ui().label_firmware->text(), kFirmware);
    QCOMPARE(probe->ui().label_database->text(), kDatabase);
    QProgressBar *bar = probe->ui().progressBar_1;
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 2);
    QVERIFY(bar->value() < bar->minimum());
    QVERIFY(steps.isEmpty());   // the first chunk waits for its timer
    QCOMPARE(probe->downloadBusy(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);
}

// Download and Refresh are refused between chunks, and a refresh timer left over from an
// earlier run does not cut the session; the image still arrives whole.
void TestProgrammingDriver::clicksDuringRunLeaveItAlone()
{
    start();
    const qint32 size = 6 * 1024;
    const QByteArray image = fillImage(size);
    program(size);
    QTRY_VERIFY_WITH_TIMEOUT(!steps.isEmpty(), kRunTimeoutMs);

    QTest::mouseClick(probe->ui().button_Download, Qt::LeftButton);
    QTest::mouseClick(probe->ui().button_refreshHandyInfo, Qt::LeftButton);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "refreshAfterProgram"));
    QCOMPARE(probe->ui().label_HandyInfoText->text(), kUpgrading);
    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);

    QCOMPARE(dialogs->messages.size(), 2);
    for (const DialogRecorder::Message &message : dialogs->messages) {
        QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
        QCOMPARE(message.text, kBusy);
    }
    checkEnded(kDone);
    QCOMPARE(steps.size(), 6);
    QCOMPARE(receiver->model().flashArea(3).left(size), image);
}

void TestProgrammingDriver::failures_data()
{
    QTest::addColumn<qint32>("size");
    QTest::addColumn<int>("faultKind");
    QTest::addColumn<int>("faultOpcode");
    QTest::addColumn<int>("faultOccurrence");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chunksWritten");

    QTest::newRow("init refuses the size")
        << qint32(2072577) << int(ReceiverFault::None) << -1 << 1
        << "Flash programming failed.  ... Invalid File Size" << 0;
    QTest::newRow("second chunk fails")
        << qint32(3 * 1024) << int(ReceiverFault::NonZeroStatus) << int(kProgramOpcode) << 2
        << "Flash programming failed.  ... Device Write Fail" << 1;
    QTest::newRow("checksum differs")
        << qint32(3 * 1024) << int(ReceiverFault::WrongCrc) << int(kCrcOpcode) << 1
        << "Flash programming failed.  ... Device Checksum Fail" << 3;
}

// Each failure ends the run at once with the loader's text; the panel is refreshed later.
void TestProgrammingDriver::failures()
{
    QFETCH(qint32, size);
    QFETCH(int, faultKind);
    QFETCH(int, faultOpcode);
    QFETCH(int, faultOccurrence);
    QFETCH(QString, text);
    QFETCH(int, chunksWritten);
    ReceiverConfig config;
    if (ReceiverFault(faultKind) != ReceiverFault::None) {
        FaultInjection fault;
        fault.fault = ReceiverFault(faultKind);
        fault.opcode = faultOpcode;
        fault.occurrence = faultOccurrence;
        config.faults.append(fault);
    }
    start(config);
    fillImage(qMin(size, qint32(kImageBufferSize)));

    program(size);
    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);

    checkEnded(text);
    QCOMPARE(probe->loaderMessage(), text);
    QCOMPARE(steps.size(), chunksWritten);
    QTest::qWait(3 * kChunkDelayMs);   // a chunk timer left armed would fire by now
    QCOMPARE(steps.size(), chunksWritten);
    QCOMPARE(probe->ui().label_HandyInfoText->text(), text);
    QVERIFY(dialogs->messages.isEmpty());

    QVERIFY(QMetaObject::invokeMethod(window.get(), "refreshAfterProgram"));
    QCOMPARE(probe->ui().label_firmware->text(), kFirmware);
    QCOMPARE(probe->ui().label_database->text(), kDatabase);
    QCOMPARE(probe->ui().label_HandyInfoText->text(), QStringLiteral("The Trekora detected!"));
}

// The session is gone when the first chunk is due: the stage's own words end the run.
void TestProgrammingDriver::chunkWithoutSession()
{
    start();
    fillImage(2048);
    program(2048);
    QCOMPARE(probe->ui().label_HandyInfoText->text(), kUpgrading);
    probe->replaceLoader(new CTrekLoader);

    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);

    checkEnded(QStringLiteral("pgrmFileChunk -> Unspecified error..."));
    QVERIFY(steps.isEmpty());
}

// Without a session the loader has no status text to give; the window must not read one.
void TestProgrammingDriver::initWithoutSession()
{
    start();
    fillImage(1024);
    probe->replaceLoader(new CTrekLoader);

    program(1024);

    checkEnded(QStringLiteral("pgrmInit -> Unspecified error..."));
    QVERIFY(QMetaObject::invokeMethod(window.get(), "refreshAfterProgram"));
    QCOMPARE(probe->ui().label_firmware->text(), kFirmware);
}

// A real Pocket Query from Select File to the receiver's flash, and the panel four seconds on.
void TestProgrammingDriver::wholeDownloadOfRealQuery()
{
    if (!fixturesPresent())
        QSKIP("The shared Pocket Query files are not here (" TREKORA_FIXTURES_DIR ")");
    start();
    dialogs->answerFileDialog(fixturePath(QStringLiteral("pq-25-caches.gpx")));
    QTest::mouseClick(probe->ui().button_SelectFile, Qt::LeftButton);

    QTest::mouseClick(probe->ui().button_Download, Qt::LeftButton);
    QCOMPARE(probe->downloadBusy(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(probe->downloadBusy() == 0, kRunTimeoutMs);

    QVERIFY(dialogs->messages.isEmpty());
    checkEnded(kDone);
    const qint32 imageLength = probe->cacheDb().imageLength;
    QVERIFY(imageLength > 0);
    QCOMPARE(probe->cacheCount(), 25);
    QCOMPARE(probe->chunkTotal(), chunkCountFor(imageLength));
    QCOMPARE(steps.size(), chunkCountFor(imageLength));
    const QByteArray image(reinterpret_cast<const char *>(probe->cacheDb().image), imageLength);
    QCOMPARE(receiver->model().flashArea(3).left(imageLength), image);
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);

    // The versions come back by themselves, not before the refresh delay.
    QTest::qWait(kRefreshDelayMs * 3 / 4);
    QCOMPARE(probe->ui().label_firmware->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(probe->ui().label_firmware->text(), kFirmware, kRefreshDelayMs);
    QCOMPARE(probe->ui().label_database->text(), kDatabase);
    QCOMPARE(probe->ui().label_HandyInfoText->text(), QStringLiteral("The Trekora detected!"));
}

QTEST_MAIN(TestProgrammingDriver)
#include "tst_programmingdriver.moc"
