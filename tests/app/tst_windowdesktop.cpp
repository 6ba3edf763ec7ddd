// The window's desktop habits: a Pocket Query dropped onto it, the folder and geometry it
// remembers, what the status bar says, and closing while a download is being written.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "sim/receivermodel.h"
#include "sim/simserialbackend.h"

#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {
const QString kCloseQuestion = QStringLiteral("A download is being written to the Trekora. Stop it and close?");
const QString kDone = QStringLiteral("Flash Programming Done.");
constexpr int kRunTimeoutMs = 60000;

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
} // namespace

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
    void closeDuringDownload_data();
    void closeDuringDownload();
    void closeWhenIdleAsksNothing();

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

    const QUrl gpx = QUrl::fromLocalFile(QStringLiteral("/queries/weekend.gpx"));
    QTest::newRow("gpx") << QList<QUrl>({gpx}) << true;
    QTest::newRow("zip") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/queries/12345678.zip"))}) << true;
    QTest::newRow("upper-case suffix") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/q/PQ.GPX"))}) << true;
    QTest::newRow("text file") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/queries/notes.txt"))}) << false;
    QTest::newRow("no suffix") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/queries/gpx"))}) << false;
    QTest::newRow("two files") << QList<QUrl>({gpx, QUrl::fromLocalFile(QStringLiteral("/queries/b.gpx"))}) << false;
    QTest::newRow("remote") << QList<QUrl>({QUrl(QStringLiteral("https://example.org/a.gpx"))}) << false;
    QTest::newRow("no urls") << QList<QUrl>() << false;
}

// A dragged Pocket Query is accepted and, dropped, chosen as Select File chooses it; anything
// else is refused and leaves the choice alone.
void TestWindowDesktop::dragAndDrop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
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

    const QString chosen = accepted ? urls.first().toLocalFile() : QStringLiteral("/earlier/earlier.gpx");
    QCOMPARE(window.probe.selectedFile(), chosen);
    QCOMPARE(window.probe.ui().label_SelectedFile->text(), chosen.section(QLatin1Char('/'), -1));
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
    QTest::mouseClick(second.probe.ui().button_SelectFile, Qt::LeftButton);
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
    QTest::mouseClick(second.probe.ui().button_SelectFile, Qt::LeftButton);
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
    QTest::mouseClick(subject->probe.ui().radio_fifo, Qt::LeftButton);
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    gate->shut();
    QTest::mouseClick(subject->probe.ui().button_Download, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, kRunTimeoutMs);
    QCOMPARE(subject->window->statusBar()->currentMessage(),
             QStringLiteral("Weekend in the hills: 21 caches found, 20 will be loaded"));

    gate->open();
    QVERIFY(subject->waitUntilSettled(kRunTimeoutMs));
    QCOMPARE(subject->window->statusBar()->currentMessage(), kDone);
    QCOMPARE(subject->panel().first(), kDone);
}

void TestWindowDesktop::closeDuringDownload_data()
{
    QTest::addColumn<bool>("confirm");

    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

// Closing while the image is written asks first. Confirmed, the run ends as a failed run ends
// (receiver back in its firmware, port released) and the window closes then; declined, the
// download goes on to its end and the window stays.
void TestWindowDesktop::closeDuringDownload()
{
    QFETCH(bool, confirm);
    openOnReceiver();
    subject->selectFile(queryPath);
    subject->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject->window.get()));
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    holdAfterFirstChunk(subject->probe.worker(), *gate);
    QTest::mouseClick(subject->probe.ui().button_Download, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(gate->holding(), kRunTimeoutMs);

    subject->dialogs.answerQuestion(confirm);
    QVERIFY(!subject->window->close());
    QCOMPARE(subject->dialogs.questions.size(), 1);
    QCOMPARE(subject->dialogs.questions.first().title, QStringLiteral("Trekora Utility"));
    QCOMPARE(subject->dialogs.questions.first().text, kCloseQuestion);
    QCOMPARE(subject->dialogs.questions.first().parent, subject->window.get());
    QVERIFY(subject->window->isVisible());

    gate->open();
    QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), 1, kRunTimeoutMs);
    const auto result = programmed.first().first().value<LoadResult>();
    QCOMPARE(result.error, confirm ? LoadError::UserCancel : LoadError::None);
    QCOMPARE(subject->window->isVisible(), !confirm);
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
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

QTEST_MAIN(TestWindowDesktop)
#include "tst_windowdesktop.moc"
