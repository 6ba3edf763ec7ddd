// The window's chip program folder, its diagnostic trace, the refusal of stand-ins for a receiver
// found by its USB identity, and where a failed run stopped.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "flashengine/chipprogramsearch.h"
#include "flashengine/engineprotocol.h"
#include "loader/loaddetail.h"
#include "sim/simserialbackend.h"
#include "sim/virtualbridgelisting.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/support/virtualreceiverport.h"
#include "trekora/version.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Drives the real main window against a virtual receiver and checks what a user is told about chip
// programs, the saved trace and a failed run. Each test builds its window through openWindow(),
// which returns once the first probe has settled, then presses buttons or triggers actions and
// reads back the panel, the recorded dialogs, the files written and the receiver's own record of
// requests. Answers to file dialogs are queued before the action that asks for them.
const QString kDetected = QStringLiteral("The Trekora detected!");
}   // namespace

// Qt Test calls init() before and cleanup() after each test slot, so every test starts with a
// fresh scratch folder and no window.
class TestWindowDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void downloadWithOnlyStandInsForAUsbReceiverSaysWhatIsMissing();
    void savesTheTraceOfTheLastProbe();
    void chosenFolderIsTakenAndShown();
    void failedRunSaysWhereInTooltipAndStatusBar();

private:
    // A window on the virtual receiver, found by its named port or by its USB identity.
    void openWindow(const ReceiverConfig &config, bool foundByUsbIdentity);

    // Order matters: the worker inside subject uses the receiver's serial backend and wait
    // function, so subject is declared last and destroyed first.
    std::unique_ptr<QTemporaryDir> scratch;
    QString query;
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<WindowUnderTest> subject;
};

void TestWindowDiagnostics::init()
{
    scratch = std::make_unique<QTemporaryDir>();
    // The machine's own chip programs stay out of these runs.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch->filePath(QStringLiteral("data"))));
    // Neither folder is created, so a search there finds nothing. Both variables must be set
    // before a window is opened.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(scratch->filePath(QStringLiteral("system"))));
    query = scratch->filePath(QStringLiteral("query.gpx"));
    PocketQueryOptions options;
    // The failure test needs at least two chunks, because its fault strikes the second Program
    // request.
    options.caches = 200;   // several chunks
    QVERIFY(writePocketQuery(query, options));
}

void TestWindowDiagnostics::cleanup()
{
    // The window goes before the receiver it talks to, and the scratch folder goes last, once the
    // variables no longer point into it.
    subject.reset();
    receiver.reset();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    scratch.reset();
}

void TestWindowDiagnostics::openWindow(const ReceiverConfig &config, bool foundByUsbIdentity)
{
    receiver = std::make_unique<VirtualReceiver>(config);
    NamedPort named = virtualReceiverPort();
    PortSource ports = [] { return QList<SerialPortDescription>(); };
    // Found by its USB identity, the receiver stands for one on a serial device.
    if (foundByUsbIdentity) {
        // With the named port cleared, the listing is the only way left to find the receiver.
        named = NamedPort();
        ports = virtualBridgeListing;
        receiver->serialBackend().setServedOnPseudoTerminal(false);
    }
    subject = std::make_unique<WindowUnderTest>(std::make_unique<ReceiverWorker>(
        receiver->serialBackend(), receiver->waitFunction(), named, ports,
        [](const QList<SerialPortDescription> &) { return false; }));
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel().first(), kDetected);
}

void TestWindowDiagnostics::downloadWithOnlyStandInsForAUsbReceiverSaysWhatIsMissing()
{
    if (!builtInChipPrograms().hasStandIn())
        QSKIP("this build embeds the chip maker's programs");
    openWindow(ReceiverConfig(), true);
    subject->selectFile(query);
    subject->probe.ui().downloadButton->click();
    QVERIFY(subject->waitUntilSettled());

    // The expected text comes from the same function the program offers, so equality alone would
    // not show that it is useful; the checks below look for the menu path and the folder in it.
    const QString missing = missingChipProgramsText(builtInChipPrograms());
    QCOMPARE(subject->dialogs.messages.size(), 1);
    QCOMPARE(subject->dialogs.messages.first().kind, Dialogs::MessageKind::Warning);
    QCOMPARE(subject->dialogs.messages.first().text, missing);
    QVERIFY(missing.contains(QStringLiteral("Receiver \u2192 Chip Programs\u2026")));
    QVERIFY(missing.contains(QDir::toNativeSeparators(userChipProgramFolder())));
    // The receiver was never asked into its boot loader, and the panel shows it again.
    QCOMPARE(receiver->model().requestCount(EngineOpcode::BootPacket), 0);
    QCOMPARE(receiver->model().mode(), ReceiverModel::Mode::RunMode);
    QCOMPARE(subject->panel().first(), kDetected);
}

void TestWindowDiagnostics::savesTheTraceOfTheLastProbe()
{
    openWindow(ReceiverConfig(), false);
    const QString path = scratch->filePath(QStringLiteral("trace.jsonl"));
    subject->dialogs.answerFileDialog(path);
    subject->window->findChild<QAction *>(QStringLiteral("saveDiagnosticTraceAction"))->trigger();
    QCOMPARE(subject->dialogs.fileRequests.size(), 1);
    // The request's directory carries the proposed file name too, hence the test on its ending.
    QVERIFY(subject->dialogs.fileRequests.first().directory.endsWith(QStringLiteral(".jsonl")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QJsonObject header = QJsonDocument::fromJson(lines.first()).object();
    QCOMPARE(header.value(QStringLiteral("program")).toString(), QStringLiteral("trekora-utility"));
    QCOMPARE(header.value(QStringLiteral("version")).toString(), QStringLiteral(TREKORA_VERSION));
    // The trace ends with a line break, so split() leaves an empty last element: "a\nb\n" gives
    // three parts, and the last record is at size() - 2.
    const QJsonObject result = QJsonDocument::fromJson(lines.at(lines.size() - 2)).object();
    QCOMPARE(result.value(QStringLiteral("ev")).toString(), QStringLiteral("probe-result"));
    QCOMPARE(result.value(QStringLiteral("status")).toString(), kDetected);
    QVERIFY(
        subject->window->statusBar()->currentMessage().contains(QDir::toNativeSeparators(path)));

    // A file that cannot be written says so.
    subject->dialogs.answerFileDialog(scratch->filePath(QStringLiteral("no-folder/trace.jsonl")));
    subject->window->findChild<QAction *>(QStringLiteral("saveDiagnosticTraceAction"))->trigger();
    // Exactly one message also proves that the successful save before it raised no box.
    QCOMPARE(subject->dialogs.messages.size(), 1);
    QVERIFY(subject->dialogs.messages.first().text.startsWith(
        QStringLiteral("Cannot write the trace ")));
}

void TestWindowDiagnostics::chosenFolderIsTakenAndShown()
{
    const QString folder = scratch->filePath(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(folder));
    QByteArray stub(1200, '\0');
    // The bytes run 7, 38, 69 and so on, wrapping at 256. The pattern sets this stub apart from a
    // constant fill, so finding it in the sent bytes identifies this file.
    for (int i = 0; i < stub.size(); ++i)
        stub[i] = char(i * 31 + 7);
    QFile file(QDir(folder).filePath(QStringLiteral("bootstub.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stub) == stub.size());
    // Closing flushes the bytes to disk before the window looks at the folder.
    file.close();
    // A folder is taken only with both programs in it.
    QFile burner(QDir(folder).filePath(QStringLiteral("burner.bin")));
    QVERIFY(burner.open(QIODevice::WriteOnly)
            && burner.write(QByteArray(18172, '\x11')) == qint64(18172));
    burner.close();

    openWindow(ReceiverConfig(), false);
    subject->dialogs.answerFileDialog(folder);
    subject->window->findChild<QAction *>(QStringLiteral("chipProgramsAction"))->trigger();
    QCOMPARE(subject->dialogs.messages.size(), 1);
    const QString origin =
        QStringLiteral("boot stub: folder %1").arg(QDir::toNativeSeparators(file.fileName()));
    QVERIFY2(subject->dialogs.messages.first().text.contains(origin),
             qPrintable(subject->dialogs.messages.first().text));

    // The next download sends the folder's boot stub.
    subject->selectFile(query);
    subject->probe.ui().downloadButton->click();
    QVERIFY(subject->waitUntilSettled());
    // The 1200 bytes must appear as one unbroken run in what the host sent.
    QVERIFY(receiver->hostBytes().contains(stub));
}

void TestWindowDiagnostics::failedRunSaysWhereInTooltipAndStatusBar()
{
    ReceiverConfig config;
    FaultInjection fault;
    fault.fault = ReceiverFault::NonZeroStatus;
    fault.opcode = EngineOpcode::Program;
    // Occurrences count from 1. The first Program request succeeds and the second is answered with
    // status 9, so the detail names chunk 2 at byte 1024, just after the first 1024 bytes.
    fault.occurrence = 2;
    fault.status = 9;
    config.faults.append(fault);
    openWindow(config, false);
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    subject->selectFile(query);
    subject->probe.ui().downloadButton->click();
    // wait() sees only signals emitted after it starts, so the run must report through the event
    // loop and not during the click. The panel is then read before any refresh replaces it.
    QVERIFY(programmed.wait(30000));
    const QString text = QStringLiteral("Flash programming failed.  ... Device Write Fail");
    const QString detail = QStringLiteral(
        "Stopped while writing chunk 2 (byte 1024); the burner refused the write: status 9; the "
        "receiver's database is incomplete; load again.");
    // The panel's text is as it always was; the detail is beside it.
    QCOMPARE(subject->probe.ui().handyInfoLabel->text(), text);
    QCOMPARE(subject->probe.ui().handyInfoLabel->toolTip(), detail);
    QCOMPARE(subject->window->statusBar()->currentMessage(),
             text + QStringLiteral(" \u2014 ") + detail);
    // The refresh after the run takes the tooltip away with the text.
    subject->probe.fireRefreshTimer();
    // The fault is tied to Program requests, so this probe detects the receiver again.
    QVERIFY(subject->waitUntilSettled());
    QCOMPARE(subject->panel().first(), kDetected);
    QVERIFY(subject->probe.ui().handyInfoLabel->toolTip().isEmpty());
}

QTEST_MAIN(TestWindowDiagnostics)
#include "tst_windowdiagnostics.moc"
