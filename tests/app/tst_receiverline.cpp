// The line under the Handy Info text says where things stand with the receiver and what to do,
// beside the panel's own texts, which stay as they were: not connected, looking (with a busy
// bar), found but not answering, a port another program holds or the user may not open, ready,
// the Pocket Query being read and the caches being written.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "sim/receivermodel.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
constexpr int kRunTimeoutMs = 60000;
const QString kLooking = QStringLiteral("Looking for the receiver…");
const QString kReady = QStringLiteral("Ready: the receiver answered on trekora-virtual.");
}   // namespace

class TestReceiverLine : public QObject
{
    Q_OBJECT

private slots:
    void afterTheProbe_data();
    void afterTheProbe();
    void lookingShowsTheBusyBar();
    void readingThenWriting();
};

void TestReceiverLine::afterTheProbe_data()
{
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<bool>("permissionDenied");
    QTest::addColumn<QString>("panel");   // the Handy Info text, as it always was
    QTest::addColumn<QString>("line");

    const QString kit = QStringLiteral("The Trekora Update Kit detected!");
    QTest::newRow("not connected")
        << false << false << false << false << "The Trekora detection failed."
        << "Not connected: plug the receiver in and click Refresh Handy Info.";
    QTest::newRow("ready") << true << false << false << false << "The Trekora detected!" << kReady;
    QTest::newRow("switched off")
        << true << true << false << false << kit
        << "The receiver on trekora-virtual does not answer: switch it on. Download works all the "
           "same, through its boot loader.";
    QTest::newRow("port in use")
        << true << false << true << false << kit
        << "Another program is using the receiver's port trekora-virtual: close it, then click "
           "Refresh Handy Info.";
    QTest::newRow("no permission")
        << true << false << false << true << kit
        << "You may not open the receiver's port trekora-virtual: the status bar says how to get "
           "access.";
}

// Once a probe has reported, the line says what it found and what to do.
void TestReceiverLine::afterTheProbe()
{
    QFETCH(bool, plugged);
    QFETCH(bool, silent);
    QFETCH(bool, heldElsewhere);
    QFETCH(bool, permissionDenied);
    QFETCH(QString, panel);
    QFETCH(QString, line);
    ReceiverConfig config;
    config.silent = silent;
    config.portHeldElsewhere = heldElsewhere;
    config.portPermissionDenied = permissionDenied;
    VirtualReceiver receiver(config);
    ReceiverSocket socket(plugged ? &receiver : nullptr);
    WindowUnderTest subject(workerOn(socket));
    QVERIFY(subject.waitUntilSettled());
    QCOMPARE(subject.panel().first(), panel);
    QCOMPARE(subject.probe.ui().receiverStateLabel->text(), line);
    QVERIFY(subject.probe.ui().receiverBusyBar->isHidden());
}

// While a probe runs, at the start or after Refresh, the line says so beside a busy bar, and
// the panel keeps its "Loading...".
void TestReceiverLine::lookingShowsTheBusyBar()
{
    VirtualReceiver receiver;
    WaitGate gate(receiver.waitFunction());
    gate.shut();
    WindowUnderTest subject(workerOn(receiver, gate.waitFunction()));
    const Ui::MainWindow &ui = subject.probe.ui();
    QTRY_VERIFY(gate.holding());
    QCOMPARE(subject.panel().first(), QStringLiteral("Loading..."));
    QCOMPARE(ui.receiverStateLabel->text(), kLooking);
    QVERIFY(!ui.receiverBusyBar->isHidden());
    QCOMPARE(ui.receiverBusyBar->maximum(), 0);   // a bar that runs to and fro
    gate.open();
    QVERIFY(subject.waitUntilSettled());
    QCOMPARE(ui.receiverStateLabel->text(), kReady);
    QVERIFY(ui.receiverBusyBar->isHidden());

    gate.shut();
    QTest::mouseClick(ui.refreshHandyInfoButton, Qt::LeftButton);
    QTRY_VERIFY(gate.holding());
    QCOMPARE(ui.receiverStateLabel->text(), kLooking);
    QVERIFY(!ui.receiverBusyBar->isHidden());
    gate.open();
    QVERIFY(subject.waitUntilSettled());
    QCOMPARE(ui.receiverStateLabel->text(), kReady);
}

// Download: the line says the Pocket Query is being read (asked here in the limit question,
// which comes while it is), then that the caches are being written, and after the run and its
// refresh that the receiver is ready again.
void TestReceiverLine::readingThenWriting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VirtualReceiver receiver;
    WaitGate gate(receiver.waitFunction());
    WindowUnderTest subject(workerOn(receiver, gate.waitFunction()));
    const Ui::MainWindow &ui = subject.probe.ui();
    QVERIFY(subject.waitUntilSettled());
    GeneratedQuery query;
    query.caches = 21;
    subject.selectFile(writeFile(dir.path(), QStringLiteral("query.gpx"), query.toXml()));
    ui.fileOrderCheck->setChecked(true);
    QString lineWhileAsked;
    bool busyWhileAsked = false;
    subject.probe.dialogs().setQuestionHandler([&](const Dialogs::MessageRequest &) {
        lineWhileAsked = ui.receiverStateLabel->text();
        busyWhileAsked = !ui.receiverBusyBar->isHidden();
        return true;
    });
    holdAfterFirstChunk(subject.probe.worker(), gate);
    QSignalSpy programmed(&subject.reports, &WorkerSignals::programmed);

    QTest::mouseClick(ui.downloadButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(gate.holding(), kRunTimeoutMs);
    QCOMPARE(lineWhileAsked, QStringLiteral("Reading the Pocket Query…"));
    QVERIFY(busyWhileAsked);
    QCOMPARE(ui.receiverStateLabel->text(),
             QStringLiteral("Writing the caches into the receiver. Do not unplug it."));
    // The run's own progress bar counts the chunks.
    QVERIFY(ui.receiverBusyBar->isHidden());

    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), 1, kRunTimeoutMs);
    subject.probe.fireRefreshTimer();
    QVERIFY(subject.waitUntilSettled());
    QCOMPARE(ui.receiverStateLabel->text(), kReady);
}

QTEST_MAIN(TestReceiverLine)
#include "tst_receiverline.moc"
