/*
 * Drives the real main window against a simulated receiver and checks its info labels, its file
 * choice, the caches a download loads and its refusals while busy. Each test gets a fresh
 * receiver, gate and window from init(). The worker waits through the gate, so a test can shut it,
 * start a download and look at the window while the worker is held. A recorder takes the place of
 * the dialogs, and spies on the worker's reports show whether an import or a probe took place.
 * cleanup() opens the gate before it takes the window down.
 */
#include "app/mainwindow.h"

#include "apptestsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The window's texts are compared in full, so a change of wording in the window has to be made
// here too.
const QString kBusy = QStringLiteral("There is a download in progress, please wait...");
const QString kUpgrading =
    QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
// Only the start of the warning: fifoOption() checks it with startsWith(), so more text may
// follow.
const QString kOverLimit = QStringLiteral("As a warning, the number of caches in the file is "
                                          "greater than what will be loaded onto the device.");
// An import builds a whole image, for which the five seconds that QTRY_COMPARE allows by default
// may be too short.
constexpr int kImportTimeoutMs = 60000;
}   // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setInfoLabels_data();
    void setInfoLabels();
    void showStatusTextLeavesVersions();
    void fileDialogRequest();
    void fileSelection_data();
    void fileSelection();
    void cancelledDialogKeepsChoice();
    void fifoOption_data();
    void fifoOption();
    void busyGuardRefusesDownload();
    void busyGuardRefusesRefresh();
    void selectFileOffWhileBusy();

private:
    void clickButton(const char *name);
    // Download of a generated query, held by the gate inside the receiver's switch to its
    // boot loader: the window is Programming and the worker is busy.
    void holdDownloadInProgramming();

    // Lives as long as the test object, not one test: a file written under the same name by a
    // later test lands in the same folder.
    QTemporaryDir dir;
    // The gate wraps the receiver's wait function and the worker uses both, so these three are
    // built in this order and released in reverse.
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestMainWindow::init()
{
    QVERIFY(dir.isValid());
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    // Work the window starts by itself has to be over, or its results could overwrite labels that
    // a test sets by hand.
    QVERIFY(subject->waitUntilSettled());
}

void TestMainWindow::cleanup()
{
    // Must come first: selectFileOffWhileBusy() ends with the gate shut, as does a test that fails
    // halfway, and the worker would still be held in it while the window is destroyed.
    gate->open();
    subject.reset();
    gate.reset();
    receiver.reset();
}

void TestMainWindow::clickButton(const char *name)
{
    // Finds the button by its object name in the form. A failing QVERIFY leaves only this helper;
    // the calling test goes on with its next line, the failure recorded.
    auto *button = subject->window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestMainWindow::holdDownloadInProgramming()
{
    const QString path =
        writeFile(dir.path(), QStringLiteral("query.gpx"), GeneratedQuery().toXml());
    QVERIFY(!path.isEmpty());
    subject->selectFile(path);
    // Shut only now, with the window settled and the file chosen, so that the wait it catches
    // belongs to the download.
    gate->shut();
    clickButton("downloadButton");
    // The click returns before the worker gets to the gate; QTRY_VERIFY keeps events running until
    // it does.
    QTRY_VERIFY(gate->holding());
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    QCOMPARE(subject->probe.ui().handyInfoLabel->text(), kUpgrading);
}

void TestMainWindow::setInfoLabels_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QStringList>("expected");   // info, firmware, database labels afterwards

    // A default-constructed QString is null, while QStringLiteral("") is empty but not null. The
    // rows depend on that difference: null leaves a label as it is, empty blanks it.
    const QString null;
    const QString empty = QStringLiteral("");
    QTest::newRow("null texts keep labels")
        << null << null << null << false
        << QStringList({"old info", "old firmware", "old database"});
    QTest::newRow("empty texts empty labels")
        << empty << empty << empty << false << QStringList({"", "", ""});
    QTest::newRow("info only") << QStringLiteral("new info") << null << null << false
                               << QStringList({"new info", "old firmware", "old database"});
    QTest::newRow("versions only") << null << QStringLiteral("FW 2") << QStringLiteral("DB 7")
                                   << false << QStringList({"old info", "FW 2", "DB 7"});
    QTest::newRow("clear first, null texts")
        << null << null << null << true << QStringList({"", "", ""});
    // Clearing comes before setting: all three old texts go, then "done" is set and the two null
    // texts change nothing, which gives "done", "", "". Without clearFirst the old versions would
    // stay, as in "info only".
    QTest::newRow("clear first, info only")
        << QStringLiteral("done") << null << null << true << QStringList({"done", "", ""});
    QTest::newRow("clear first, all texts")
        << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c") << true
        << QStringList({"a", "b", "c"});
}

void TestMainWindow::setInfoLabels()
{
    QFETCH(QString, info);
    QFETCH(QString, firmware);
    QFETCH(QString, database);
    QFETCH(bool, clearFirst);
    QFETCH(QStringList, expected);
    Ui::MainWindow &ui = subject->probe.ui();
    // Known old texts make a label that was kept differ from one that was cleared.
    ui.handyInfoLabel->setText(QStringLiteral("old info"));
    ui.firmwareLabel->setText(QStringLiteral("old firmware"));
    ui.databaseLabel->setText(QStringLiteral("old database"));

    subject->probe.setInfoLabels(info, firmware, database, clearFirst);

    QCOMPARE(subject->panel(), expected);
}

void TestMainWindow::showStatusTextLeavesVersions()
{
    Ui::MainWindow &ui = subject->probe.ui();
    ui.firmwareLabel->setText(QStringLiteral("FW"));
    ui.databaseLabel->setText(QStringLiteral("DB"));
    subject->probe.showStatusText(QStringLiteral("status"));
    QCOMPARE(subject->panel(), QStringList({"status", "FW", "DB"}));
}

void TestMainWindow::fileDialogRequest()
{
    clickButton("selectFileButton");
    QCOMPARE(subject->dialogs.fileRequests.size(), 1);
    const Dialogs::FileRequest &request = subject->dialogs.fileRequests.first();
    QCOMPARE(request.parent, subject->window.get());
    QCOMPARE(request.caption, QStringLiteral("Open Pocket Query File..."));
    QCOMPARE(request.directory, QDir::currentPath());
    QCOMPARE(request.filter, QStringLiteral("Pocket Query Files (*.gpx *.zip)"));
}

void TestMainWindow::fileSelection_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shownName");

    QTest::newRow("full path") << "/home/user/queries/12345678.gpx"
                               << "12345678.gpx";
    QTest::newRow("no folder") << "plain.gpx"
                               << "plain.gpx";
    QTest::newRow("blanks in folder and name") << "/media/my card/Pocket Query 1.gpx"
                                               << "Pocket Query 1.gpx";
    // Nothing follows the last separator of "/tmp/folder/", so there is no name to show and the
    // label stays at "earlier.gpx". The path itself still becomes the selected file, as
    // fileSelection() checks for this row too.
    QTest::newRow("ends in separator keeps old name") << "/tmp/folder/"
                                                      << "earlier.gpx";
}

void TestMainWindow::fileSelection()
{
    QFETCH(QString, answer);
    QFETCH(QString, shownName);
    subject->probe.ui().selectedFileLabel->setText(QStringLiteral("earlier.gpx"));

    subject->selectFile(answer);

    QCOMPARE(subject->probe.selectedFiles(), QStringList{answer});
    QCOMPARE(subject->probe.ui().selectedFileLabel->text(), shownName);
}

// A cancelled dialog keeps the file chosen before, and Download still reads that one.
void TestMainWindow::cancelledDialogKeepsChoice()
{
    const QString path =
        writeFile(dir.path(), QStringLiteral("first.gpx"), GeneratedQuery().toXml());
    QVERIFY(!path.isEmpty());
    subject->selectFile(path);
    // A null string is what Qt's file dialog returns when it is cancelled.
    subject->selectFile(QString());

    QCOMPARE(subject->probe.selectedFiles(), QStringList{path});
    QCOMPARE(subject->probe.ui().selectedFileLabel->text(), QStringLiteral("first.gpx"));

    // The spy has to exist before the click, since it records only signals sent after its
    // creation.
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    clickButton("downloadButton");
    QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, kImportTimeoutMs);
    QVERIFY(imported.first().first().value<DownloadImport>().imageBuilt());
    QVERIFY(subject->waitUntilSettled(kImportTimeoutMs));
    QVERIFY(subject->dialogs.messages.isEmpty());
}

void TestMainWindow::fifoOption_data()
{
    QTest::addColumn<QList<bool>>(
        "clicks");   // a click (true) or an unchecking (false) of the option
    QTest::addColumn<int>("cachesLoaded");

    // The query holds 21 caches, one above the limit of 20. In the receiver's own order all 21 are
    // loaded; with the option checked the last one is dropped and 20 remain.
    QTest::newRow("unchecked") << QList<bool>() << 21;
    QTest::newRow("clicked") << QList<bool>({true}) << 20;
    QTest::newRow("clicked, then unchecked") << QList<bool>({true, false}) << 21;
}

// The option as it stands at Download decides the order, and with it the limit of 20 caches.
void TestMainWindow::fifoOption()
{
    QFETCH(QList<bool>, clicks);
    QFETCH(int, cachesLoaded);
    QCheckBox *fifo = subject->probe.ui().fileOrderCheck;
    for (bool click : clicks) {
        if (click)
            QTest::mouseClick(fifo, Qt::LeftButton);
        else
            fifo->setChecked(false);
    }
    GeneratedQuery query;
    query.caches = 21;
    subject->selectFile(writeFile(dir.path(), QStringLiteral("query.gpx"), query.toXml()));
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);

    clickButton("downloadButton");

    QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, kImportTimeoutMs);
    const auto import = imported.first().first().value<DownloadImport>();
    // QCOMPARE wants the same type on both sides, hence the conversion to qint64.
    QCOMPARE(import.counts.loaded, qint64(cachesLoaded));
    // The limit's warning opens the detail of a question.
    QTRY_COMPARE(subject->dialogs.questions.size(), cachesLoaded < 21 ? 1 : 0);
    if (cachesLoaded < 21)
        QVERIFY(subject->dialogs.questions.first().informativeText.startsWith(kOverLimit));
}

// The buttons are off during a run; the slot behind them still refuses with the warning.
void TestMainWindow::busyGuardRefusesDownload()
{
    holdDownloadInProgramming();
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);

    // A disabled button swallows the click, so no message appears. Calling the slot by name goes
    // past the button and reaches the guard itself.
    clickButton("downloadButton");
    QVERIFY(subject->dialogs.messages.isEmpty());
    QVERIFY(QMetaObject::invokeMethod(subject->window.get(), "download"));

    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &message = subject->dialogs.messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
    QCOMPARE(message.text, kBusy);
    QCOMPARE(message.parent, subject->window.get());
    // The refusal must leave the running download's state, status text and cursor untouched.
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
    QCOMPARE(subject->probe.ui().handyInfoLabel->text(), kUpgrading);
    QCOMPARE(subject->window->cursor().shape(), Qt::ArrowCursor);

    // Let the held download finish before looking at the spy: a second import that had merely been
    // queued would show up by then.
    gate->open();
    QVERIFY(subject->waitUntilSettled());
    QVERIFY(imported.isEmpty());   // the refused click read no file
}

void TestMainWindow::busyGuardRefusesRefresh()
{
    holdDownloadInProgramming();
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    // Taken while the download is held, so the later comparison shows that the refused refresh
    // changed none of the three labels.
    const QStringList panel = subject->panel();

    clickButton("refreshHandyInfoButton");
    QVERIFY(subject->dialogs.messages.isEmpty());
    QVERIFY(QMetaObject::invokeMethod(subject->window.get(), "refreshHandyInfo"));

    QCOMPARE(subject->dialogs.messages.size(), 1);
    QCOMPARE(subject->dialogs.messages.first().kind, Dialogs::MessageKind::Warning);
    QCOMPARE(subject->dialogs.messages.first().text, kBusy);
    QCOMPARE(subject->panel(), panel);
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);

    gate->open();
    QVERIFY(subject->waitUntilSettled());
    // Checked after the run has ended, so a probe put off until then would be caught as well.
    QVERIFY(probed.isEmpty());
}

// While the image is written Select File is off: the choice the run was made from stays.
void TestMainWindow::selectFileOffWhileBusy()
{
    holdDownloadInProgramming();
    const QStringList chosen = subject->probe.selectedFiles();
    // A baseline instead of zero, because holdDownloadInProgramming() has already chosen a file
    // itself.
    const qsizetype requests = subject->dialogs.fileRequests.size();

    subject->selectFile(QStringLiteral("/queries/next.gpx"));

    QCOMPARE(subject->dialogs.fileRequests.size(), requests);
    QCOMPARE(subject->probe.selectedFiles(), chosen);
    QVERIFY(subject->dialogs.messages.isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
