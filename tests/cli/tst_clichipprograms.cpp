// trekora-cli's chip program folder and diagnostic trace, against the virtual receiver.

#include "capturedstream.h"

#include "cli/clicontext.h"
#include "cli/trekoracli.h"
#include "flashengine/chipprogramsearch.h"
#include "loader/receiverportsearch.h"
#include "loader/receiverworker.h"
#include "sim/replayserialbackend.h"
#include "sim/simserialbackend.h"
#include "sim/tracereplay.h"
#include "sim/virtualbridgelisting.h"
#include "sim/virtualreceiver.h"
#include "tests/loader/loadertestsupport.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/support/virtualreceiverport.h"
#include "trekora/version.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
// Runs the command-line program inside the test process against a simulated receiver, to check the
// chosen chip program folder and the recorded trace. Each test builds a VirtualReceiver, passes it
// to runCli with an argument list, and judges the returned CliRun by its exit status and captured
// text; some then ask the receiver what reached it. Before each test a scratch folder takes the
// place of the machine's data folders and receives a Pocket Query, and afterwards both are
// dropped. The last test records a load, then plays the trace back through a context of its own.
struct CliRun
{
    // No test expects -1, so a run that never got its status cannot pass for one that did.
    int exitCode = -1;
    QString out;
    QString err;

    // Output that is not a JSON object gives an empty object, so a later comparison fails on an
    // empty value instead of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
    QString describe() const
    {
        // The number goes in first and both texts together in one call, so a percent sign in the
        // captured output is not taken for a place marker.
        return QStringLiteral("exit %1\nout:\n%2\nerr:\n%3").arg(exitCode).arg(out, err);
    }
};

// The receiver is the virtual one; listed tells the ports the system would list, named the port
// the program takes from TREKORA_PORT.
CliRun runCli(VirtualReceiver &receiver, const QStringList &arguments,
              const QList<SerialPortDescription> &listed = {},
              const NamedPort &named = virtualReceiverPort())
{
    CliContext context = systemCliContext();
    // Replaces whatever port the machine's own context holds; an empty NamedPort leaves the
    // program to search the listed ports.
    context.namedPort = named;
    CapturedStream out;
    CapturedStream err;
    context.out = out.stream();
    context.err = err.stream();
    const PortSource ports = [listed] { return listed; };
    // The answer is fixed, so the USB bus of the machine running the test has no say.
    const UnclaimedBridgeCheck noBridge = [](const QList<SerialPortDescription> &) {
        return false;
    };
    context.ports = receiverPortsOf(ports, PortNameCheck(), noBridge);
    // The receiver is captured by reference and must outlive the run; the port list and the bridge
    // check are the same ones the context's own port search uses.
    context.makeWorker = [&receiver, ports, noBridge](const NamedPort &workerPort) {
        return std::make_unique<ReceiverWorker>(receiver.serialBackend(), receiver.waitFunction(),
                                                workerPort, ports, noBridge);
    };
    context.wait = receiver.waitFunction();
    CliRun run;
    run.exitCode = runTrekoraCli(arguments, context);
    // Read after the program has returned, so the text holds the whole run.
    run.out = out.text();
    run.err = err.text();
    return run;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure. Opening for writing empties an older file, and the file
    // is closed on return, before the program reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}   // namespace

class CliChipProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wrongSizeExitsTwoBeforeTheReceiverIsTouched_data();
    void wrongSizeExitsTwoBeforeTheReceiverIsTouched();
    void standInsAreRefusedForAReceiverFoundByItsUsbIdentity();
    void chosenFolderIsReported();
    void recordedLoadReplaysToTheSameResult();

private:
    // Held by pointer so that each init gets a new folder; resetting it deletes the folder with
    // its files.
    std::unique_ptr<QTemporaryDir> scratch;
    QString query;
};

void CliChipProgramsTest::init()
{
    scratch = std::make_unique<QTemporaryDir>();
    // The machine's own chip programs stay out of these runs.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch->filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(scratch->filePath(QStringLiteral("system"))));
    query = scratch->filePath(QStringLiteral("query.gpx"));
    PocketQueryOptions options;
    options.caches = 60;
    QVERIFY(writePocketQuery(query, options));
}

void CliChipProgramsTest::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    scratch.reset();
}

// The three commands differ in what they need: load takes a file, info a receiver and --version
// neither, yet the folder is checked for each.
void CliChipProgramsTest::wrongSizeExitsTwoBeforeTheReceiverIsTouched_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("load") << "load";
    QTest::newRow("info") << "info";
    QTest::newRow("--version") << "--version";
}

void CliChipProgramsTest::wrongSizeExitsTwoBeforeTheReceiverIsTouched()
{
    QFETCH(QString, command);
    const QString folder = scratch->filePath(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(folder));
    const QString burner = QDir(folder).filePath(QStringLiteral("burner.bin"));
    // 100 bytes against the 18172 that the expected message asks for.
    QVERIFY(writeFile(burner, QByteArray(100, 'b')));
    // The boot stub beside it, of its right size: one program alone is refused for that.
    QVERIFY(
        writeFile(QDir(folder).filePath(QStringLiteral("bootstub.bin")), QByteArray(1200, 's')));
    VirtualReceiver receiver;
    QStringList arguments{QStringLiteral("--chip-programs"), folder, command};
    if (command == QLatin1String("load"))
        arguments << query;
    const CliRun run = runCli(receiver, arguments);
    QVERIFY2(run.exitCode == 2, qPrintable(run.describe()));
    QVERIFY2(run.err.contains(
                 QStringLiteral("The burner %1 holds 100 bytes; it must hold exactly 18172.")
                     .arg(QDir::toNativeSeparators(burner))),
             qPrintable(run.describe()));
    // No open at all shows that the folder was judged before the port search reached the receiver.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

void CliChipProgramsTest::standInsAreRefusedForAReceiverFoundByItsUsbIdentity()
{
    if (!builtInChipPrograms().hasStandIn())
        QSKIP("this build embeds the chip maker's programs");
    VirtualReceiver receiver;
    // Found by its USB identity, it stands for a receiver on a serial device.
    receiver.serialBackend().setServedOnPseudoTerminal(false);
    const QStringList arguments{QStringLiteral("load"), query, QStringLiteral("--json")};
    // The listed bridge with an empty port name makes the program find the receiver by its USB
    // identity; with a named port this test would take another path.
    const CliRun run = runCli(receiver, arguments, virtualBridgeListing(), NamedPort());
    QVERIFY2(run.exitCode == 2, qPrintable(run.describe()));
    // Built by the function that words the refusal, so the test checks that the text arrives on
    // both streams and not how it is phrased.
    const QString message = missingChipProgramsText(builtInChipPrograms());
    QVERIFY2(run.err.contains(message), qPrintable(run.describe()));
    QCOMPARE(run.json().value(QStringLiteral("outcome")).toString(), QStringLiteral("refused"));
    QCOMPARE(run.json().value(QStringLiteral("message")).toString(), message);
    // The probe ran; the boot loader was never asked for.
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::RunMode);
    QCOMPARE(receiver.model().requestCount(0x24), 0);
    const QList<LineEvent> lines = receiver.lineEvents();
    QVERIFY(std::none_of(lines.cbegin(), lines.cend(),
                         [](const LineEvent &event) { return event.dtr; }));
}

void CliChipProgramsTest::chosenFolderIsReported()
{
    const QString folder = scratch->filePath(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(folder));
    const QString stub = QDir(folder).filePath(QStringLiteral("bootstub.bin"));
    QVERIFY(writeFile(stub, QByteArray(1200, 's')));
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("burner.bin")), QByteArray(18172, 'b')));
    VirtualReceiver receiver;
    const CliRun version =
        runCli(receiver, {QStringLiteral("--chip-programs"), folder, QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // Sections count from 0, so section 1 is the second line, after the one with the program's
    // version.
    QCOMPARE(
        version.out.section(QLatin1Char('\n'), 1, 1),
        QStringLiteral("boot stub: folder %1 (1200 bytes)").arg(QDir::toNativeSeparators(stub)));

    const CliRun info = runCli(receiver, {QStringLiteral("--chip-programs"), folder,
                                          QStringLiteral("info"), QStringLiteral("--json")});
    QVERIFY2(info.exitCode == 0, qPrintable(info.describe()));
    const QJsonObject sources = info.json().value(QStringLiteral("chipPrograms")).toObject();
    QCOMPARE(sources.value(QStringLiteral("bootStub")).toString(), QStringLiteral("folder"));
    QCOMPARE(sources.value(QStringLiteral("burner")).toString(), QStringLiteral("folder"));

    // The folder "none" is never created, so the option itself is refused with status 2.
    const CliRun missing =
        runCli(receiver, {QStringLiteral("--chip-programs"),
                          scratch->filePath(QStringLiteral("none")), QStringLiteral("info")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.err.contains(QStringLiteral("is not a folder")));
}

void CliChipProgramsTest::recordedLoadReplaysToTheSameResult()
{
    const QString tracePath = scratch->filePath(QStringLiteral("trace.jsonl"));
    CliRun recorded;
    {
        // The braces end the simulated receiver here, so the replay below can draw only on the
        // trace.
        VirtualReceiver receiver;
        recorded = runCli(receiver,
                          {QStringLiteral("load"), query, QStringLiteral("--record"), tracePath});
    }
    QVERIFY2(recorded.exitCode == 0, qPrintable(recorded.describe()));
    QFile file(tracePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray trace = file.readAll();
    // The first line of the trace is its header, a JSON object of its own.
    const QJsonObject header = QJsonDocument::fromJson(trace.left(trace.indexOf('\n'))).object();
    QCOMPARE(header.value(QStringLiteral("program")).toString(), QStringLiteral("trekora-cli"));
    QCOMPARE(header.value(QStringLiteral("command")).toString(), QStringLiteral("load"));
    QCOMPARE(header.value(QStringLiteral("version")).toString(), QStringLiteral(TREKORA_VERSION));

    TraceReplay replay;
    QString error;
    QVERIFY2(replay.load(trace, &error), qPrintable(error));
    QStringList log;
    replay.setLog([&log](const QString &line) { log.append(line); });
    // Answers from the trace in place of a receiver.
    ReplaySerialBackend backend(replay);
    WaitCounter clock;
    CliContext context = systemCliContext();
    // Not the port name used while recording; the standard output has to match all the same.
    context.namedPort = portNamed(QByteArrayLiteral("trekora-replay"));
    CapturedStream out;
    CapturedStream err;
    context.out = out.stream();
    context.err = err.stream();
    context.wait = clock.function();
    context.makeWorker = [&backend, &clock](const NamedPort &named) {
        return std::make_unique<ReceiverWorker>(backend, clock.function(), named);
    };
    // The same load without --record, since only its result is compared.
    const int exitCode = runTrekoraCli({QStringLiteral("load"), query}, context);
    QCOMPARE(exitCode, 0);
    // An empty log means the replay had nothing to report about the requests it was given.
    QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    // Equal counts rule out a run that stopped early and left recorded requests unused.
    QCOMPARE(replay.requestsAnswered(), replay.requestsRecorded());
    QCOMPARE(out.text(), recorded.out);
}

// Runs the slots with a core application, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(CliChipProgramsTest)
#include "tst_clichipprograms.moc"
