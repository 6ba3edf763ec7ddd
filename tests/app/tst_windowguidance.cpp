// Where a user gets stuck the window says what to do: the question before the limit drops caches,
// a Download with no receiver, a run that failed, and files named on the command line.

#include "app/commandline.h"
#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "sim/receivermodel.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kOverLimit = QStringLiteral("As a warning, the number of caches in the file is "
                                          "greater than what will be loaded onto the device.");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
// The port the last probe found is gone when the run opens it.
const QString kCannotOpenPort = QStringLiteral(
    "Flash programming failed.  ... Cannot Open Port (the receiver was disconnected)");
constexpr int kRunTimeoutMs = 60000;
constexpr int kDatabaseArea = 3;
}   // namespace

class TestWindowGuidance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void limitQuestion_data();
    void limitQuestion();
    void downloadWithoutReceiverAdvises();
    void downloadLooksAgainForReceiver();
    void failedRunAdvises();
    void filesFromCommandLine();

private:
    void openOnSocket(bool plugged);
    QString query(int caches);

    QTemporaryDir dir;
    std::unique_ptr<VirtualReceiver> receiver;
    ReceiverSocket socket;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestWindowGuidance::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestWindowGuidance::cleanup()
{
    subject.reset();
    socket.plug(nullptr);
    receiver.reset();
}

// A window on the socket, the receiver plugged in or not, once its first probe has reported.
void TestWindowGuidance::openOnSocket(bool plugged)
{
    receiver = std::make_unique<VirtualReceiver>();
    socket.plug(plugged ? receiver.get() : nullptr);
    subject = std::make_unique<WindowUnderTest>(workerOn(socket));
    QVERIFY(subject->waitUntilSettled());
}

QString TestWindowGuidance::query(int caches)
{
    GeneratedQuery generated;
    generated.caches = caches;
    return writeFile(dir.path(), QStringLiteral("query-%1.gpx").arg(caches), generated.toXml());
}

void TestWindowGuidance::limitQuestion_data()
{
    QTest::addColumn<int>("caches");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("loadButton");

    const QString fifoQuestion = QStringLiteral("Load only 20 of the 21 caches?");
    QTest::newRow("file order, Cancel") << 21 << true << false << fifoQuestion << "&Load 20 Caches";
    QTest::newRow("file order, Load") << 21 << true << true << fifoQuestion << "&Load 20 Caches";
    QTest::newRow("by distance, Cancel")
        << 5002 << false << false << "Load only 5001 of the 5002 caches?"
        << "&Load 5001 Caches";
}

// When the limit drops caches the window asks before it touches the receiver: the numbers first,
// the warning's text and the limits under them, with a button that says what it loads and
// Cancel. Cancel leaves the receiver untouched.
void TestWindowGuidance::limitQuestion()
{
    QFETCH(int, caches);
    QFETCH(bool, fifo);
    QFETCH(bool, load);
    QFETCH(QString, question);
    QFETCH(QString, loadButton);
    openOnSocket(true);
    subject->selectFile(query(caches));
    subject->probe.ui().fileOrderCheck->setChecked(fifo);
    const QByteArray oldDatabase = receiver->model().flashArea(kDatabaseArea);
    const QByteArray bytesBefore = receiver->hostBytes();
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    subject->dialogs.answerQuestion(load);

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(subject->dialogs.questions.size(), 1, kRunTimeoutMs);
    const Dialogs::MessageRequest asked = subject->dialogs.questions.first();
    QCOMPARE(asked.title, QStringLiteral("Trekora Utility"));
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.informativeText,
             kOverLimit
                 + QLatin1String(" The receiver takes at most 20 caches when the file's order is "
                                 "kept, 5001 otherwise."));
    QCOMPARE(asked.acceptText, loadButton);
    QCOMPARE(asked.rejectText, QStringLiteral("&Cancel"));
    QCOMPARE(asked.parent, subject->window.get());
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    QVERIFY(subject->dialogs.messages.isEmpty());

    if (load) {
        QCOMPARE(programmed.size(), 1);
        QCOMPARE(subject->panel().first(), kDone);
        QVERIFY(receiver->model().flashArea(kDatabaseArea) != oldDatabase);
        return;
    }
    QVERIFY(programmed.isEmpty());
    QVERIFY(probed.isEmpty());
    QCOMPARE(receiver->hostBytes(), bytesBefore);
    QCOMPARE(receiver->model().flashArea(kDatabaseArea), oldDatabase);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
    QVERIFY(subject->probe.ui().downloadButton->isEnabled());
}

// The last probe found no receiver: Download looks once more and, finding none, shows one box
// with the panel's text and what to do.
void TestWindowGuidance::downloadWithoutReceiverAdvises()
{
    openOnSocket(false);
    QCOMPARE(subject->panel().first(), kDetectionFailed);
    subject->selectFile(query(1));
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    QCOMPARE(probed.size(), 1);
    QVERIFY(programmed.isEmpty());
    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &box = subject->dialogs.messages.first();
    QCOMPARE(box.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(box.text, kDetectionFailed);
    QVERIFY2(box.informativeText.contains(QStringLiteral("cable")),
             qPrintable(box.informativeText));
    QVERIFY(box.informativeText.contains(QStringLiteral("switched on")));
    QVERIFY(box.informativeText.endsWith(QStringLiteral("Then click Refresh Handy Info.")));
#if defined(Q_OS_LINUX)
    QVERIFY(box.informativeText.contains(QStringLiteral("sudo usermod -aG dialout $USER")));
#endif
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// A receiver plugged in after the last probe is found by Download's own probe and loaded.
void TestWindowGuidance::downloadLooksAgainForReceiver()
{
    openOnSocket(false);
    QCOMPARE(subject->panel().first(), kDetectionFailed);
    subject->selectFile(query(1));
    socket.plug(receiver.get());
    QSignalSpy probed(&subject->reports, &WorkerSignals::probed);

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    QCOMPARE(probed.size(), 1);
    QCOMPARE(subject->panel().first(), kDone);
    QVERIFY(subject->dialogs.messages.isEmpty());
}

// A run that fails leaves its text in the panel and a box with that text and what to try.
void TestWindowGuidance::failedRunAdvises()
{
    openOnSocket(true);
    subject->selectFile(query(1));
    socket.plug(nullptr);   // found by the last probe, gone since

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));

    QCOMPARE(subject->panel().first(), kCannotOpenPort);
    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &box = subject->dialogs.messages.first();
    QCOMPARE(box.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(box.text, kCannotOpenPort);
    QVERIFY2(box.informativeText.contains(QStringLiteral("Plug it in again.")),
             qPrintable(box.informativeText));
    QVERIFY(box.informativeText.endsWith(
        QStringLiteral("Then click Refresh Handy Info and Download again.")));
}

// Files named on the command line, relative or absolute, become the chosen Pocket Queries.
void TestWindowGuidance::filesFromCommandLine()
{
    const QString absolute = dir.filePath(QStringLiteral("south.zip"));
    const QStringList files = chosenFilesFrom({QStringLiteral("north.gpx"), absolute});
    QCOMPARE(files, QStringList(
                        {QDir::current().absoluteFilePath(QStringLiteral("north.gpx")), absolute}));

    openOnSocket(false);
    subject->window->chooseFiles(files);
    QCOMPARE(subject->probe.selectedFiles(), files);
    QCOMPARE(subject->probe.ui().selectedFileLabel->text(),
             QStringLiteral("2 files: north.gpx, south.zip"));
    QCOMPARE(subject->probe.ui().selectedFileLabel->toolTip(), files.join(QLatin1Char('\n')));
    QVERIFY(chosenFilesFrom({}).isEmpty());
}

QTEST_MAIN(TestWindowGuidance)
#include "tst_windowguidance.moc"
