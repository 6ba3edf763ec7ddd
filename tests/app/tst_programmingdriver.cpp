#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "loader/programmingpace.h"
#include "sim/simserialbackend.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

namespace {
const QString kUpgrading =
    QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kFirmware = QStringLiteral("TRK-FW 3.2.1");
const QString kDatabase = QStringLiteral("TRK-DB 2026.12");
constexpr int kRunTimeoutMs = 60000;

// One step of the progress bar.
struct ProgressStep
{
    int value;
    int maximum;
};

// A pattern that shows a chunk written at the wrong offset or cut short.
QByteArray patternImage(qint32 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint32 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 1024) & 0xFF);
    return bytes;
}
}   // namespace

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
    void endShowsWorkersText_data();
    void endShowsWorkersText();
    void closingMidRunReleasesReceiver();
    void wholeDownloadOfRealQuery();

private:
    void start(const ReceiverConfig &config = ReceiverConfig());
    void recordProgress();
    void checkEnded(const QString &text);
    void checkPanelRefreshed();
    bool workerHasFinished();

    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
    QList<ProgressStep> steps;
};

void TestProgrammingDriver::cleanup()
{
    if (gate)
        gate->open();
    subject.reset();
    gate.reset();
    receiver.reset();
    steps.clear();
}

void TestProgrammingDriver::start(const ReceiverConfig &config)
{
    receiver = std::make_unique<VirtualReceiver>(config);
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    QVERIFY(subject->waitUntilSettled());
    recordProgress();
}

void TestProgrammingDriver::recordProgress()
{
    QProgressBar *bar = subject->probe.ui().progressBar;
    connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
        if (value >= bar->minimum())
            steps.append(ProgressStep{value, bar->maximum()});
    });
}

// What every end of a run leaves: the text alone in the panel, an empty bar, Download usable
// and the refresh on its way.
void TestProgrammingDriver::checkEnded(const QString &text)
{
    QCOMPARE(subject->panel(), QStringList({text, "", ""}));
    QProgressBar *bar = subject->probe.ui().progressBar;
    QVERIFY2(bar->value() < bar->minimum(), "the bar still shows progress");
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);
    QVERIFY(subject->probe.refreshTimer().isActive());
    QCOMPARE(subject->probe.refreshTimer().interval(), kRefreshDelayMs);
}

// A call sent through the worker's thread and back: it runs there once the slot under way has
// returned, and arrives here after every report the worker sent before it.
bool TestProgrammingDriver::workerHasFinished()
{
    bool backHere = false;
    QMetaObject::invokeMethod(
        &subject->probe.worker(),
        [this, &backHere] {
            QMetaObject::invokeMethod(
                this, [&backHere] { backHere = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return QTest::qWaitFor([&backHere] { return backHere; }, kRunTimeoutMs);
}

// The refresh the end of a run schedules, without its four seconds.
void TestProgrammingDriver::checkPanelRefreshed()
{
    subject->probe.fireRefreshTimer();
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), QStringList({kDetected, kFirmware, kDatabase}));
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

void TestProgrammingDriver::chunking_data()
{
    QTest::addColumn<qint32>("size");
    QTest::addColumn<int>("chunks");

    QTest::newRow("1 byte") << 1 << 1;
    QTest::newRow("1024") << 1024 << 1;
    QTest::newRow("1025") << 1025 << 2;
    QTest::newRow("3 x 1024") << 3 * 1024 << 3;
    QTest::newRow("3 x 1024 + 1") << 3 * 1024 + 1 << 4;
}

void TestProgrammingDriver::chunking()
{
    QFETCH(qint32, size);
    QFETCH(int, chunks);
    start();
    const QByteArray image = patternImage(size);

    subject->probe.startProgramming(image);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    checkEnded(kDone);
    QCOMPARE(steps.size(), chunks);
    for (int k = 0; k < steps.size(); ++k) {
        QCOMPARE(steps[k].value, k + 1);
        QCOMPARE(steps[k].maximum, chunks);
    }
    QCOMPARE(receiver->model().requestCount(EngineOpcode::Program), chunks);
    QCOMPARE(receiver->model().flashArea(3).left(size), image);
    QVERIFY(subject->dialogs.messages.isEmpty());
}

void TestProgrammingDriver::startShowsUpgrading()
{
    start();

    subject->probe.startProgramming(patternImage(2048));

    QCOMPARE(subject->panel(), QStringList({kUpgrading, kFirmware, kDatabase}));
    // Busy until the first chunk brings the count.
    QProgressBar *bar = subject->probe.ui().progressBar;
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(bar->value() < bar->minimum());
    QVERIFY(steps.isEmpty());   // chunks are reported through the event loop
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    checkEnded(kDone);
}

// Download and Refresh are off between chunks, and a refresh timer left over from an earlier run
// does not reach the receiver; the image still arrives whole.
void TestProgrammingDriver::clicksDuringRunLeaveItAlone()
{
    start();
    const qint32 size = 6 * 1024;
    const QByteArray image = patternImage(size);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    holdAfterFirstChunk(subject->probe.worker(), *gate);
    subject->probe.startProgramming(image);
    QTRY_VERIFY(gate->holding());
    QTRY_COMPARE(steps.size(), 1);

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    subject->probe.fireRefreshTimer();
    QCOMPARE(subject->probe.ui().handyInfoLabel->text(), kUpgrading);
    QVERIFY(subject->dialogs.messages.isEmpty());

    gate->open();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    checkEnded(kDone);
    QCOMPARE(steps.size(), 6);
    QCOMPARE(receiver->model().flashArea(3).left(size), image);
    QVERIFY(probed.isEmpty());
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
        << qint32(3 * 1024) << int(ReceiverFault::NonZeroStatus) << int(EngineOpcode::Program) << 2
        << "Flash programming failed.  ... Device Write Fail" << 1;
    QTest::newRow("checksum differs")
        << qint32(3 * 1024) << int(ReceiverFault::WrongCrc) << int(EngineOpcode::ComputeCrc) << 1
        << "Flash programming failed.  ... Device Checksum Fail" << 3;
}

// Each failure ends the run at once with the worker's text; the panel is refreshed later.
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
        fault.times = kExchangeAttempts;   // no retry gets past it
        config.faults.append(fault);
    }
    start(config);

    subject->probe.startProgramming(patternImage(size));
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    checkEnded(text);
    QCOMPARE(steps.size(), chunksWritten);
    // No chunk comes after the end is shown: by the time the worker is done, every chunk it
    // reported has arrived here.
    QVERIFY(workerHasFinished());
    QCOMPARE(steps.size(), chunksWritten);
    QCOMPARE(subject->probe.ui().handyInfoLabel->text(), text);
    // The failure comes in a box too, with what to try.
    QCOMPARE(subject->dialogs.messages.size(), 1);
    QCOMPARE(subject->dialogs.messages.first().text, text);
    QVERIFY(!subject->dialogs.messages.first().informativeText.isEmpty());

    checkPanelRefreshed();
}

void TestProgrammingDriver::endShowsWorkersText_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");

    QTest::newRow("prepare without a probed receiver")
        << int(LoadError::NoSession) << int(LoadStep::Prepare)
        << "pgrmInit -> Unspecified error...";
    QTest::newRow("chunk without a probed receiver")
        << int(LoadError::NoSession) << int(LoadStep::WriteChunk)
        << "pgrmFileChunk -> Unspecified error...";
    QTest::newRow("cancelled") << int(LoadError::UserCancel) << int(LoadStep::WriteChunk)
                               << "Flash programming failed.  ... User Cancel";
}

// The window shows the end of a run as the worker words it, whatever the failure.
void TestProgrammingDriver::endShowsWorkersText()
{
    QFETCH(int, error);
    QFETCH(int, step);
    QFETCH(QString, text);
    start();
    QProgressBar *bar = subject->probe.ui().progressBar;
    bar->setMaximum(2);
    bar->setValue(1);

    const LoadResult result{LoadError(error), LoadStep(step)};
    QCOMPARE(loadResultText(result), text);
    emit subject->probe.worker().programmed(result, loadResultText(result));

    checkEnded(text);
    checkPanelRefreshed();
}

// Destroying the window in the middle of a run stops it at once: no further chunk, no restart
// of the receiver (its pauses would hold the close), and its port released before the window
// is gone.
void TestProgrammingDriver::closingMidRunReleasesReceiver()
{
    start();
    const qint32 size = 20 * 1024;
    holdAfterFirstChunk(subject->probe.worker(), *gate);
    subject->probe.startProgramming(patternImage(size));
    QTRY_VERIFY(gate->holding());
    const ReceiverModel::Mode modeInTheRun = receiver->model().mode();

    // The window's destructor stops the worker first, then joins; the gate opens after the stop.
    ReceiverWorker &worker = subject->probe.worker();
    std::thread opener([this, &worker] {
        while (!worker.stopWasRequested())
            std::this_thread::yield();
        gate->open();
    });
    subject.reset();
    opener.join();

    QCOMPARE(receiver->model().requestCount(EngineOpcode::Program), 1);
    // Not left where the run had it: restarted into its firmware.
    QVERIFY(modeInTheRun != ReceiverModel::Mode::RunMode);
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
    QVERIFY(!receiver->serialBackend().isOpen());
}

// A real Pocket Query from Select File to the receiver's flash, and the panel four seconds on.
void TestProgrammingDriver::wholeDownloadOfRealQuery()
{
    start();
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    subject->selectFile(fixturePath(QStringLiteral("pq-25-caches.gpx")));

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QCOMPARE(subject->probe.state(), MainWindow::State::Importing);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    QVERIFY(subject->dialogs.messages.isEmpty());
    checkEnded(kDone);
    QCOMPARE(imported.size(), 1);
    const auto import = imported.first().first().value<DownloadImport>();
    QCOMPARE(import.counts.loaded, qint64(25));
    const int chunks = chunkCountFor(qint32(import.image.size()));
    QVERIFY(chunks > 0);
    QCOMPARE(steps.size(), chunks);
    QCOMPARE(subject->probe.ui().progressBar->maximum(), chunks);
    QCOMPARE(receiver->model().flashArea(3).left(import.image.size()), import.image);
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);

    // The versions stay empty until the refresh timer fires.
    checkPanelRefreshed();
}

QTEST_MAIN(TestProgrammingDriver)
#include "tst_programmingdriver.moc"
