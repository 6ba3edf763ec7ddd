// The window's states while the worker is held in the middle of each phase: the window answers
// at once, refuses a second download, and shows its texts in the same order as ever.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "loader/programmingpace.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kBusy = QStringLiteral("There is a download in progress, please wait...");
const QString kUpgrading = QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QStringList kStartPanel = {"Loading...", "Unknown Firmware", "Unknown Database"};
const QStringList kDetectedPanel = {"The Trekora detected!", "TRK-FW 3.2.1", "TRK-DB 2026.12"};
const QStringList kUpgradingPanel = {kUpgrading, "TRK-FW 3.2.1", "TRK-DB 2026.12"};
const QStringList kDonePanel = {kDone, "", ""};
constexpr int kRunTimeoutMs = 60000;
constexpr int kCaches = 3000;   // an image of several chunks

// Where the worker is held.
enum class Phase {
    StartupProbe,   // the probe the window starts with
    RefreshProbe,   // a probe asked for by Refresh Handy Info
    Importing,      // a Download waits behind a probe; the window has begun the download
    Preparing,      // the switch to the boot loader, the engine start and the erase
    Writing,        // the pause after the first chunk
};
} // namespace
Q_DECLARE_METATYPE(Phase)

class TestWindowStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void staysResponsive_data();
    void staysResponsive();
    void busyWarningAtOnce_data();
    void busyWarningAtOnce();
    void textsInOrderWhenDownloadWaitsForProbe();
    void refreshDuringProbeProbesOnceMore();
    void refreshWhileWaitingForRefresh();
    void downloadWithinRefreshDelay();

private:
    void open(bool holdStartupProbe = false);
    void holdIn(Phase phase);
    void clickDownload();
    void finishRun();

    QTemporaryDir dir;
    QString queryPath;
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestWindowStates::initTestCase()
{
    QVERIFY(dir.isValid());
    GeneratedQuery query;
    query.caches = kCaches;
    queryPath = writeFile(dir.path(), QStringLiteral("query.gpx"), query.toXml());
    QVERIFY(!queryPath.isEmpty());
}

void TestWindowStates::cleanup()
{
    if (gate)
        gate->open();
    subject.reset();
    gate.reset();
    receiver.reset();
}

// Opens the window on the virtual receiver with the query chosen; the first probe may be held.
void TestWindowStates::open(bool holdStartupProbe)
{
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    if (holdStartupProbe)
        gate->shut();
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    subject->selectFile(queryPath);
}

void TestWindowStates::clickDownload()
{
    QTest::mouseClick(subject->probe.ui().button_Download, Qt::LeftButton);
}

// Opens the window and runs it into the phase, where the worker stays until the gate opens.
void TestWindowStates::holdIn(Phase phase)
{
    if (phase == Phase::StartupProbe) {
        open(true);
        QTRY_VERIFY(gate->holding());
        QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
        return;
    }
    open();
    QVERIFY(subject->waitUntilSettled());
    switch (phase) {
    case Phase::StartupProbe:
        break;
    case Phase::RefreshProbe:
    case Phase::Importing:
        gate->shut();
        QTest::mouseClick(subject->probe.ui().button_refreshHandyInfo, Qt::LeftButton);
        QTRY_VERIFY(gate->holding());
        QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
        if (phase == Phase::Importing) {
            clickDownload();
            QCOMPARE(subject->probe.state(), MainWindow::State::Importing);
        }
        break;
    case Phase::Preparing:
        gate->shut();
        clickDownload();
        QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);
        QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
        QCOMPARE(subject->probe.ui().progressBar_1->value(), -1);
        break;
    case Phase::Writing:
        holdAfterFirstChunk(subject->probe.worker(), *gate);
        clickDownload();
        QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);
        QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
        QTRY_COMPARE(subject->probe.ui().progressBar_1->value(), 1);
        break;
    }
}

// Lets the worker go and waits for the end of whatever it was doing.
void TestWindowStates::finishRun()
{
    gate->open();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
}

void TestWindowStates::staysResponsive_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QStringList>("panel");   // what the window shows meanwhile

    QTest::newRow("start-up probe") << Phase::StartupProbe << kStartPanel;
    QTest::newRow("refresh probe") << Phase::RefreshProbe << kDetectedPanel;
    QTest::newRow("importing") << Phase::Importing << kDetectedPanel;
    QTest::newRow("preparing") << Phase::Preparing << kUpgradingPanel;
    QTest::newRow("writing") << Phase::Writing << kUpgradingPanel;
}

// With the worker held, events posted to the window's thread are handled, timers tick and the
// window repaints.
void TestWindowStates::staysResponsive()
{
    QFETCH(Phase, phase);
    QFETCH(QStringList, panel);
    holdIn(phase);
    if (QTest::currentTestFailed())
        return;
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QLabel *info = subject->probe.ui().label_HandyInfoText;
    PaintRecorder painted(info);
    info->update();

    bool posted = false;
    QMetaObject::invokeMethod(this, [&posted] { posted = true; }, Qt::QueuedConnection);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(1);
    QTRY_VERIFY(posted);
    QTRY_VERIFY(ticks >= 10);
    QTRY_VERIFY(painted.texts.contains(panel.first()));

    QVERIFY(gate->holding());
    QCOMPARE(subject->panel(), panel);
    finishRun();
}

void TestWindowStates::busyWarningAtOnce_data()
{
    QTest::addColumn<Phase>("phase");

    QTest::newRow("importing") << Phase::Importing;
    QTest::newRow("preparing") << Phase::Preparing;
    QTest::newRow("writing") << Phase::Writing;
}

// Download and Refresh during a download open the warning at once, and change nothing.
void TestWindowStates::busyWarningAtOnce()
{
    QFETCH(Phase, phase);
    holdIn(phase);
    if (QTest::currentTestFailed())
        return;
    const MainWindow::State state = subject->probe.state();
    const QStringList panel = subject->panel();
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    clickDownload();
    QCOMPARE(subject->dialogs.messages.size(), 1);
    QTest::mouseClick(subject->probe.ui().button_refreshHandyInfo, Qt::LeftButton);
    QCOMPARE(subject->dialogs.messages.size(), 2);

    for (const DialogRecorder::Message &message : subject->dialogs.messages) {
        QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
        QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
        QCOMPARE(message.text, kBusy);
        QCOMPARE(message.parent, subject->window.get());
    }
    QCOMPARE(subject->probe.state(), state);
    QCOMPARE(subject->panel(), panel);

    finishRun();
    QCOMPARE(subject->panel(), kDonePanel);
    // The download held behind a probe lets that probe report first; nothing else was asked.
    QCOMPARE(imported.size(), phase == Phase::Importing ? 1 : 0);
    QCOMPARE(probed.size(), phase == Phase::Importing ? 1 : 0);
    QCOMPARE(subject->dialogs.messages.size(), 2);
}

// A Download clicked during the first probe waits for it: "Loading...", the probe's texts, the
// upgrade text and the end text follow each other as when the window froze, then the refresh.
void TestWindowStates::textsInOrderWhenDownloadWaitsForProbe()
{
    holdIn(Phase::StartupProbe);
    PanelRecorder recorder(*subject);
    clickDownload();
    QCOMPARE(subject->probe.state(), MainWindow::State::Importing);

    finishRun();
    QVERIFY(subject->probe.refreshTimer().isActive());
    subject->probe.fireRefreshTimer();
    QVERIFY(subject->waitUntilSettled());

    QCOMPARE(recorder.panels,
             QList<QStringList>({kStartPanel, kDetectedPanel, kUpgradingPanel, kDonePanel, kDetectedPanel}));
    QVERIFY(subject->dialogs.messages.isEmpty());
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// Clicks on Refresh during a probe ask for one more probe, after it.
void TestWindowStates::refreshDuringProbeProbesOnceMore()
{
    holdIn(Phase::StartupProbe);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    QTest::mouseClick(subject->probe.ui().button_refreshHandyInfo, Qt::LeftButton);
    QTest::mouseClick(subject->probe.ui().button_refreshHandyInfo, Qt::LeftButton);
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
    gate->open();

    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(probed.size(), 2);
    QCOMPARE(subject->panel(), kDetectedPanel);
    QVERIFY(subject->dialogs.messages.isEmpty());
}

// Refresh within the four seconds probes at once; the timer still probes when it fires.
void TestWindowStates::refreshWhileWaitingForRefresh()
{
    open();
    QVERIFY(subject->waitUntilSettled());
    clickDownload();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);
    QCOMPARE(subject->panel(), kDonePanel);
    QVERIFY(subject->probe.refreshTimer().isSingleShot());
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    QTest::mouseClick(subject->probe.ui().button_refreshHandyInfo, Qt::LeftButton);
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), kDetectedPanel);
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);

    subject->probe.fireRefreshTimer();
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(probed.size(), 2);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// A Download within the four seconds runs; the timer firing meanwhile leaves it alone, and the
// download's own end asks for the refresh anew.
void TestWindowStates::downloadWithinRefreshDelay()
{
    open();
    QVERIFY(subject->waitUntilSettled());
    clickDownload();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    gate->shut();
    clickDownload();
    QVERIFY(subject->dialogs.messages.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);
    subject->probe.fireRefreshTimer();
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    QVERIFY(!subject->probe.refreshTimer().isActive());

    finishRun();
    QCOMPARE(subject->panel(), kDonePanel);
    QVERIFY(probed.isEmpty());
    QVERIFY(subject->probe.refreshTimer().isActive());
    QCOMPARE(subject->probe.state(), MainWindow::State::WaitingForRefresh);
}

QTEST_MAIN(TestWindowStates)
#include "tst_windowstates.moc"
