// The window's states while the worker is held in the middle of each phase: the window answers
// at once, keeps a second download out, shows what it is doing, and shows its texts in the same
// order as ever.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "loader/programmingpace.h"

#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kBusy = QStringLiteral("There is a download in progress, please wait...");
const QString kUpgrading =
    QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QStringList kStartPanel = {"Loading...", "Unknown Firmware", "Unknown Database"};
const QStringList kDetectedPanel = {"The Trekora detected!", "TRK-FW 3.2.1", "TRK-DB 2026.12"};
const QStringList kUpgradingPanel = {kUpgrading, "TRK-FW 3.2.1", "TRK-DB 2026.12"};
const QStringList kDonePanel = {kDone, "", ""};
const QString kLooking = QStringLiteral("Looking for the receiver…");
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
}   // namespace
Q_DECLARE_METATYPE(Phase)

class TestWindowStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void staysResponsive_data();
    void staysResponsive();
    void commandsOffDuringDownload_data();
    void commandsOffDuringDownload();
    void progressBarShowsThePhase_data();
    void progressBarShowsThePhase();
    void probeSaysItLooks_data();
    void probeSaysItLooks();
    void answersAtOnceDuringProbe_data();
    void answersAtOnceDuringProbe();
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
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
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
        QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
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
        QCOMPARE(subject->probe.ui().progressBar->value(), -1);
        break;
    case Phase::Writing:
        holdAfterFirstChunk(subject->probe.worker(), *gate);
        clickDownload();
        QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);
        QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
        QTRY_COMPARE(subject->probe.ui().progressBar->value(), 1);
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
    QLabel *info = subject->probe.ui().handyInfoLabel;
    PaintRecorder painted(info);
    info->update();

    bool posted = false;
    QMetaObject::invokeMethod(
        this, [&posted] { posted = true; }, Qt::QueuedConnection);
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

void TestWindowStates::commandsOffDuringDownload_data()
{
    QTest::addColumn<Phase>("phase");

    QTest::newRow("importing") << Phase::Importing;
    QTest::newRow("preparing") << Phase::Preparing;
    QTest::newRow("writing") << Phase::Writing;
}

// During a download Download, Select File and Refresh are off, buttons and menu entries alike,
// and clicks or shortcuts on them change nothing; a drop, which still reaches the window, opens
// the busy warning at once. After the run they are on again.
void TestWindowStates::commandsOffDuringDownload()
{
    QFETCH(Phase, phase);
    holdIn(phase);
    if (QTest::currentTestFailed())
        return;
    const MainWindow::State state = subject->probe.state();
    const QStringList panel = subject->panel();
    const Ui::MainWindow &ui = subject->probe.ui();
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    const QList<QWidget *> buttons = {ui.downloadButton, ui.selectFileButton,
                                      ui.refreshHandyInfoButton};
    const QList<QAction *> actions = {ui.downloadAction, ui.selectFileAction,
                                      ui.refreshHandyInfoAction};
    for (QWidget *button : buttons)
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    for (QAction *action : actions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(ui.fileOrderCheck->isEnabled());

    for (QWidget *button : buttons)
        QTest::mouseClick(button, Qt::LeftButton);
    for (QAction *action : actions)
        action->trigger();
    QVERIFY(subject->dialogs.messages.isEmpty());
    QVERIFY(subject->dialogs.fileRequests.size() == 1);   // the choice made before the download

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/queries/other.gpx"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(subject->window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(subject->window.get(), &drop);
    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &message = subject->dialogs.messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
    QCOMPARE(message.text, kBusy);
    QCOMPARE(message.parent, subject->window.get());
    QCOMPARE(subject->probe.selectedFiles(), QStringList{queryPath});
    QCOMPARE(subject->probe.state(), state);
    QCOMPARE(subject->panel(), panel);

    finishRun();
    QCOMPARE(subject->panel(), kDonePanel);
    // The download held behind a probe lets that probe report first; nothing else was asked.
    QCOMPARE(probed.size(), phase == Phase::Importing ? 1 : 0);
    QCOMPARE(subject->dialogs.messages.size(), 1);
    for (QWidget *button : buttons)
        QVERIFY(button->isEnabled());
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
}

void TestWindowStates::progressBarShowsThePhase_data()
{
    QTest::addColumn<Phase>("phase");

    QTest::newRow("preparing") << Phase::Preparing;
    QTest::newRow("writing") << Phase::Writing;
}

// Busy without a percentage while the run is prepared, the count while chunks are written, no
// text when idle.
void TestWindowStates::progressBarShowsThePhase()
{
    QFETCH(Phase, phase);
    holdIn(phase);
    if (QTest::currentTestFailed())
        return;
    QProgressBar *bar = subject->probe.ui().progressBar;
    if (phase == Phase::Preparing) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 0);   // busy
        QVERIFY(!bar->isTextVisible());
    } else {
        QVERIFY(bar->maximum() > 1);   // the chunks of the image
        QCOMPARE(bar->value(), 1);
        QVERIFY(bar->isTextVisible());
    }
    finishRun();
    QVERIFY(!bar->isTextVisible());
    QCOMPARE(bar->value(), -1);
    QVERIFY(bar->maximum() > 0);   // no longer busy
}

void TestWindowStates::probeSaysItLooks_data()
{
    QTest::addColumn<QString>("askedBy");

    QTest::newRow("Refresh Handy Info") << "button";
    QTest::newRow("F5") << "shortcut";
    QTest::newRow("refresh timer") << "timer";
}

// A probe asked for by Refresh, F5 or the timer says so in the status bar while it runs; the
// message that stood there before comes back when the probe has reported.
void TestWindowStates::probeSaysItLooks()
{
    QFETCH(QString, askedBy);
    open();
    QVERIFY(subject->waitUntilSettled());
    subject->window->statusBar()->showMessage(QStringLiteral("earlier"));
    gate->shut();
    if (askedBy == QLatin1String("button"))
        QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    else if (askedBy == QLatin1String("shortcut"))
        subject->probe.ui().refreshHandyInfoAction->trigger();
    else
        subject->probe.fireRefreshTimer();
    QTRY_VERIFY(gate->holding());
    QCOMPARE(subject->window->statusBar()->currentMessage(), kLooking);
    finishRun();
    QCOMPARE(subject->window->statusBar()->currentMessage(), QStringLiteral("earlier"));
    QCOMPARE(subject->panel(), kDetectedPanel);
}

void TestWindowStates::answersAtOnceDuringProbe_data()
{
    QTest::addColumn<QString>("fileName");   // empty: no file chosen
    QTest::addColumn<QByteArray>("bytes");   // empty: the file does not exist
    QTest::addColumn<QString>("text");       // the box's text, up to its first line break

    QTest::newRow("no file") << QString() << QByteArray() << "Please pick a file first...";
    QTest::newRow("missing file") << "gone.gpx" << QByteArray() << "Cannot read file gone.gpx:";
    QTest::newRow("not a Pocket Query")
        << "other.gpx" << QByteArray("<kml/>") << "The file is not in pocket query *.gpx format.";
}

// What needs no receiver is answered while a probe still runs: no file, a file that cannot be
// read or is no Pocket Query. The probe goes on and reports as usual.
void TestWindowStates::answersAtOnceDuringProbe()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    gate->shut();
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    if (!fileName.isEmpty()) {
        subject->selectFile(bytes.isEmpty() ? dir.filePath(fileName)
                                            : writeFile(dir.path(), fileName, bytes));
    }
    QTRY_VERIFY(gate->holding());

    clickDownload();
    QTRY_COMPARE(subject->dialogs.messages.size(), 1);
    QVERIFY(gate->holding());
    QCOMPARE(subject->dialogs.messages.first().text.section(QLatin1Char('\n'), 0, 0), text);
    QVERIFY(!subject->dialogs.messages.first().informativeText.isEmpty());
    QCOMPARE(subject->probe.state(), MainWindow::State::Probing);
    QVERIFY(subject->probe.ui().downloadButton->isEnabled());

    finishRun();
    QCOMPARE(subject->panel(), kDetectedPanel);
    QCOMPARE(subject->dialogs.messages.size(), 1);
}

// A Download clicked during the first probe reads the file at once and writes after the probe:
// "Loading...", the upgrade text as soon as the probe found the receiver, and the end text follow
// each other as when the window froze, then the refresh.
void TestWindowStates::textsInOrderWhenDownloadWaitsForProbe()
{
    holdIn(Phase::StartupProbe);
    PanelRecorder recorder(*subject);
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    clickDownload();
    QCOMPARE(subject->probe.state(), MainWindow::State::Importing);
    QTRY_COMPARE(imported.size(), 1);
    QVERIFY(gate->holding());

    finishRun();
    QVERIFY(subject->probe.refreshTimer().isActive());
    subject->probe.fireRefreshTimer();
    QVERIFY(subject->waitUntilSettled());

    // Recorded as each report came: the import's, the probe's (the run has begun), the run's
    // and the refresh's.
    QCOMPARE(recorder.panels, QList<QStringList>({kStartPanel, kStartPanel, kUpgradingPanel,
                                                  kDonePanel, kDetectedPanel}));
    QVERIFY(subject->dialogs.messages.isEmpty());
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// Clicks on Refresh during a probe ask for one more probe, after it.
void TestWindowStates::refreshDuringProbeProbesOnceMore()
{
    holdIn(Phase::StartupProbe);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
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

    QTest::mouseClick(subject->probe.ui().refreshHandyInfoButton, Qt::LeftButton);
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
