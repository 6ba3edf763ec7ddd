/*
 * Checks the three lines of the panel, which are the detection result, the firmware version and
 * the database version, at start, after a refresh and around a download. The window runs on a
 * virtual receiver, on none, or on a socket that gets its receiver later. A gate can hold the
 * worker in a wait, so that Probing and Programming last long enough to be checked; it must be
 * open again before waitUntilSettled() can succeed. Where a refresh has to be refused, a spy on
 * the probed report shows that no probe took place.
 */
#include "app/mainwindow.h"

#include "apptestsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");
// In the order of the panel's lines. The versions are those of a virtual receiver whose
// configuration was left alone.
const QStringList kDetectedPanel = {kDetected, QStringLiteral("TRK-FW 3.2.1"),
                                    QStringLiteral("TRK-DB 2026.12")};
}   // namespace

class TestHandyInfoPanel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void startWithReceiver();
    void loadingPaintedWhileDetecting();
    void startWithoutReceiver();
    void refreshAfterAttaching();
    void refreshReadsVersionsAgain();
    void refreshWhileBusyLeavesReceiverAlone();
    void scheduledRefreshWhileBusyLeavesReceiverAlone();

private:
    // Returns without waiting for the first probe, so callers wait until the window has settled
    // or, with the probe held, look at the window first.
    void openOnReceiver(bool holdStartupProbe = false);

    QTemporaryDir dir;
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<NoReceiver> noReceiver;
    ReceiverSocket socket;
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
};

// Also runs after a check that failed with the gate shut, so the gate is opened first. The window
// goes next, before the gate, socket and receivers its worker may be using.
void TestHandyInfoPanel::cleanup()
{
    // Tests that start without a receiver make no gate.
    if (gate)
        gate->open();
    subject.reset();
    gate.reset();
    socket.plug(nullptr);
    receiver.reset();
    noReceiver.reset();
}

void TestHandyInfoPanel::openOnReceiver(bool holdStartupProbe)
{
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    // Must come before the window is made, because its worker starts the first probe by itself and
    // could otherwise get past the wait.
    if (holdStartupProbe)
        gate->shut();
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
}

void TestHandyInfoPanel::startWithReceiver()
{
    openOnReceiver();
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), kDetectedPanel);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// The window is up and paints "Loading..." while the worker is held inside the first probe.
void TestHandyInfoPanel::loadingPaintedWhileDetecting()
{
    openOnReceiver(true);
    // In place before the window is shown, so that the first paint is recorded too.
    PaintRecorder painted(subject->probe.ui().handyInfoLabel);
    QCOMPARE(subject->panel(), QStringList({"Loading...", "Unknown Firmware", "Unknown Database"}));

    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QTRY_VERIFY(gate->holding());
    QTRY_VERIFY(painted.texts.contains(QStringLiteral("Loading...")));
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
    // Asked a second time to show that the worker was still held after the painting, so
    // "Loading..." was not painted late.
    QVERIFY(gate->holding());

    gate->open();
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), kDetectedPanel);
}

void TestHandyInfoPanel::startWithoutReceiver()
{
    noReceiver = std::make_unique<NoReceiver>();
    subject = std::make_unique<WindowUnderTest>(noReceiver->makeWorker());
    QVERIFY(subject->waitUntilSettled());
    // These texts differ from the "Unknown Firmware" and "Unknown Database" shown while loading,
    // so they also show that the probe has ended.
    QCOMPARE(subject->panel(), QStringList({kDetectionFailed, kUnknownFirmware, kUnknownDatabase}));
}

// The receiver's port appears after the start; Refresh finds it.
void TestHandyInfoPanel::refreshAfterAttaching()
{
    receiver = std::make_unique<VirtualReceiver>();
    // The socket is still empty here, so the first probe has to fail.
    subject = std::make_unique<WindowUnderTest>(workerOn(socket));
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel().first(), kDetectionFailed);

    socket.plug(receiver.get());
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);

    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), kDetectedPanel);
}

void TestHandyInfoPanel::refreshReadsVersionsAgain()
{
    openOnReceiver();
    QVERIFY(subject->waitUntilSettled());
    receiver->model().config().firmwareVersion = "TRK-FW 4.0.0";
    // An empty version is shown as an empty line, not as "Unknown database version", and the
    // receiver still counts as detected.
    receiver->model().config().databaseVersion = "";

    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);

    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel(), QStringList({kDetected, "TRK-FW 4.0.0", ""}));
}

// A probe would reopen the port that a running download writes through.
void TestHandyInfoPanel::refreshWhileBusyLeavesReceiverAlone()
{
    openOnReceiver();
    QVERIFY(subject->waitUntilSettled());
    subject->selectFile(
        writeFile(dir.path(), QStringLiteral("query.gpx"), GeneratedQuery().toXml()));
    // Made after the first probe has been reported, so it counts only what follows.
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    gate->shut();
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_VERIFY(gate->holding());

    // Refresh is off while the download is written: neither its button nor F5 reaches the receiver.
    QVERIFY(!subject->probe.ui().refreshHandyInfoButton->isEnabled());
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    subject->probe.ui().refreshHandyInfoAction->trigger();

    QVERIFY(subject->dialogs.messages.isEmpty());
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    gate->open();
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel().first(), QStringLiteral("Flash Programming Done."));
    QVERIFY(probed.isEmpty());

    // The new version tells a fresh reading from text left over from the start.
    receiver->model().config().firmwareVersion = "TRK-FW 4.0.0";
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel().at(1), QStringLiteral("TRK-FW 4.0.0"));
    QVERIFY(subject->dialogs.messages.isEmpty());
    // Just the probe of the last click: the two attempts made during the download were dropped,
    // not put off until its end.
    QCOMPARE(probed.size(), 1);
}

// The refresh timer of an earlier run can fire while the next download is being written.
void TestHandyInfoPanel::scheduledRefreshWhileBusyLeavesReceiverAlone()
{
    openOnReceiver();
    QVERIFY(subject->waitUntilSettled());
    subject->selectFile(
        writeFile(dir.path(), QStringLiteral("query.gpx"), GeneratedQuery().toXml()));
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    gate->shut();
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_VERIFY(gate->holding());

    // Fires the timer at once instead of waiting for it, while the gate still holds the download.
    subject->probe.fireRefreshTimer();

    QVERIFY(subject->dialogs.messages.isEmpty());
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    gate->open();
    QVERIFY(subject->waitUntilSettled());
    // Checked after the run has ended, so a probe merely delayed by the download would show up as
    // well.
    QVERIFY(probed.isEmpty());
    // The run's end asks for its own refresh.
    QVERIFY(subject->probe.refreshTimer().isActive());
}

QTEST_MAIN(TestHandyInfoPanel)
#include "tst_handyinfopanel.moc"
