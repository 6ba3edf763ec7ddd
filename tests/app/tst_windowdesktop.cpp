// The window's desktop habits: a Pocket Query dropped onto it, the folder and geometry it
// remembers, what the status bar says, and closing while a download is being written.

#include "app/chosenfiles.h"
#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "sim/receivermodel.h"
#include "sim/simserialbackend.h"
#include "tests/pocketquery/zipwriter.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <thread>

namespace {
const QString kCloseQuestion = QStringLiteral("Stop loading and close?");
const QString kStopped =
    QStringLiteral("The receiver will be stopped and restarted into its firmware. ");
const QString kBeforeErase =
    QStringLiteral("Nothing has been erased yet: the old database is still there.");
const QString kAfterErase =
    QStringLiteral("Its old database is already erased, so the database may be left incomplete: "
                   "load the Pocket Query again.");
const QString kDone = QStringLiteral("Flash Programming Done.");
constexpr int kRunTimeoutMs = 60000;
constexpr int kDatabaseArea = 3;

// Keeps the window's settings in a folder of the test's own for as long as it lives, and
// leaves the application unnamed again afterwards.
class SettingsSandbox
{
public:
    SettingsSandbox()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TrekoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_windowdesktop"));
    }
    ~SettingsSandbox()
    {
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

    bool isValid() const { return folder.isValid(); }

private:
    QTemporaryDir folder;
};

// A file of a test's own: its name and bytes; no bytes, and it does not exist.
struct QueryFile
{
    QString name;
    QByteArray bytes;
};
using QueryFiles = QList<QueryFile>;

QByteArray generated(const QString &name, int caches,
                     const QString &time = QStringLiteral("2011-03-15T10:05:22Z"))
{
    GeneratedQuery query;
    query.name = name;
    query.caches = caches;
    query.time = time;
    return query.toXml();
}
}   // namespace

Q_DECLARE_METATYPE(QueryFile)

class TestWindowDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dragAndDrop_data();
    void dragAndDrop();
    void settingsRoundTrip();
    void unnamedApplicationRemembersNothing();
    void statusBarShowsImportAndOutcome();
    void statusBarAfterImport_data();
    void statusBarAfterImport();
    void severalFilesChosen();
    void chosenFilesShown_data();
    void chosenFilesShown();
    void closeDuringDownload_data();
    void closeDuringDownload();
    void closeWhenIdleAsksNothing();
    void runEndsWhileTheQuestionIsOpen_data();
    void runEndsWhileTheQuestionIsOpen();
    void closeDuringAProbeStopsIt();

private:
    void openOnReceiver();

    QTemporaryDir dir;
    QString queryPath;
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestWindowDesktop::initTestCase()
{
    QVERIFY(dir.isValid());
    GeneratedQuery query;
    query.caches = 3000;   // an image of several chunks
    queryPath = writeFile(dir.path(), QStringLiteral("query.gpx"), query.toXml());
    QVERIFY(!queryPath.isEmpty());
}

void TestWindowDesktop::cleanup()
{
    if (gate)
        gate->open();
    subject.reset();
    gate.reset();
    receiver.reset();
}

void TestWindowDesktop::openOnReceiver()
{
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    QVERIFY(subject->waitUntilSettled());
}

void TestWindowDesktop::dragAndDrop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownName");   // when accepted

    const QUrl gpx = QUrl::fromLocalFile(QStringLiteral("/queries/weekend.gpx"));
    const QUrl zip = QUrl::fromLocalFile(QStringLiteral("/queries/12345678.zip"));
    const QUrl text = QUrl::fromLocalFile(QStringLiteral("/queries/notes.txt"));
    QTest::newRow("gpx") << QList<QUrl>({gpx}) << true << "weekend.gpx";
    QTest::newRow("zip") << QList<QUrl>({zip}) << true << "12345678.zip";
    QTest::newRow("upper-case suffix")
        << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/q/PQ.GPX"))}) << true << "PQ.GPX";
    QTest::newRow("text file") << QList<QUrl>({text}) << false << QString();
    QTest::newRow("no suffix") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/queries/gpx"))})
                               << false << QString();
    QTest::newRow("two files") << QList<QUrl>({gpx, zip}) << true
                               << "2 files: weekend.gpx, 12345678.zip";
    QTest::newRow("two files and a text") << QList<QUrl>({gpx, text, zip}) << false << QString();
    QTest::newRow("remote") << QList<QUrl>({QUrl(QStringLiteral("https://example.org/a.gpx"))})
                            << false << QString();
    QTest::newRow("no urls") << QList<QUrl>() << false << QString();
}

// Dragged Pocket Queries are accepted and, dropped, chosen as Select File chooses them;
// anything else, even beside them, is refused and leaves the choice alone.
void TestWindowDesktop::dragAndDrop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    QFETCH(QString, shownName);
    NoReceiver noReceiver;
    WindowUnderTest window(noReceiver.makeWorker());
    window.selectFile(QStringLiteral("/earlier/earlier.gpx"));
    QMimeData mime;
    if (!urls.isEmpty())
        mime.setUrls(urls);
    else
        mime.setText(QStringLiteral("/queries/weekend.gpx"));

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(window.window.get(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(window.window.get(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);

    QStringList chosen;
    for (const QUrl &url : urls)
        chosen.append(url.toLocalFile());
    if (!accepted) {
        chosen = QStringList{QStringLiteral("/earlier/earlier.gpx")};
        shownName = QStringLiteral("earlier.gpx");
    }
    QCOMPARE(window.probe.selectedFiles(), chosen);
    QCOMPARE(window.probe.ui().selectedFileLabel->text(), shownName);
    QCOMPARE(window.dialogs.fileRequests.size(), 1);
}

// A second window opens the file dialog in the folder the first chose from, at its geometry.
void TestWindowDesktop::settingsRoundTrip()
{
    SettingsSandbox sandbox;
    QVERIFY(sandbox.isValid());
    NoReceiver noReceiver;
    QSize closedSize;
    {
        WindowUnderTest first(noReceiver.makeWorker());
        QVERIFY(first.waitUntilSettled());
        first.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.window.get()));
        first.window->resize(first.window->width() + 120, first.window->height() + 80);
        closedSize = first.window->size();
        first.selectFile(QStringLiteral("/media/card/queries/weekend.zip"));
        QVERIFY(first.window->close());
    }
    WindowUnderTest second(noReceiver.makeWorker());
    QVERIFY(second.waitUntilSettled());
    QCOMPARE(second.window->size(), closedSize);
    QTest::mouseClick(second.probe.ui().selectFileButton, Qt::LeftButton);
    QCOMPARE(second.dialogs.fileRequests.size(), 1);
    QCOMPARE(second.dialogs.fileRequests.first().directory, QStringLiteral("/media/card/queries"));
}

// Without an application name (as in every other test) nothing is read or written.
void TestWindowDesktop::unnamedApplicationRemembersNothing()
{
    QVERIFY(QCoreApplication::organizationName().isEmpty());
    NoReceiver noReceiver;
    {
        WindowUnderTest first(noReceiver.makeWorker());
        first.selectFile(QStringLiteral("/media/card/queries/weekend.zip"));
        QVERIFY(first.window->close());
    }
    WindowUnderTest second(noReceiver.makeWorker());
    QTest::mouseClick(second.probe.ui().selectFileButton, Qt::LeftButton);
    QCOMPARE(second.dialogs.fileRequests.first().directory, QDir::currentPath());
}

// Once the file is read the status bar says what it holds; after the run, how it ended. The
// boxes and the panel say what they always said.
void TestWindowDesktop::statusBarShowsImportAndOutcome()
{
    openOnReceiver();
    GeneratedQuery query;
    query.caches = 21;
    query.name = QStringLiteral("Weekend in the hills");
    subject->selectFile(writeFile(dir.path(), QStringLiteral("weekend.gpx"), query.toXml()));
    QTest::mouseClick(subject->probe.ui().fileOrderCheck, Qt::LeftButton);
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    subject->dialogs.answerQuestion(true);   // Load the 20
    gate->shut();
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, kRunTimeoutMs);
    QCOMPARE(
        subject->window->statusBar()->currentMessage(),
        QStringLiteral("Weekend in the hills (2011-03-15): 21 caches found, 20 will be loaded"));

    gate->open();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    QCOMPARE(subject->window->statusBar()->currentMessage(), kDone);
    QCOMPARE(subject->panel().first(), kDone);
}

void TestWindowDesktop::statusBarAfterImport_data()
{
    QTest::addColumn<QueryFiles>("files");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("boxes");

    const QString overLimit =
        QStringLiteral("As a warning, the number of caches in the file is greater than what "
                       "will be loaded onto the device.");
    // Generated queries share their first caches.
    QTest::newRow("three files, one without a date")
        << QueryFiles{{"north.gpx", generated("North", 5)},
                      {"south.gpx", generated("South", 8, "2012-06-01T08:00:00Z")},
                      {"west.gpx", generated("West", 3, QString())}}
        << false
        << "North +2 (2012-06-01): 3 files, 16 caches read, 8 duplicates dropped, 8 will be "
           "loaded, "
           "0 dropped by the limit"
        << QStringList();
    QTest::newRow("file order, limit in the second file")
        << QueryFiles{{"north.gpx", generated("North %1", 15)},
                      {"south.gpx", generated("South", 30)}}
        << true
        << "North %1 +1 (2011-03-15): 2 files, 45 caches read, 15 duplicates dropped, 20 will be "
           "loaded, "
           "10 dropped by the limit"
        << QStringList{overLimit};
    QTest::newRow("one file without a date")
        << QueryFiles{{"undated.gpx", generated("Undated", 1, QString())}} << false
        << "Undated (no date, today's is used): 1 caches found, 1 will be loaded" << QStringList();
    const QString zip = QDir::temp().filePath(
        QStringLiteral("tst_windowdesktop-%1.zip").arg(QCoreApplication::applicationPid()));
    QVERIFY(writeZip(zip,
                     {{"small.gpx", generated("Small", 2)}, {"large.gpx", generated("Large", 6)}}));
    QFile zipped(zip);
    QVERIFY(zipped.open(QIODevice::ReadOnly));
    QTest::newRow("archive of two queries")
        << QueryFiles{{"queries.zip", zipped.readAll()}} << false
        << "Small +1 (2011-03-15): 2 files, 8 caches read, 2 duplicates dropped, 6 will be "
           "loaded, 0 dropped by the limit. "
           "The archive holds 2 Pocket Queries, each read: small.gpx, large.gpx."
        << QStringList();
    zipped.remove();
    QTest::newRow("second file broken")
        << QueryFiles{{"north.gpx", generated("North", 5)},
                      {"broken.gpx", "<gpx version=\"1.0\">\n<wpt"}}
        << false << "Stopped at broken.gpx (file 2 of 2): nothing was loaded"
        << QStringList{"PQ File parse error at line 2, column 1:\nunclosed token"};
    QTest::newRow("second file missing")
        << QueryFiles{{"north.gpx", generated("North", 5)}, {"gone.gpx", QByteArray()}} << false
        << "Stopped at gone.gpx (file 2 of 2): nothing was loaded"
        << QStringList{"Cannot read file gone.gpx:\nNo such file or directory."};
    QTest::newRow("one file broken") << QueryFiles{{"broken.gpx", "<gpx version=\"1.1\"/>"}}
                                     << false << "broken.gpx: nothing was loaded"
                                     << QStringList{"The file is not an GPX version 1.0 file."};
}

// Once the files are read the status bar says what they hold, or which one stopped the load;
// the boxes say what they always said, and name the file refused among several.
void TestWindowDesktop::statusBarAfterImport()
{
    QFETCH(QueryFiles, files);
    QFETCH(bool, fifo);
    QFETCH(QString, status);
    QFETCH(QStringList, boxes);
    openOnReceiver();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList paths;
    for (const QueryFile &file : files) {
        paths.append(file.bytes.isEmpty() ? folder.filePath(file.name)
                                          : writeFile(folder.path(), file.name, file.bytes));
        QVERIFY(!paths.last().isEmpty());
    }
    subject->selectFiles(paths);
    subject->probe.ui().fileOrderCheck->setChecked(fifo);
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    gate->shut();
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, kRunTimeoutMs);
    QCOMPARE(subject->window->statusBar()->currentMessage(), status);
    // The limit's warning opens the detail of the question asked before loading.
    QStringList shown;
    for (const Dialogs::MessageRequest &question : subject->dialogs.questions)
        shown.append(question.informativeText.section(QLatin1String(". "), 0, 0)
                     + QLatin1Char('.'));
    for (const DialogRecorder::Message &message : subject->dialogs.messages) {
        shown.append(message.text);
        // Among several files the box names the one refused.
        if (paths.size() > 1)
            QVERIFY2(message.informativeText.contains(status.section(QLatin1Char(' '), 2, 2)),
                     qPrintable(message.informativeText));
    }
    QCOMPARE(shown, boxes);
}

// Several files at once: the box lists them, Cancel keeps them and the folder of the first is
// remembered.
void TestWindowDesktop::severalFilesChosen()
{
    SettingsSandbox sandbox;
    QVERIFY(sandbox.isValid());
    NoReceiver noReceiver;
    WindowUnderTest window(noReceiver.makeWorker());
    const QStringList paths = {"/media/card/north.gpx", "/media/card/south.zip",
                               "/home/user/west.gpx"};
    window.selectFiles(paths);
    window.selectFile(QString());
    QCOMPARE(window.probe.selectedFiles(), paths);
    QCOMPARE(window.probe.ui().selectedFileLabel->text(),
             QStringLiteral("3 files: north.gpx, south.zip, west.gpx"));
    QCOMPARE(window.probe.ui().selectedFileLabel->toolTip(), paths.join(QLatin1Char('\n')));
    QCOMPARE(window.dialogs.fileRequests.size(), 2);
    QCOMPARE(window.dialogs.fileRequests.last().directory, QStringLiteral("/media/card"));
    QCOMPARE(window.dialogs.fileRequests.last().filter,
             QStringLiteral("Pocket Query Files (*.gpx *.zip)"));
}

void TestWindowDesktop::chosenFilesShown_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("shown");

    QStringList many;
    QStringList manyNames;
    for (int i = 1; i <= 12; ++i) {
        manyNames.append(QStringLiteral("part-%1.gpx").arg(i, 2, 10, QLatin1Char('0')));
        many.append(QLatin1String("/q/") + manyNames.last());
    }
    QTest::newRow("one") << QStringList{"/q/weekend.gpx"} << "weekend.gpx";
    QTest::newRow("one ending in a folder") << QStringList{"/q/folder/"} << QString();
    QTest::newRow("two") << QStringList{"/q/a.gpx", "b.zip"} << "2 files: a.gpx, b.zip";
    // The box elides a long list in its middle: one ellipsis, the first name and the last kept.
    QTest::newRow("many") << many
                          << QLatin1String("12 files: ") + manyNames.join(QLatin1String(", "));
}

void TestWindowDesktop::chosenFilesShown()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, shown);
    QCOMPARE(chosenFilesText(paths), shown);
}

void TestWindowDesktop::closeDuringDownload_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>(
        "inPrepare");   // held while switching into the boot loader, else after chunk 1

    QTest::newRow("confirmed") << true << false;
    QTest::newRow("declined") << false << false;
    QTest::newRow("confirmed in the prepare step") << true << true;
    QTest::newRow("declined in the prepare step") << false << true;
}

// Closing while the image is written asks first and names what it costs. Confirmed, the run
// stops at once (nothing more is sent to the chip, the receiver is restarted into its firmware,
// the port released) and the window closes then; declined, the download goes on to its end and
// the window stays.
void TestWindowDesktop::closeDuringDownload()
{
    QFETCH(bool, confirm);
    QFETCH(bool, inPrepare);
    openOnReceiver();
    subject->selectFile(queryPath);
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    const QByteArray oldDatabase = receiver->model().flashArea(kDatabaseArea);
    if (inPrepare)
        gate->shut();   // the first wait of the run: the pause after the flash-update command
    else
        holdAfterFirstChunk(subject->probe.worker(), *gate);
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);
    if (!inPrepare)   // the window has heard of the erase, which came before the first chunk
        QTRY_COMPARE(subject->probe.ui().progressBar->value(), 1);

    subject->dialogs.answerQuestion(confirm);
    QVERIFY(!subject->window->close());
    QCOMPARE(subject->dialogs.questions.size(), 1);
    QCOMPARE(subject->dialogs.questions.first().title, QStringLiteral("Trekora Utility"));
    QCOMPARE(subject->dialogs.questions.first().text, kCloseQuestion);
    QCOMPARE(subject->dialogs.questions.first().informativeText,
             kStopped + (inPrepare ? kBeforeErase : kAfterErase));
    QCOMPARE(subject->dialogs.questions.first().acceptText, QStringLiteral("&Stop and Close"));
    QCOMPARE(subject->dialogs.questions.first().rejectText, QStringLiteral("&Keep Loading"));
    QCOMPARE(subject->dialogs.questions.first().parent, subject->window.get());
    QVERIFY(subject->window->isVisible());

    const QByteArray sentBeforeTheAnswer = receiver->hostBytes();
    gate->open();
    QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), 1, kRunTimeoutMs);
    const auto result = programmed.first().first().value<LoadResult>();
    QCOMPARE(result.error, confirm ? LoadError::UserCancel : LoadError::None);
    if (confirm) {
        QCOMPARE(result.database, inPrepare ? DatabaseState::Untouched : DatabaseState::Incomplete);
        QCOMPARE(receiver->hostBytes(), sentBeforeTheAnswer);
        // Stopped before the erase, the old database is still whole.
        QCOMPARE(receiver->model().flashArea(kDatabaseArea) == oldDatabase, inPrepare);
    }
    // Not left in its boot loader: the next start finds it answering.
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
    QCOMPARE(subject->window->isVisible(), !confirm);
    QVERIFY(!receiver->serialBackend().isOpen());
    QCOMPARE(subject->dialogs.questions.size(), 1);
}

void TestWindowDesktop::closeWhenIdleAsksNothing()
{
    openOnReceiver();
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QVERIFY(subject->window->close());
    QVERIFY(subject->dialogs.questions.isEmpty());
    QVERIFY(!subject->window->isVisible());
}

void TestWindowDesktop::runEndsWhileTheQuestionIsOpen_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The run ends while the close question is open. Yes then just closes; No leaves a window with
// no close pending, so the next download runs to its end with the window open.
void TestWindowDesktop::runEndsWhileTheQuestionIsOpen()
{
    QFETCH(bool, confirm);
    openOnReceiver();
    subject->selectFile(queryPath);
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    holdAfterFirstChunk(subject->probe.worker(), *gate);
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);

    int asked = 0;
    subject->probe.dialogs().setQuestionHandler([&](const Dialogs::MessageRequest &) {
        ++asked;
        gate->open();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), 1, kRunTimeoutMs); }();
        return confirm;
    });
    QCOMPARE(subject->window->close(), confirm);
    QCOMPARE(asked, 1);
    QVERIFY(programmed.first().first().value<LoadResult>().ok());
    QCOMPARE(subject->window->isVisible(), !confirm);
    if (confirm)
        return;

    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), 2, kRunTimeoutMs);
    QVERIFY(programmed.last().first().value<LoadResult>().ok());
    QVERIFY(subject->window->isVisible());
    QCOMPARE(asked, 1);
}

// Closing while the receiver is probed asks nothing and stops the probe: once the window has
// asked the worker to stop, nothing more goes to the receiver.
void TestWindowDesktop::closeDuringAProbeStopsIt()
{
    openOnReceiver();
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    gate->shut();   // the settle after the switch-off
    subject->probe.ui().refreshHandyInfoButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);

    QVERIFY(subject->window->close());
    QVERIFY(subject->dialogs.questions.isEmpty());
    const QByteArray sentBeforeTheClose = receiver->hostBytes();
    ReceiverWorker &worker = subject->probe.worker();
    // The gate opens once the window's destructor has asked the worker to stop.
    std::thread opener([&] {
        while (!worker.stopWasRequested())
            std::this_thread::yield();
        gate->open();
    });
    subject.reset();
    opener.join();
    QCOMPARE(receiver->hostBytes(), sentBeforeTheClose);
    QVERIFY(!receiver->serialBackend().isOpen());
}

QTEST_MAIN(TestWindowDesktop)
#include "tst_windowdesktop.moc"
