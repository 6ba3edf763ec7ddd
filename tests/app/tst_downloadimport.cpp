/*
 * Drives the window's Download button with generated and real files and checks how each import
 * ends: which box came up, whether programming began and how many caches were loaded. A worker on
 * a virtual receiver does the import, and a spy on its imported report tells download() when the
 * outcome can be looked at. The gate, shut once the window has settled, then holds the run in its
 * first wait, so that Programming can be observed instead of racing to its end. Window, gate and
 * receiver are new for every test and every data row, while the temporary folder is shared by them
 * all.
 */
#include "app/mainwindow.h"

#include "apptestsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// checkOutcome() uses this text both ways: it must stand in the panel when programming began and
// must not when the import was refused.
const QString kUpgrading =
    QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
// This text also selects the branch in checkOutcome(): it is looked for in a question, while any
// other non-empty text is looked for in a message box.
const QString kOverLimit = QStringLiteral("As a warning, the number of caches in the file is "
                                          "greater than what will be loaded onto the device.");
const QString kImageFailed = QStringLiteral(
    "The compression routine was unable to compress the pocket Query data prior to programming.");
const QString kNotGpx10 = QStringLiteral("The file is not an GPX version 1.0 file.");
const QString kNotPocketQuery = QStringLiteral("The file is not in pocket query *.gpx format.");
constexpr int kImportTimeoutMs = 120000;   // 5002 caches under the sanitizers

// What a Download leaves behind: the box it showed (if any) and whether programming began.
struct Expectation
{
    QString boxText;   // empty: no box
    // Decides the state the window must end in: Programming if true, Idle if false.
    bool programming = false;
    qint32 cacheCount = 0;   // only checked when programming began
};
}   // namespace

class TestDownloadImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void generatedFiles_data();
    void generatedFiles();
    void realPocketQueries_data();
    void realPocketQueries();
    void noFileChosen();
    void unreadableFile_data();
    void unreadableFile();
    void parseErrorTellsWhere();
    void queryNameTakenFromFile();
    void newDownloadAfterFailure();

private:
    // Selects the file, clicks Download and runs the event loop until the import has been
    // handled: a box told why it ended, or programming began.
    void download(const QString &path, bool fifo);
    // Needs a finished download() before it, because it reads the newest imported report and the
    // boxes recorded so far.
    void checkOutcome(const Expectation &expected);

    QTemporaryDir dir;
    // Each of these four uses the ones declared before it. Members are destroyed in reverse order,
    // which is the order cleanup() follows too.
    std::unique_ptr<VirtualReceiver> receiver;
    // Wraps the receiver's wait function, so the worker's waits pass through here and can be held.
    std::unique_ptr<WaitGate> gate;
    std::unique_ptr<WindowUnderTest> subject;
    std::unique_ptr<QSignalSpy> imported;
};

// The gate holds every run in its first wait, so that a test sees the window as the import
// left it.
void TestDownloadImport::init()
{
    QVERIFY(dir.isValid());
    receiver = std::make_unique<VirtualReceiver>();
    gate = std::make_unique<WaitGate>(receiver->waitFunction());
    subject = std::make_unique<WindowUnderTest>(workerOn(*receiver, gate->waitFunction()));
    // The probe made at start must be over before the gate is shut below. Otherwise that probe
    // would be the run held, and the window could not settle.
    QVERIFY(subject->waitUntilSettled());
    imported = std::make_unique<QSignalSpy>(&subject->reports, &WorkerSignals::imported);
    gate->shut();
}

// Runs after a failed check too, so it must cope with whatever state the test stopped in. The
// order is the reverse of init(): the spy watches the subject's reports, and the subject's worker
// waits through the gate and the receiver.
void TestDownloadImport::cleanup()
{
    // A run may still be held in its wait; it is let go before the window and its worker are
    // destroyed.
    gate->open();
    imported.reset();
    subject.reset();
    gate.reset();
    receiver.reset();
}

void TestDownloadImport::download(const QString &path, bool fifo)
{
    subject->probe.ui().fileOrderCheck->setChecked(fifo);
    subject->selectFile(path);
    // The spy keeps counting through a test, so the wait below is for one more than now. The
    // second download of newDownloadAfterFailure() starts at 1 and waits for 2.
    const qsizetype importsBefore = imported->size();
    subject->dialogs.answerQuestion(true);   // Load, when the limit drops caches
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    // Checked straight after the click, before the event loop below gets to run and the window can
    // move on from Importing.
    QCOMPARE(subject->probe.state(), MainWindow::State::Importing);
    QTRY_COMPARE_WITH_TIMEOUT(imported->size(), importsBefore + 1, kImportTimeoutMs);
}

// Every box is an information box over a wait cursor (the file was being read), and the
// arrow is back once the import has been handled.
void TestDownloadImport::checkOutcome(const Expectation &expected)
{
    const DialogRecorder &dialogs = subject->dialogs;
    // The limit's warning opens the detail of a question, asked over the wait cursor too.
    if (expected.boxText == kOverLimit) {
        // On an empty list value(0) gives a default message, where first() would be invalid. This
        // matters because QVERIFY2 may build its text even when the check holds.
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
        QCOMPARE(dialogs.questions.size(), 1);
        // Only the start is compared, since the question's detail may go on after the warning.
        QVERIFY(dialogs.questions.first().informativeText.startsWith(kOverLimit));
        QCOMPARE(dialogs.questions.first().parent, subject->window.get());
    } else if (expected.boxText.isEmpty()) {
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
    } else {
        QCOMPARE(dialogs.messages.size(), 1);
        const DialogRecorder::Message &message = dialogs.messages.first();
        QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
        QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
        QCOMPARE(message.text, expected.boxText);
        QCOMPARE(message.parent, subject->window.get());
        // The cursor as recorded when the box was shown. The window's cursor now is a separate
        // matter, checked next.
        QCOMPARE(message.parentCursor, Qt::WaitCursor);
    }
    QCOMPARE(subject->window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(subject->probe.state(),
             expected.programming ? MainWindow::State::Programming : MainWindow::State::Idle);
    if (expected.programming) {
        QCOMPARE(subject->probe.ui().handyInfoLabel->text(), kUpgrading);
        // last() is the newest report and first() its first argument. The count is of caches
        // loaded, not of those in the file: the row with 5002 caches expects 5001 here.
        QCOMPARE(imported->last().first().value<DownloadImport>().counts.loaded,
                 qint64(expected.cacheCount));
    } else {
        QVERIFY(subject->probe.ui().handyInfoLabel->text() != kUpgrading);
    }
}

// A single generator is altered from row to row, and each row keeps the XML as it was at that
// moment. The order therefore matters: a changed property must be put back before the next one is
// tried, as the version is before the root is renamed, or a row would differ from a good file in
// two ways.
void TestDownloadImport::generatedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("programming");
    QTest::addColumn<int>("cacheCount");

    GeneratedQuery query;
    QTest::newRow("one cache") << query.toXml() << false << QString() << true << 1;
    query.version = QString();
    QTest::newRow("no version attribute") << query.toXml() << false << QString() << true << 1;
    query.version = QStringLiteral("1.1");
    QTest::newRow("version 1.1") << query.toXml() << false << kNotGpx10 << false << 0;
    query.version = QStringLiteral("1.0");
    query.rootName = QStringLiteral("loc");
    QTest::newRow("another root") << query.toXml() << false << kNotPocketQuery << false << 0;
    query.rootName = QStringLiteral("gpx");
    // A query without caches gets the image message, not one of the two format messages.
    query.caches = 0;
    QTest::newRow("no caches") << query.toXml() << false << kImageFailed << false << 0;
    // The two sides of the limit when file order is off: 5001 caches all load without a box, and
    // 5002 raise the question and, once it is answered with Load, leave 5001.
    query.caches = 5001;
    QTest::newRow("5001 caches") << query.toXml() << false << QString() << true << 5001;
    query.caches = 5002;
    QTest::newRow("5002 caches") << query.toXml() << false << kOverLimit << true << 5001;
    // With file order on, the limit is far lower: 20 caches load without a box, and 21 raise the
    // question and leave 20.
    query.caches = 20;
    QTest::newRow("20 caches in file order") << query.toXml() << true << QString() << true << 20;
    query.caches = 21;
    QTest::newRow("21 caches in file order") << query.toXml() << true << kOverLimit << true << 20;
}

void TestDownloadImport::generatedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fifo);
    QFETCH(QString, boxText);
    QFETCH(bool, programming);
    QFETCH(int, cacheCount);
    const QString path = writeFile(dir.path(), QStringLiteral("query.gpx"), content);
    QVERIFY(!path.isEmpty());

    download(path, fifo);

    checkOutcome(Expectation{boxText, programming, cacheCount});
}

void TestDownloadImport::realPocketQueries_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("programming");
    QTest::addColumn<int>("cacheCount");

    QTest::newRow("single cache, 1/0/1")
        << "gc-single-ns101.gpx" << false << QString() << true << 1;
    QTest::newRow("old namespace, CRLF") << "gc-ns100-crlf.gpx" << false << QString() << true << 1;
    QTest::newRow("archived, mixed line ends")
        << "gc-archived-mixed-eol.gpx" << false << QString() << true << 1;
    QTest::newRow("pocket query of 25") << "pq-25-caches.gpx" << false << QString() << true << 25;
    // The same file as in the row before, which loads all 25 caches without a box. In file order
    // 25 is over the limit of 20, so the question comes and 20 are loaded.
    QTest::newRow("pocket query of 25 in file order")
        << "pq-25-caches.gpx" << true << kOverLimit << true << 20;
    QTest::newRow("waypoints file of 90")
        << "pq-25-caches-wpts.gpx" << false << QString() << true << 90;
    QTest::newRow("opencaching with child waypoints")
        << "oc-with-child-wpts.gpx" << false << QString() << true << 5;
    QTest::newRow("opencaching namespace mismatch")
        << "oc-ns-mismatch.gpx" << false << QString() << true << 1;
    QTest::newRow("sparse lab caches")
        << "lab-caches-sparse.gpx" << false << QString() << true << 10;
    QTest::newRow("names without extension")
        << "gc-names-no-ext.gpx" << false << QString() << true << 6;
    QTest::newRow("GPX 1.1 of another listing service")
        << "gpx11-foreign-cache.gpx" << false << QString() << true << 4;
    // Ends like the generated query with no caches: the image message and no programming.
    QTest::newRow("track without caches")
        << "track-only.gpx" << false << kImageFailed << false << 0;
}

void TestDownloadImport::realPocketQueries()
{
    QFETCH(QString, fileName);
    QFETCH(bool, fifo);
    QFETCH(QString, boxText);
    QFETCH(bool, programming);
    QFETCH(int, cacheCount);

    download(fixturePath(fileName), fifo);

    checkOutcome(Expectation{boxText, programming, cacheCount});
}

// Nothing was read yet, so the warning comes without the wait cursor.
void TestDownloadImport::noFileChosen()
{
    // Relies on init() selecting no file. download() cannot be used here, because it waits for an
    // imported report that this click does not cause.
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);

    // Answered at once, without the worker.
    QVERIFY(imported->isEmpty());
    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &message = subject->dialogs.messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
    QCOMPARE(message.text, QStringLiteral("Please pick a file first..."));
    QCOMPARE(message.parentCursor, Qt::ArrowCursor);
    QCOMPARE(subject->window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

void TestDownloadImport::unreadableFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("makeFolder");

    QTest::newRow("deleted after choosing") << "gone.gpx" << false;
    QTest::newRow("a folder") << "folder.gpx" << true;
}

// The failure still comes back as an imported report, which download() waits for, but its box
// appears over the arrow cursor, unlike the boxes about a file's content.
void TestDownloadImport::unreadableFile()
{
    QFETCH(QString, fileName);
    QFETCH(bool, makeFolder);
    const QString path = dir.filePath(fileName);
    // Without the folder nothing is created under this name, which stands for a file deleted after
    // it was chosen.
    if (makeFolder)
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    // This open must fail as well. Its errorString() then supplies the system's own reason for the
    // expected message, so the test does not depend on one platform's wording.
    QFile probeFile(path);
    QVERIFY(!probeFile.open(QIODevice::ReadOnly | QIODevice::Text));

    download(path, false);

    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &message = subject->dialogs.messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.text,
             QStringLiteral("Cannot read file %1:\n%2.").arg(fileName, probeFile.errorString()));
    QCOMPARE(message.parentCursor, Qt::ArrowCursor);
    QCOMPARE(subject->window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

// The XML is cut just before its first difficulty tag, so it ends with elements still open and the
// parser can only complain at the end of the text.
void TestDownloadImport::parseErrorTellsWhere()
{
    const QByteArray whole = GeneratedQuery().toXml();
    const QByteArray cut = whole.left(whole.indexOf("<groundspeak:difficulty>"));
    const int lastLine = cut.count('\n') + 1;
    const QString path = writeFile(dir.path(), QStringLiteral("cut.gpx"), cut);

    download(path, false);

    QCOMPARE(subject->dialogs.messages.size(), 1);
    const DialogRecorder::Message &message = subject->dialogs.messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.parentCursor, Qt::WaitCursor);
    // The reason after the line break is the parser's own wording, so any text that is not empty
    // will do. The column must be a number but is not compared.
    const QRegularExpression form(
        QStringLiteral("^PQ File parse error at line (\\d+), column (\\d+):\\n.+$"));
    const QRegularExpressionMatch match = form.match(message.text);
    QVERIFY2(match.hasMatch(), qPrintable(message.text));
    QCOMPARE(match.captured(1).toInt(), lastLine);
    QCOMPARE(subject->window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);
}

void TestDownloadImport::queryNameTakenFromFile()
{
    GeneratedQuery query;
    query.name = QStringLiteral("A query name of exactly forty letters!!!");
    QCOMPARE(query.name.size(), 40);
    download(writeFile(dir.path(), QStringLiteral("named.gpx"), query.toXml()), false);
    // Of the 40 characters the first 32 are kept, so the title ends in "forty le".
    QCOMPARE(imported->last().first().value<DownloadImport>().title, query.name.left(32));
    QCOMPARE(subject->probe.state(), MainWindow::State::Programming);
}

// A refused import must leave the window able to take the next Download without being opened
// again.
void TestDownloadImport::newDownloadAfterFailure()
{
    GeneratedQuery wrongVersion;
    wrongVersion.version = QStringLiteral("1.1");
    download(writeFile(dir.path(), QStringLiteral("wrong.gpx"), wrongVersion.toXml()), false);
    QCOMPARE(subject->dialogs.messages.size(), 1);
    QCOMPARE(subject->probe.state(), MainWindow::State::Idle);

    // checkOutcome() expects no box for the good file, so the one from the refused file has to go
    // first.
    subject->dialogs.messages.clear();
    download(writeFile(dir.path(), QStringLiteral("right.gpx"), GeneratedQuery().toXml()), false);
    checkOutcome(Expectation{QString(), true, 1});
}

// The class is declared in this source file, so the moc output has to be included below it.
// Without that the test's slots and meta-object would be missing at link time.
QTEST_MAIN(TestDownloadImport)
#include "tst_downloadimport.moc"
