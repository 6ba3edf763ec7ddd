// trekora-cli's commands in this process, against the virtual receiver and its clock: what
// each prints, its exit status and what it did to the receiver.

#include "capturedstream.h"

#include "cli/clicontext.h"
#include "cli/trekoracli.h"
#include "device/serialdevicecheck.h"
#include "device/unclaimedbridge.h"
#include "flashengine/engineprotocol.h"
#include "loader/downloadimport.h"
#include "loader/programmingpace.h"
#include "loader/receiverportsearch.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/loader/loadertestsupport.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "trekora/version.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include "terminalstream.h"
#endif

namespace {

// Drives the command-line program inside the test process, with a simulated receiver in place of
// the hardware, and checks exit status, both output streams and what is left in the receiver's
// flash. A test fills a ReceiverConfig, makes a VirtualReceiver from it, wraps that in a
// VirtualCli and calls run, which returns a CliRun. Order counts: faults go into the configuration
// before the receiver is made, and hooks or port settings into the VirtualCli before run. The data
// tables name a scenario, which the test body turns into configuration, fault or hook. The scratch
// folder and its Pocket Query are shared between tests.
constexpr int kDatabaseArea = 3;
// Counted by the tests to tell how often the program asked the receiver for its versions.
constexpr int kSoftwareVersionRequest = 0xB5;
// The statuses are held here as plain numbers, so the tests check the values a script sees.
constexpr int kExitDone = 0;
// Also the status of a load whose receiver was unplugged between chunks; a load that never reached
// the flash ends with 3 instead.
constexpr int kExitProgrammingFailed = 1;
constexpr int kExitBadInput = 2;
// Covers more than a missing receiver: a port in use, forbidden, echoing or without an answer
// gives it too.
constexpr int kExitNoReceiver = 3;
// 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
constexpr int kExitInterrupted = 130;

// The status when the receiver answered the version query.
const QString kDetected = QStringLiteral("The Trekora detected!");
// The status when a port was found but no versions came back, be it from a silent receiver, a port
// in use or one the user may not open.
const QString kKitDetected = QStringLiteral("The Trekora Update Kit detected!");
// The status when no usable port was found, whether none was listed or the named one does not
// exist.
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");
const QString kDone = QStringLiteral("Flash Programming Done.");
// Carries the program's name but no line end; the load table adds that itself.
const QString kInterrupted =
    QStringLiteral("trekora-cli: Interrupted: the receiver's database is incomplete; load again.");

// Both versions come from a default ReceiverConfig, and no test here sets others, so the expected
// texts follow the simulated receiver. They are expected unchanged after a load as well.
const QString kFirmware = QString::fromLatin1(ReceiverConfig().firmwareVersion);
const QString kDatabase = QString::fromLatin1(ReceiverConfig().databaseVersion);

// What one call of the program left behind, filled in by runCli.
struct CliRun
{
    // Stays at -1 until the program has returned, and no row expects that value.
    int exitCode = -1;
    QString out;
    QString err;

    // Anything but a JSON object becomes an empty object, whose values read as undefined.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
    // The output is one JSON object on one line, of the layout's first format.
    bool printedJson() const
    {
        // The single line end rules out both a missing one and stray lines beside the object.
        // Output that is no JSON reads its format as 0 and fails the second half.
        return out.count(QLatin1Char('\n')) == 1 && json().value("format").toInt() == 1;
    }
    QString describe() const
    {
        // The status is filled in first and the two texts in one further call, so percent signs in
        // the output are left alone.
        return QStringLiteral("exit %1\nout:\n%2\nerr:\n%3").arg(exitCode).arg(out, err);
    }
};

// The context is taken by value because its streams are pointed at two local objects here; the
// caller's copy never refers to them after the return. The callbacks in the copy still reach the
// caller's VirtualCli.
CliRun runCli(const QStringList &arguments, CliContext context)
{
    CapturedStream out;
    CapturedStream err;
    context.out = out.stream();
    context.err = err.stream();
    CliRun run;
    run.exitCode = runTrekoraCli(arguments, context);
    run.out = out.text();
    run.err = err.text();
    return run;
}

// Makes an entry for the port list. The bridge flag decides all three identity fields together, so
// a plain port has no identifiers and zeros for both IDs.
SerialPortDescription portDescription(const QString &name, const QString &location, bool bridge)
{
    SerialPortDescription port;
    port.portName = name;
    port.systemLocation = location;
    port.hasIdentifiers = bridge;
    port.vendorId = bridge ? kBridgeVendorId : 0;
    port.productId = bridge ? kBridgeProductId : 0;
    return port;
}

// A message on the error stream: one line, after the program's name.
QString message(const QString &text)
{
    // Used for exact comparisons of the error stream, so the line end belongs to the expected
    // text.
    return QStringLiteral("trekora-cli: ") + text + QLatin1Char('\n');
}

// The commands' receiver is the virtual one, listed with the given ports and reached through
// the port named (the virtual one unless a test says otherwise; the program takes it from
// TREKORA_PORT); the pauses of the command itself (not those of the link) are kept in order.
struct VirtualCli
{
    // Several callbacks set here keep the address of this object, so a VirtualCli has to stay
    // where it was made: a copy would go on using the hooks and pauses of the first. The receiver
    // is held by reference and must outlive it.
    VirtualCli(VirtualReceiver &receiver, const QList<SerialPortDescription> &listed = {})
    {
        context = systemCliContext();
        // Overrides the port the machine's environment may name. Tests that need no named port
        // replace it with an empty NamedPort.
        context.namedPort.name = QString::fromLatin1(VirtualReceiver::kPortName);
        checkPortName = [&receiver](const QString &name) {
            return receiver.serialBackend().checkPortName(name);
        };
        // The list is copied into the callback, so the caller's list may go out of scope.
        ports = [listed] { return listed; };
        // Reads the flag when it is asked, not now, so a test may set bridgeUnclaimed after
        // construction.
        bridgeCheck = [this](const QList<SerialPortDescription> &) { return bridgeUnclaimed; };
        // Called by the program when it wants a worker. The port list and the bridge check are
        // read at that moment, so a test may replace them until it calls run.
        context.makeWorker = [this, &receiver](const NamedPort &namedPort) {
            const WaitFunction linkClock = receiver.waitFunction();
            auto worker = std::make_unique<ReceiverWorker>(
                receiver.serialBackend(),
                [this, linkClock](int milliseconds) {
                    // Time passes first and the hook comes after, so a cancel from the hook lands
                    // at the end of that wait. The hook needs madeWorker, which is set only once
                    // the constructor has returned.
                    linkClock(milliseconds);
                    if (onLinkWait)
                        onLinkWait(*madeWorker, milliseconds);
                },
                namedPort, ports, bridgeCheck);
            // A borrowed pointer for the hooks. The worker itself goes to the program, so the
            // pointer is good only for as long as the program keeps it.
            madeWorker = worker.get();
            // Runs before the program sees the worker, so a slot connected here misses no progress
            // signal.
            if (prepareWorker)
                prepareWorker(*worker);
            return worker;
        };
        const WaitFunction clock = receiver.waitFunction();
        // The pause is noted before the hook runs and before any later link wait. The test that
        // interrupts the probe after the load relies on this: a list that is not empty tells it
        // that the load is over.
        context.wait = [this, clock](int milliseconds) {
            pauses.append(milliseconds);
            clock(milliseconds);
            // Needs a worker to exist already, which holds where a pause follows a load.
            if (onPause)
                onPause(*madeWorker);
        };
    }

    // The ports command lists and checks the ports as the worker's probe does.
    CliRun run(const QStringList &arguments)
    {
        // Built at each run and not in the constructor, because the ports test replaces the name
        // check and the bridge check after construction.
        context.ports = receiverPortsOf(ports, checkPortName, bridgeCheck);
        return runCli(arguments, context);
    }

    // May be changed by a test before run; runCli works on a copy, so the changes hold for later
    // runs too.
    CliContext context;
    // Gets each worker as it is made, for connecting to its signals.
    std::function<void(ReceiverWorker &)> prepareWorker;
    // After each wait of the worker's link, and after each pause of the command itself.
    std::function<void(ReceiverWorker &, int milliseconds)> onLinkWait;
    // Unlike the link hook it is not told the length of the pause.
    std::function<void(ReceiverWorker &)> onPause;
    // Null until the program has asked for a worker, and replaced by each later one.
    ReceiverWorker *madeWorker = nullptr;
    PortSource ports;
    PortNameCheck checkPortName;
    UnclaimedBridgeCheck bridgeCheck;
    bool bridgeUnclaimed = false;   // what bridgeCheck answers unless a test gives its own
    // Never cleared, so a second run on the same object adds to it. A finished load leaves one
    // entry here, kRefreshDelayMs, and info leaves none.
    QList<int> pauses;
};

// The image Download builds from the file, made here without the command.
QByteArray downloadImage(const QString &path)
{
    // The expected bytes come from the importer itself. The tests thus check that the command
    // writes this image to the flash, and not whether the image is right.
    return importForDownload({path}, false).image;
}

// Both halves are needed: a receiver back in its firmware with the port still open would keep
// other programs from it.
bool endedInRunMode(VirtualReceiver &receiver)
{
    return receiver.model().mode() == ReceiverModel::Mode::RunMode
           && !receiver.serialBackend().isOpen();
}

// Names a scenario for the data tables; the test body turns it into configuration, faults or port
// settings. Each test handles only the values in its own table, so a row with another value would
// run against the plain receiver until the body learns it.
enum class Setting {
    Answers,            // in its firmware, answers the version query
    Silent,             // found, but never answers in its firmware: versions unknown
    NoPort,             // no TREKORA_PORT and no bridge among the ports
    RefusesChunks,      // the burner refuses the first program request
    Interrupted,        // Ctrl-C after the second chunk
    NamedPortMissing,   // TREKORA_PORT names no device
    PortInUse,          // another program holds the receiver's port
    PortVanishes,       // unplugged at the third chunk
    RefusedOnce,        // the burner refuses the second program request once
    PermissionDenied,   // the user may not open the receiver's port
    Echoes,             // the port sends back every byte it is sent
    Unanswering,        // neither its firmware nor its boot loader answers
};

// Where Ctrl-C comes in a command.
enum class Step { InfoProbe, Probe, Prepare, Chunks, CrcCheck, RefreshPause, ProbeAfterLoad };

// The importer's own message for a single file, from which the expected error text is made.
QString importText(const QString &path)
{
    return importForDownload({path}, false).outcome.message;
}

}   // namespace

// Lets the test tables store the enums in their columns. The macro specialises a Qt template and
// so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(Step)

class TestCliCommands : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls it once, before the first test.
    void initTestCase();

    // QtTest calls a slot with this ending first and then runs the slot of the same name once for
    // each row it added.
    void usage_data();
    void usage();
    void version();

    void info_data();
    void info();

    void load_data();
    void load();
    void interruptedInEachStep_data();
    void interruptedInEachStep();
    void loadMergesSeveralFiles_data();
    void loadMergesSeveralFiles();
    void loadRefusesBadInputWithoutProbing_data();
    void loadRefusesBadInputWithoutProbing();
    void portTroubleAndRetries_data();
    void portTroubleAndRetries();
    void loadExitTellsWhetherTheFlashWasReached_data();
    void loadExitTellsWhetherTheFlashWasReached();
    void portWithoutPermissionComesWithItsFix_data();
    void portWithoutPermissionComesWithItsFix();
    void progressBarEndsItsLineBeforeAFailure();

    void ports_data();
    void ports();

    void image_data();
    void image();
    void helpDocumentsScripting_data();
    void helpDocumentsScripting();

private:
    // Lives as long as the test object, so files written by one row are still there for the next.
    // Tests that care remove or overwrite them first.
    QTemporaryDir scratch;
    // Set once in initTestCase and read by many tests, so no test may change the file behind it.
    QString queryPath;
};

// A failure here makes QtTest skip the tests, so they can rely on the folder and the query file.
void TestCliCommands::initTestCase()
{
    QVERIFY(scratch.isValid());
    queryPath = scratch.filePath(QStringLiteral("query.gpx"));
    PocketQueryOptions options;
    // The faults and interruptions set on the second or third program request need at least that
    // many. The counts of 200 in the load, merge and image tests follow from this number.
    options.caches = 200;   // several chunks
    QVERIFY(writePocketQuery(queryPath, options));
}

// Each row gives the arguments, the status and how each stream must begin. Help that was asked for
// goes to the standard output with status 0; usage shown because of a mistake goes to the error
// stream with status 2.
void TestCliCommands::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // An empty string is a demand and not a wildcard: the stream must then be empty.
    QTest::addColumn<QString>("outStart");   // the output starts with it; empty: no output
    QTest::addColumn<QString>(
        "errStart");   // the error stream starts with it; empty: nothing there

    // Shown where no single command is meant: for help in general, for an unknown command and for
    // a mistake in a global option.
    const QString general = QStringLiteral(
        "Usage: trekora-cli [--port NAME] [--chip-programs DIR] COMMAND [ARGUMENTS...]\n");
    QTest::newRow("help") << QStringList{"help"} << 0 << general << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << general << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << general << QString();
    // Four rows for each command: three ways to ask for its help, which must agree, and one
    // unknown option. For info the last row expects the message on 'bogus', a blank line and the
    // usage of info rather than the general one.
    for (const char *command : {"image", "info", "ports", "load", "list", "sheet"}) {
        const QString usage = QStringLiteral("Usage: trekora-cli %1").arg(QLatin1String(command));
        QTest::addRow("help %s", command)
            << QStringList{"help", command} << 0 << usage << QString();
        QTest::addRow("%s -h", command) << QStringList{command, "-h"} << 0 << usage << QString();
        QTest::addRow("%s --help", command)
            << QStringList{command, "--help"} << 0 << usage << QString();
        QTest::addRow("%s --bogus", command) << QStringList{command, "--bogus"} << 2 << QString()
                                             << "trekora-cli: Unknown option 'bogus'.\n\n" + usage;
    }
    // With nothing to complain about by name, the usage stands alone without a message before it.
    QTest::newRow("no command") << QStringList{} << 2 << QString() << general;
    QTest::newRow("unknown command") << QStringList{"burn"} << 2 << QString()
                                     << "trekora-cli: unknown command 'burn'\n\n" + general;
    QTest::newRow("help for an unknown command")
        << QStringList{"help", "burn"} << 2 << QString()
        << "trekora-cli: unknown command 'burn'\n\n" + general;
    // Two names are not answered with two texts but refused as a mistake, with the general usage.
    QTest::newRow("help for two commands")
        << QStringList{"help", "info", "load"} << 2 << QString() << general;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                    << "trekora-cli: Unknown option 'bogus'.\n\n" + general;
    // The whole usage line is compared here, options included, so a new option of info changes
    // this row.
    QTest::newRow("info with an argument") << QStringList{"info", "extra"} << 2 << QString()
                                           << "trekora-cli: Unexpected argument 'extra'.\n\n"
                                              "Usage: trekora-cli info [--json] [--record FILE]\n";
    QTest::newRow("ports with an argument") << QStringList{"ports", "extra"} << 2 << QString()
                                            << "trekora-cli: Unexpected argument 'extra'.\n\n"
                                               "Usage: trekora-cli ports [--json]\n";
    // A mistake in the arguments of load is followed by the usage of load, not by the general one.
    QTest::newRow("load without a file")
        << QStringList{"load"} << 2 << QString()
        << "trekora-cli: Give the Pocket Query to read.\n\nUsage: trekora-cli load";
    // The first file does not exist either, yet the message is about the empty name: the names are
    // checked before a file is read.
    QTest::newRow("load with an empty file") << QStringList{"load", "a.gpx", ""} << 2 << QString()
                                             << "trekora-cli: A Pocket Query's name is empty.\n\n"
                                                "Usage: trekora-cli load";
    // Read before the receiver is looked for.
    QTest::newRow("load with two missing files")
        << QStringList{"load", "a.gpx", "b.gpx"} << 2 << QString()
        << "trekora-cli: file 1 of 2, a.gpx, cannot be loaded: "
           "Cannot read file a.gpx: ";
    // The option may be given once only; the message counts how often it came, here 2.
    QTest::newRow("image with two outputs")
        << QStringList{"image", "a.gpx", "-o", "x.bin", "-o", "y.bin"} << 2 << QString()
        << "trekora-cli: Give one image file, not 2.\n\nUsage: trekora-cli image";
    QTest::newRow("--port without a name")
        << QStringList{"--port"} << 2 << QString()
        << "trekora-cli: Missing value after '--port'.\n\n" + general;
    // An empty name given on purpose is refused, and so does not count as no port named.
    QTest::newRow("--port with an empty name")
        << QStringList{"--port", "", "info"} << 2 << QString()
        << "trekora-cli: Give the port's name with --port NAME.\n\n" + general;
    // Neither of the two names wins; the run stops before info starts.
    QTest::newRow("--port twice") << QStringList{"--port", "a", "--port", "b", "info"} << 2
                                  << QString()
                                  << "trekora-cli: Give one port, not 2.\n\n" + general;
    // A global option: after the command's name it is the command's, which does not take it.
    QTest::newRow("--port after the command")
        << QStringList{"info", "--port", "a"} << 2 << QString()
        << "trekora-cli: Unknown option 'port'.\n\nUsage: trekora-cli info";
    QTest::newRow("image with an empty output")
        << QStringList{"image", "a.gpx", "-o", ""} << 2 << QString()
        << "trekora-cli: Give the image file with -o OUT.bin.\n\n"
           "Usage: trekora-cli image";
}

// Usage texts never touch the receiver.
void TestCliCommands::usage()
{
    // The column names must match those added in the data slot letter for letter.
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);

    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    // Decides between an exact and a partial comparison: no text expected means none at all,
    // otherwise only the start is fixed and the usage may go on.
    if (outStart.isEmpty())
        QCOMPARE(run.out, QString());
    else
        QVERIFY2(run.out.startsWith(outStart), qPrintable(run.describe()));
    if (errStart.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(errStart), qPrintable(run.describe()));
    // Checked for each row, so a mistake in the arguments must be found before a port is opened.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

// The short and the long option must print the same text. Only the first line is compared word for
// word; of the two chip programs just the label is checked, because their source depends on the
// build.
void TestCliCommands::version()
{
    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    const CliRun shortForm = cli.run({QStringLiteral("-v")});
    const CliRun longForm = cli.run({QStringLiteral("--version")});
    QCOMPARE(shortForm.exitCode, 0);
    QCOMPARE(shortForm.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("trekora-cli " TREKORA_VERSION));
    // The leading line break ties the label to the start of a line.
    QVERIFY(shortForm.out.contains(QStringLiteral("\nboot stub: ")));
    QVERIFY(shortForm.out.contains(QStringLiteral("\nburner: ")));
    QCOMPARE(longForm.exitCode, 0);
    QCOMPARE(longForm.out, shortForm.out);
}

// Each scenario comes twice, with and without --json, and both forms must give the same status,
// error text and number of queries.
void TestCliCommands::info_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("bridgeUnclaimed");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");     // in the JSON object
    QTest::addColumn<QString>("detection");   // in the JSON object
    // Three lines in a fixed order; the test reads them by index for the JSON fields and joins
    // them for the plain output.
    QTest::addColumn<QStringList>("texts");   // status, firmware, database
    QTest::addColumn<QString>("err");         // the whole error stream
    QTest::addColumn<int>("queries");
    // Time on the simulated clock. Only the rows without a port fix it, at 0, since a search that
    // finds nothing has nothing to wait for.
    QTest::addColumn<qint64>("virtualMs");   // -1: not checked

    const QStringList answered{kDetected, kFirmware, kDatabase};
    const QStringList silent{kKitDetected, kUnknownFirmware, kUnknownDatabase};
    const QStringList none{kDetectionFailed, kUnknownFirmware, kUnknownDatabase};
    // Names the port, so that a user with several ports knows which one stayed silent.
    const QString noAnswer =
        message(QStringLiteral("the receiver on trekora-virtual did not answer"));
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        // One query is enough when the first is answered, and no restart is expected.
        QTest::addRow("answers, %s", form)
            << Setting::Answers << false << json << kExitDone << "versions-read"
            << "detected" << answered << QString() << 1 << qint64(-1);
        // Restarted into its firmware and asked again a second later, as the window does.
        QTest::addRow("silent, %s", form)
            << Setting::Silent << false << json << kExitNoReceiver << "versions-unknown"
            << "update-kit-detected" << silent << noAnswer << 2 << qint64(-1);
        // Nothing to restart, so no second try and no pause.
        QTest::addRow("no port, %s", form)
            << Setting::NoPort << false << json << kExitNoReceiver << "no-receiver"
            << "detection-failed" << none
            << message("No receiver found: no USB bridge 10C4:EA60 is attached.") << 0 << qint64(0);
        // The same status as with no bridge at all, but the error stream carries advice in place
        // of the plain message.
        QTest::addRow("bridge without a port, %s", form)
            << Setting::NoPort << true << json << kExitNoReceiver << "no-receiver"
            << "detection-failed" << none << message(unclaimedBridgeAdvice()) << 0 << qint64(0);
    }
}

void TestCliCommands::info()
{
    QFETCH(Setting, setting);
    QFETCH(bool, bridgeUnclaimed);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, detection);
    QFETCH(QStringList, texts);
    QFETCH(QString, err);
    QFETCH(int, queries);
    QFETCH(qint64, virtualMs);

    ReceiverConfig config;
    // The only scenario in this test that changes the receiver; the others differ in the port
    // alone.
    config.silent = setting == Setting::Silent;
    VirtualReceiver receiver(config);
    const bool portNamed = setting != Setting::NoPort;
    VirtualCli cli(receiver);
    // With no name and an empty port list the search has nothing to find.
    if (!portNamed)
        cli.context.namedPort = NamedPort();
    cli.bridgeUnclaimed = bridgeUnclaimed;

    QStringList arguments{QStringLiteral("info")};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), outcome);
        QCOMPARE(object.value("status").toString(), texts.at(0));
        QCOMPARE(object.value("detection").toString(), detection);
        QCOMPARE(object.value("firmware").toString(), texts.at(1));
        QCOMPARE(object.value("database").toString(), texts.at(2));
        // True exactly when the exit status is 0, so a script may go by either.
        QCOMPARE(object.value("versionsKnown").toBool(), exitCode == 0);
        QCOMPARE(object.value("portFound").toBool(), portNamed);
        // Null and not an empty string when no port was found.
        QCOMPARE(object.value("port"),
                 portNamed ? QJsonValue(QString::fromLatin1(VirtualReceiver::kPortName))
                           : QJsonValue());
    } else {
        QCOMPARE(run.out, texts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    QCOMPARE(run.err, err);
    // One query for a receiver that answers, two for a silent one and none without a port.
    QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), queries);
    // Only the silent receiver is restarted, once, between its two queries.
    QCOMPARE(runModeRestarts(receiver.lineEvents()), setting == Setting::Silent ? 1 : 0);
    if (virtualMs >= 0)
        QCOMPARE(receiver.elapsedMilliseconds(), virtualMs);
    // The wait before the second query belongs to the worker's link; the command makes no pause of
    // its own here.
    QVERIFY(cli.pauses.isEmpty());
    QVERIFY(!receiver.serialBackend().isOpen());
}

void TestCliCommands::load_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    // Empty stands for null in the JSON: no programming was started.
    QTest::addColumn<QString>("result");      // the programming's identifier; empty: not reached
    // Also the source for the JSON checks, by position: 0 is the status, 1 the result, and 2 to 4
    // are status, firmware and database read after the load. A shorter list means that the later
    // steps were not reached.
    QTest::addColumn<QStringList>("lines");   // the output without --json
    QTest::addColumn<QString>("errText");     // on the error stream; empty: not checked
    QTest::addColumn<bool>("loaded");         // the receiver's flash holds the image

    const QString failed = QStringLiteral("Flash programming failed.");
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        // After the load the versions are read again, as the window does.
        QTest::addRow("loads, %s", form)
            << Setting::Answers << json << kExitDone << "loaded"
            << "ok" << QStringList{kDetected, kDone, kDetected, kFirmware, kDatabase} << QString()
            << true;
        // Reached through its boot loader; it stays silent afterwards as well.
        QTest::addRow("silent receiver, %s", form)
            << Setting::Silent << json << kExitDone << "loaded"
            << "ok"
            << QStringList{kKitDetected, kDone, kKitDetected, kUnknownFirmware, kUnknownDatabase}
            << QString() << true;
        // Said on the error stream too, and told apart from a failed programming by its status.
        QTest::addRow("no receiver, %s", form)
            << Setting::NoPort << json << kExitNoReceiver << "no-receiver" << QString()
            << QStringList{kDetectionFailed}
            << message(QStringLiteral("No receiver found: no USB bridge 10C4:EA60 is attached."))
            << false;
        // A refused chunk ends the load, so no versions are read afterwards and the list stops at
        // the result.
        QTest::addRow("chunk refused, %s", form)
            << Setting::RefusesChunks << json << kExitProgrammingFailed << "failed"
            << "flash-write-failed"
            << QStringList{kDetected, failed + QStringLiteral("  ... Device Write Fail")}
            << QString() << false;
        // Has a status of its own, although the result line begins like that of any failed
        // programming.
        QTest::addRow("interrupted, %s", form)
            << Setting::Interrupted << json << kExitInterrupted << "interrupted"
            << "cancelled" << QStringList{kDetected, failed + QStringLiteral("  ... User Cancel")}
            << kInterrupted + '\n'
            << false;
    }
}

void TestCliCommands::load()
{
    QFETCH(Setting, setting);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    QFETCH(QString, errText);
    QFETCH(bool, loaded);

    ReceiverConfig config;
    config.silent = setting == Setting::Silent;
    // This fault ends the load at once and is not sent again: the row expects status 1 while
    // retries stays at 0. The Nak used in portTroubleAndRetries is retried instead.
    if (setting == Setting::RefusesChunks) {
        FaultInjection refusal;
        refusal.fault = ReceiverFault::NonZeroStatus;
        refusal.opcode = EngineOpcode::Program;
        config.faults.append(refusal);
    }
    VirtualReceiver receiver(config);
    // Taken before the run, to show later that a load without a port changed nothing.
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    VirtualCli cli(receiver);
    if (setting == Setting::NoPort)
        cli.context.namedPort = NamedPort();
    if (setting == Setting::Interrupted) {
        // What the first Ctrl-C does to the run.
        cli.prepareWorker = [](ReceiverWorker &worker) {
            // The worker is both sender and context, so the connection ends with it. The slot
            // takes only the first of the signal's two numbers.
            QObject::connect(&worker, &ReceiverWorker::progress, &worker, [&worker](int done) {
                // Cancels while the second chunk is being reported, so a third program request
                // must not follow; the count of 2 near the end checks this.
                if (done == 2)
                    worker.cancel();
            });
        };
    }

    QStringList arguments{QStringLiteral("load"), queryPath};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    if (json) {
        // Holds for failed loads too: whatever the outcome, a script gets one object on one line.
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), outcome);
        // The input was good in each row, so neither a message nor a problem is given, even where
        // the load failed. Counts and image size are known for the same reason, also without a
        // receiver.
        QCOMPARE(object.value("message").type(), QJsonValue::Null);
        QCOMPARE(object.value("problem").type(), QJsonValue::Null);
        QCOMPARE(object.value("cachesInFile").toInt(), 200);
        QCOMPARE(object.value("cachesLoaded").toInt(), 200);
        // The fallback is true, so a missing key fails the check and does not pass as false. The
        // fallback of -1 for retries serves the same end.
        QCOMPARE(object.value("overLimit").toBool(true), false);
        QCOMPARE(object.value("imageSize").toInteger(), qint64(downloadImage(queryPath).size()));
        // A quiet line: nothing was sent again.
        QCOMPARE(object.value("retries").toInteger(-1), 0);
        QCOMPARE(object.value("receiver").toObject().value("status").toString(), lines.at(0));
        QCOMPARE(object.value("receiver").toObject().value("portFound").toBool(),
                 setting != Setting::NoPort);
        // A default QJsonValue is null, which the object must really contain; a missing key reads
        // as undefined and would not compare equal.
        QCOMPARE(object.value("result"), result.isEmpty() ? QJsonValue() : QJsonValue(result));
        QCOMPARE(object.value("resultText"),
                 lines.size() > 1 ? QJsonValue(lines.at(1)) : QJsonValue());
        QCOMPARE(object.value("portTrouble"), QJsonValue());
        // More than two lines means that the versions were read again after the load.
        if (lines.size() > 2) {
            const QJsonObject after = object.value("afterLoad").toObject();
            QCOMPARE(after.value("status").toString(), lines.at(2));
            QCOMPARE(after.value("firmware").toString(), lines.at(3));
            QCOMPARE(after.value("database").toString(), lines.at(4));
        } else {
            QCOMPARE(object.value("afterLoad").type(), QJsonValue::Null);
        }
    } else {
        QCOMPARE(run.out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // Only the end is compared, because the command may say other things first, such as the number
    // of retries.
    if (!errText.isEmpty())
        QVERIFY2(run.err.endsWith(errText), qPrintable(run.describe()));

    const QByteArray image = downloadImage(queryPath);
    // The area is larger than the image, so only as many bytes as the image has are compared.
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    if (loaded)
        QCOMPARE(area.left(image.size()), image);
    else
        QVERIFY(area.left(image.size()) != image);
    if (setting == Setting::NoPort) {
        // Nothing was written: the search found no port to open.
        QCOMPARE(receiver.serialBackend().openCount(), 0);
        QCOMPARE(area, oldDatabase);
    }
    // One program request for each of the two reported chunks, and none after the cancel.
    if (setting == Setting::Interrupted)
        QCOMPARE(receiver.model().requestCount(EngineOpcode::Program), 2);
    // Only a loaded receiver is given the window's pause before it is asked again.
    QCOMPARE(cli.pauses, loaded ? QList<int>{kRefreshDelayMs} : QList<int>());
    // Expected after failures as well: an interrupted or refused load must not leave the receiver
    // in its boot loader or the port open.
    QVERIFY(endedInRunMode(receiver));
}

// Each row cuts the run at another point and fixes the last line about the database. There are
// three such lines: untouched before the first chunk, incomplete from then until the check has
// passed, complete after that.
void TestCliCommands::interruptedInEachStep_data()
{
    QTest::addColumn<Step>("step");
    // What the standard output holds when the cut comes; empty where not even the first probe has
    // finished.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("lastWords");   // the error stream's last line
    QTest::addColumn<bool>("loaded");

    const QString userCancel = QStringLiteral("Flash programming failed.  ... User Cancel");
    const QString untouched = QStringLiteral("Interrupted: the old database is still there.");
    const QString incomplete =
        QStringLiteral("Interrupted: the receiver's database is incomplete; load again.");
    const QString complete = QStringLiteral("Interrupted: the new database is complete.");
    QTest::newRow("info's probe") << Step::InfoProbe << QStringList() << untouched << false;
    QTest::newRow("probe") << Step::Probe << QStringList() << untouched << false;
    // The receiver was detected and the programming begun, so a result line appears, yet no chunk
    // was sent and the old database stands.
    QTest::newRow("prepare step") << Step::Prepare << QStringList{kDetected, userCancel}
                                  << untouched << false;
    // Here the table's false means only that the image is not whole; the flash differs from the
    // old database as well.
    QTest::newRow("chunks") << Step::Chunks << QStringList{kDetected, userCancel} << incomplete
                            << false;
    // Every chunk is in, but the CRC request gives way as well: nothing tells the database
    // complete.
    QTest::newRow("CRC check") << Step::CrcCheck << QStringList{kDetected, userCancel} << incomplete
                               << true;
    // The load itself had succeeded, so its result line stays and only the new versions are
    // missing.
    QTest::newRow("the 4 s pause")
        << Step::RefreshPause << QStringList{kDetected, kDone} << complete << true;
    QTest::newRow("probe after the load")
        << Step::ProbeAfterLoad << QStringList{kDetected, kDone} << complete << true;
}

// Ctrl-C (the worker's cancel, which the interrupt watch calls) in each step of info and load:
// exit status 130, and a last line that says what became of the receiver's database.
void TestCliCommands::interruptedInEachStep()
{
    QFETCH(Step, step);
    QFETCH(QStringList, lines);
    QFETCH(QString, lastWords);
    QFETCH(bool, loaded);

    VirtualReceiver receiver;
    // Needed for the rows that promise the old database is still there.
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    VirtualCli cli(receiver);
    // Each case sets one hook before the run, since the worker that is to be cancelled does not
    // exist yet.
    switch (step) {
    case Step::InfoProbe:
    case Step::Probe:
        // The settle after the switch-off, in the first version query.
        cli.onLinkWait = [](ReceiverWorker &worker, int) { worker.cancel(); };
        break;
    case Step::Prepare:
        // The link waits several times before this step, so the hook goes by the length of the
        // wait and leaves the others alone.
        cli.onLinkWait = [](ReceiverWorker &worker, int milliseconds) {
            if (milliseconds == 1500)   // after the flash-update command
                worker.cancel();
        };
        break;
    case Step::Chunks:
    case Step::CrcCheck:
        cli.prepareWorker = [step](ReceiverWorker &worker) {
            QObject::connect(&worker, &ReceiverWorker::progress, &worker,
                             [&worker, step](int done, int total) {
                                 // Chunks stops at the second report. CrcCheck stops at the last
                                 // one, where done equals total: the data is all in the flash, but
                                 // the check that follows is cut off.
                                 if (done == (step == Step::Chunks ? 2 : total))
                                     worker.cancel();
                             });
        };
        break;
    case Step::RefreshPause:
        // The command's own pause comes only after a finished load, so this hook needs no further
        // condition.
        cli.onPause = [](ReceiverWorker &worker) { worker.cancel(); };
        break;
    case Step::ProbeAfterLoad:
        cli.onLinkWait = [&cli](ReceiverWorker &worker, int) {
            // The load's own waits find the list empty and pass. Once the pause is noted, the next
            // link wait belongs to the probe after the load and is the one that cancels.
            if (!cli.pauses.isEmpty())
                worker.cancel();
        };
        break;
    }

    // Only the first step runs info; the others are points within a load.
    const QStringList arguments = step == Step::InfoProbe
                                      ? QStringList{QStringLiteral("info")}
                                      : QStringList{QStringLiteral("load"), queryPath};
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == kExitInterrupted, qPrintable(run.describe()));
    // Compared whole, so any line printed after the interruption fails the test.
    QCOMPARE(run.out,
             lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY2(run.err.endsWith(lastWords + QLatin1Char('\n')), qPrintable(run.describe()));
    // The interruption is announced once, however many steps it passes through on the way out.
    QCOMPARE(run.err.count(QStringLiteral("Interrupted")), 1);

    const QByteArray image = downloadImage(queryPath);
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    // Rows with "incomplete" and no whole image get no check of the flash: what it holds lies
    // between the old and the new database.
    if (loaded)
        QCOMPARE(area.left(image.size()), image);
    else if (lastWords.contains(QStringLiteral("old database")))
        QCOMPARE(area, oldDatabase);
    // A run ends as a failed run ends: back in its firmware, the port released.
    QVERIFY(endedInRunMode(receiver));
    // Nothing is asked after the interruption: a probe stops before its request goes out.
    const bool cutFirstProbe = step == Step::InfoProbe || step == Step::Probe;
    // A cut in the first probe leaves 0 requests. All later cuts leave the 1 of the probe before
    // the load, including the cut in the second probe, which stops before asking.
    QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), cutFirstProbe ? 0 : 1);
}

void TestCliCommands::loadMergesSeveralFiles_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("lines") << false;
    QTest::newRow("json") << true;
}

// The query file again after a smaller one that shares its first caches: each cache once.
void TestCliCommands::loadMergesSeveralFiles()
{
    QFETCH(bool, json);
    const QString smaller = scratch.filePath(QStringLiteral("smaller.gpx"));
    PocketQueryOptions options;
    // The writer is expected to produce the same first 50 caches as in the large file. That gives
    // 50 + 200 = 250 read, 50 duplicates and 200 loaded.
    options.caches = 50;
    QVERIFY(writePocketQuery(smaller, options));
    const QStringList paths{smaller, queryPath};
    // Built from both files in the same order as the command gets them, so that the bytes can be
    // compared.
    const QByteArray image = importForDownload(paths, false).image;
    QVERIFY(!image.isEmpty());

    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    QStringList arguments = QStringList{QStringLiteral("load")} + paths;
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), QStringLiteral("loaded"));
        // Counts the files given, here 2; failedFile stays null because each of them could be
        // read.
        QCOMPARE(object.value("files").toInt(), 2);
        QCOMPARE(object.value("failedFile").type(), QJsonValue::Null);
        QCOMPARE(object.value("cachesInFile").toInt(), 250);
        QCOMPARE(object.value("duplicates").toInt(), 50);
        QCOMPARE(object.value("cachesLoaded").toInt(), 200);
        // The 200 caches left are far below the limit of 5001, so none is dropped.
        QCOMPARE(object.value("droppedByLimit").toInt(), 0);
        QCOMPARE(object.value("imageSize").toInteger(), qint64(image.size()));
    } else {
        // The summary line comes before the probe's status and only with several files; a load of
        // one file prints no such line.
        QCOMPARE(run.out,
                 QStringList(
                     {QStringLiteral("2 files: 250 caches read, 50 duplicates dropped, 200 caches "
                                     "loaded, 0 dropped by the limit of 5001"),
                      kDetected, kDone, kDetected, kFirmware, kDatabase})
                         .join(QLatin1Char('\n'))
                     + QLatin1Char('\n'));
    }
    QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    QVERIFY(endedInRunMode(receiver));
}

// Four ways for a file to be useless, each with its own identifier. The first three concern a
// single file; in the last the file can be read but yields no image.
void TestCliCommands::loadRefusesBadInputWithoutProbing_data()
{
    QTest::addColumn<QString>("fileName");
    // The test goes by null and not by empty: QByteArray() is null, so no file is written for that
    // row.
    QTest::addColumn<QByteArray>("content");   // null: no such file
    QTest::addColumn<QString>("problem");      // the JSON's identifier
    QTest::addColumn<bool>("json");
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("missing file, %s", form)
            << "absent.gpx" << QByteArray() << "cannot-read" << json;
        // The window's text spans two lines; here it is one.
        QTest::addRow("not XML, %s", form)
            << "garbage.gpx" << QByteArray("this is not XML <<<") << "parse-error" << json;
        // The version decides here: a well-formed file of another GPX version is refused with its
        // own identifier and does not count as a parse error.
        QTest::addRow("GPX 1.1, %s", form)
            << "gpx11.gpx" << QByteArray("<?xml version=\"1.0\"?><gpx version=\"1.1\"></gpx>")
            << "not-gpx-1.0" << json;
        QTest::addRow("no caches, %s", form)
            << "empty.gpx" << QByteArray("<gpx version=\"1.0\"><name>x</name></gpx>")
            << "image-failed" << json;
    }
}

void TestCliCommands::loadRefusesBadInputWithoutProbing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QFETCH(bool, json);
    const QString path = scratch.filePath(fileName);
    // The missing file must really be missing, so nothing may create it in the shared folder.
    if (!content.isNull()) {
        QFile file(path);
        // The row with --json writes the same file again, so the older content has to go.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }
    // The importer's wording, taken before the run, is the base of the expected message.
    QString text = importText(path);
    QVERIFY(!text.isEmpty());
    // Where the window's text breaks after the colon, the command goes on in the same line. The
    // check below makes sure that no other line break is left.
    text.replace(QStringLiteral(":\n"), QStringLiteral(": "));
    QVERIFY(!text.contains(QLatin1Char('\n')));

    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    QStringList arguments{QStringLiteral("load"), path};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == kExitBadInput, qPrintable(run.describe()));
    // The whole error stream, so no usage text follows: the arguments were right and only the file
    // was not.
    QCOMPARE(run.err, message(text));
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), QStringLiteral("bad-input"));
        QCOMPARE(object.value("message").toString(), text);
        QCOMPARE(object.value("problem").toString(), problem);
        // The image is built from all the files at once: no one file fails it.
        QCOMPARE(object.value("failedFile"),
                 problem == QLatin1String("image-failed") ? QJsonValue() : QJsonValue(path));
        // Null and not an object with empty fields: the receiver was not looked for at all.
        QCOMPARE(object.value("receiver").type(), QJsonValue::Null);
        QCOMPARE(object.value("imageSize").type(), QJsonValue::Null);
    } else {
        QCOMPARE(run.out, QString());
    }
    // The receiver was never asked.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
    // Not a byte was sent, which goes further than the open count alone.
    QVERIFY(receiver.hostBytes().isEmpty());
}

void TestCliCommands::portTroubleAndRetries_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    // With two entries the programming was started, with one it was not; the test uses this length
    // to tell whether a retries line is due. Rows for info list the status and both versions.
    QTest::addColumn<QStringList>("lines");   // the output without --json, up to the run's result
    QTest::addColumn<QString>("note");        // once on the error stream; empty: none
    QTest::addColumn<QString>("trouble");     // the JSON's portTrouble; empty: null
    // info has no exchanges to report, hence -1. A load reports 0 even when it never opened the
    // port.
    QTest::addColumn<int>("retries");         // -1: not reported

    const QString failed = QStringLiteral("Flash programming failed.");
    const QString missing = QStringLiteral("TREKORA_PORT=/dev/trekora-no-such-port does not exist");
    const QString inUse = QStringLiteral("port trekora-virtual is in use by another program");
    const QStringList unknown{kUnknownFirmware, kUnknownDatabase};
    QTest::newRow("info, named port missing")
        << Setting::NamedPortMissing << "info" << false << kExitNoReceiver
        << (QStringList{kDetectionFailed} + unknown) << missing << QString() << -1;
    // A port held by another program counts as found, so the status differs from that of a missing
    // one, though the exit status is the same.
    QTest::newRow("info, port in use")
        << Setting::PortInUse << "info" << false << kExitNoReceiver
        << (QStringList{kKitDetected} + unknown) << inUse << QString() << -1;
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("load, named port missing, %s", form)
            << Setting::NamedPortMissing << "load" << json << kExitNoReceiver
            << QStringList{kDetectionFailed} << missing << QString() << 0;
        QTest::addRow("load, port in use, %s", form)
            << Setting::PortInUse << "load" << json << kExitNoReceiver
            << QStringList{kKitDetected, failed + QStringLiteral("  ... Cannot Open Port")} << inUse
            << "in-use" << 0;
        // The flash had been written to when the port went, so the status is 1 and not 3.
        QTest::addRow("load, unplugged, %s", form)
            << Setting::PortVanishes << "load" << json << kExitProgrammingFailed
            << QStringList{kDetected, failed + QStringLiteral("  ... Device Write Fail")}
            << QStringLiteral("(the receiver was disconnected)") << "disconnected" << 0;
        // The only row with a retry: the refused request is sent again, the load succeeds and the
        // count is 1.
        QTest::addRow("load, chunk refused once, %s", form)
            << Setting::RefusedOnce << "load" << json << kExitDone << QStringList{kDetected, kDone}
            << QString() << QString() << 1;
    }
}

// What the port did is said on the error stream, once, beside the usual texts; a load tells
// how many exchanges it sent again.
void TestCliCommands::portTroubleAndRetries()
{
    QFETCH(Setting, setting);
    QFETCH(QString, command);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, note);
    QFETCH(QString, trouble);
    QFETCH(int, retries);

    ReceiverConfig config;
    config.portHeldElsewhere = setting == Setting::PortInUse;
    FaultInjection fault;
    // Both faults strike at a program request, so detection and the preparing step run
    // undisturbed.
    fault.opcode = EngineOpcode::Program;
    if (setting == Setting::PortVanishes) {
        fault.fault = ReceiverFault::PortVanishes;
        // Two requests go through and the port is gone at the third.
        fault.occurrence = 3;
    } else if (setting == Setting::RefusedOnce) {
        fault.fault = ReceiverFault::Nak;
        // The first request passes; the second is refused once and accepted when it is sent again.
        fault.occurrence = 2;
    }
    // In the other two settings the port is never opened, so no program request comes for this
    // entry to act on.
    config.faults.append(fault);
    VirtualReceiver receiver(config);
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    VirtualCli cli(receiver);
    if (setting == Setting::NamedPortMissing)
        cli.context.namedPort.name = QStringLiteral("/dev/trekora-no-such-port");
    QStringList arguments{command};
    if (command == QLatin1String("load"))
        arguments << queryPath;
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));

    // Made for each row, also where the line must not appear.
    const QString retriesLine =
        message(QStringLiteral("Retries after line errors: %1").arg(retries));
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("resultText"),
                 lines.size() > 1 ? QJsonValue(lines.at(1)) : QJsonValue());
        QCOMPARE(object.value("portTrouble"),
                 trouble.isEmpty() ? QJsonValue() : QJsonValue(trouble));
        // The fallback of -1 tells a missing key from a true 0.
        QCOMPARE(object.value("retries").toInteger(-1), qint64(retries));
        // With --json the number stands in the object and is not repeated on the error stream.
        QVERIFY(!run.err.contains(retriesLine));
    } else {
        // Only the start is compared, since a successful load goes on with the versions read
        // afterwards.
        QVERIFY2(run.out.startsWith(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')),
                 qPrintable(run.describe()));
        // Said once the run has ended, and only when there was a run.
        QCOMPARE(run.err.count(retriesLine), lines.size() > 1 && retries >= 0 ? 1 : 0);
    }
    // Rows without a note must be free of the words of both port troubles; the others must hold
    // their note exactly once, as a whole line.
    if (note.isEmpty())
        QVERIFY2(!run.err.contains(QStringLiteral("by another program"))
                     && !run.err.contains(QStringLiteral("disconnected")),
                 qPrintable(run.describe()));
    else
        QVERIFY2(run.err.count(message(note)) == 1, qPrintable(run.describe()));

    const QByteArray image = downloadImage(queryPath);
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    // Works both ways: the new image is in the flash if, and only if, the status is 0.
    QCOMPARE(area.left(image.size()) == image, exitCode == 0);
    // Refused or never reached: the old database is still whole.
    if (setting == Setting::NamedPortMissing || setting == Setting::PortInUse)
        QCOMPARE(area, oldDatabase);
    QVERIFY(!receiver.serialBackend().isOpen());
}

void TestCliCommands::loadExitTellsWhetherTheFlashWasReached_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<int>("exitCode");
    // One of untouched, incomplete and complete, for scripts that must know whether to load again.
    QTest::addColumn<QString>("database");   // the JSON's database
    // Checked in the plain form only; empty where a successful load has nothing to add.
    QTest::addColumn<QString>("said");       // a line of the error stream

    const QString untouched = QStringLiteral("the old database is still there.");
    QTest::newRow("no receiver") << Setting::NoPort << kExitNoReceiver << "untouched"
                                 << message(QStringLiteral(
                                        "No receiver found: no USB bridge 10C4:EA60 is attached."));
    // Here the line about the old database is checked and not the cause, which
    // portTroubleAndRetries covers.
    QTest::newRow("port in use") << Setting::PortInUse << kExitNoReceiver << "untouched"
                                 << untouched;
    QTest::newRow("no permission")
        << Setting::PermissionDenied << kExitNoReceiver << "untouched" << untouched;
    QTest::newRow("echoing port")
        << Setting::Echoes << kExitNoReceiver << "untouched"
        << message(QStringLiteral(
               "port trekora-virtual sends back what it is sent: it is not the receiver"));
    QTest::newRow("receiver that does not answer")
        << Setting::Unanswering << kExitNoReceiver << "untouched"
        << message(QStringLiteral("the receiver on trekora-virtual did not answer"));
    QTest::newRow("chunk refused")
        << Setting::RefusesChunks << kExitProgrammingFailed << "incomplete"
        << QStringLiteral("the receiver's database is incomplete; "
                          "load again.");
    QTest::newRow("loaded") << Setting::Answers << kExitDone << "complete" << QString();
}

// Exit 3 whenever nothing reached the flash, 1 only when the flash may have changed; every
// failed load says what became of the old database, in words and in the JSON.
void TestCliCommands::loadExitTellsWhetherTheFlashWasReached()
{
    QFETCH(Setting, setting);
    QFETCH(int, exitCode);
    QFETCH(QString, database);
    QFETCH(QString, said);

    ReceiverConfig config;
    config.portHeldElsewhere = setting == Setting::PortInUse;
    config.portPermissionDenied = setting == Setting::PermissionDenied;
    // The echo lies over a working receiver, so it is the port's behaviour alone that makes the
    // program turn away.
    config.lineEcho = setting == Setting::Echoes ? LineEcho::OverReceiver : LineEcho::None;
    // A silent firmware alone does not stop a load, as the load test shows; the boot loader has to
    // stay silent too, which the NoAck fault below brings about.
    config.silent = setting == Setting::Unanswering;
    FaultInjection fault;
    // Every time, for the run with --json as well.
    fault.times = 1000;
    // Status 1 needs a receiver that takes part up to the first program request and then refuses.
    if (setting == Setting::RefusesChunks) {
        fault.fault = ReceiverFault::NonZeroStatus;
        fault.opcode = EngineOpcode::Program;
    } else if (setting == Setting::Unanswering) {
        fault.fault = ReceiverFault::NoAck;   // the boot packet, at every attempt
    }
    config.faults.append(fault);
    VirtualReceiver receiver(config);
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    VirtualCli cli(receiver);
    if (setting == Setting::NoPort)
        cli.context.namedPort = NamedPort();

    // Both forms run against the same receiver one after the other, so the first run must leave it
    // fit for the second.
    for (const bool json : {false, true}) {
        QStringList arguments{QStringLiteral("load"), queryPath};
        if (json)
            arguments << QStringLiteral("--json");
        const CliRun run = cli.run(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
        // The plain run proves the words, the JSON run the identifier; the status is compared in
        // both.
        if (json)
            QCOMPARE(run.json().value("database").toString(), database);
        else if (!said.isEmpty())
            QVERIFY2(run.err.contains(said), qPrintable(run.describe()));
    }
    // Status 3 promises that nothing reached the flash, and here the whole area is held against
    // that promise after both runs.
    if (exitCode == kExitNoReceiver)
        QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
    // Not a byte of the boot stub went to a port that echoes.
    if (setting == Setting::Echoes) {
        // The receiver was not moved out of its firmware either.
        QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::RunMode);
        QVERIFY(!receiver.hostBytes().contains("$S"));
    }
    QVERIFY(!receiver.serialBackend().isOpen());
}

void TestCliCommands::portWithoutPermissionComesWithItsFix_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("info") << "info";
    QTest::newRow("load") << "load";
}

// The system's refusal and, on the line after it, what to do about it.
void TestCliCommands::portWithoutPermissionComesWithItsFix()
{
    QFETCH(QString, command);
    ReceiverConfig config;
    // The simulated port refuses to open, as a device file does for a user without the rights to
    // it.
    config.portPermissionDenied = true;
    VirtualReceiver receiver(config);
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    VirtualCli cli(receiver);
    QStringList arguments{command};
    if (command == QLatin1String("load"))
        arguments << queryPath;
    const CliRun run = cli.run(arguments);
    // Nothing answered info; load found the port and could not open it to program: nothing
    // reached the flash either way.
    QVERIFY2(run.exitCode == kExitNoReceiver, qPrintable(run.describe()));
    // The port counts as found although it could not be opened.
    QVERIFY2(run.out.startsWith(kKitDetected + QLatin1Char('\n')), qPrintable(run.describe()));
    const QString refusal =
        message(QStringLiteral("you may not open port trekora-virtual (permission denied)"));
    // Counting both messages as one joined text shows that the advice comes directly after the
    // refusal, and that the pair appears once even though load meets the port more than once.
    QVERIFY2(run.err.count(refusal + message(portPermissionAdvice())) == 1,
             qPrintable(run.describe()));
    QCOMPARE(receiver.model().flashArea(kDatabaseArea), oldDatabase);
    QVERIFY(receiver.hostBytes().isEmpty());
}

// On a terminal the progress bar is one line redrawn in place; a run that fails ends that line
// first, so that the result starts a line of its own.
void TestCliCommands::progressBarEndsItsLineBeforeAFailure()
{
#ifdef Q_OS_UNIX
    // A pseudo-terminal, because the bar is drawn only on a terminal and the captured streams of
    // runCli are none.
    TerminalStream terminal;
    if (!terminal.stream())
        QSKIP("No pseudo-terminal can be made here");
    VirtualReceiver receiver(
        withFaultTimes(ReceiverFault::NonZeroStatus, EngineOpcode::Program, 1, 2));
    VirtualCli cli(receiver);
    // Both streams go to the same terminal, so the order in which a user would see the lines can
    // be checked.
    cli.context.out = terminal.stream();
    cli.context.err = terminal.stream();
    // Calls the program directly, because run would put its own captured streams in place of the
    // terminal.
    QCOMPARE(runTrekoraCli({QStringLiteral("load"), queryPath}, cli.context), 1);

    const QByteArray screen = terminal.take();
    const QByteArray failure = "Flash programming failed.  ... Device Write Fail\n";
    const qsizetype at = screen.indexOf(failure);
    // Found, and not at the very start: something has to stand before the failure line.
    QVERIFY2(at > 0, screen.constData());
    // Searches backwards from the failure line for a carriage return, the mark of a line redrawn
    // in place. Without it the next check could pass on output that had no bar.
    QVERIFY2(screen.lastIndexOf('\r', at) >= 0, "no bar was drawn");
    // The text before the failure must end with the bar's last word and a line break.
    QVERIFY2(screen.mid(0, at).endsWith(" chunks\n"), screen.constData());
#else
    QSKIP("The progress bar needs a terminal");
#endif
}

// Each row combines what is named, what is listed and what is on the USB bus. A port can be named
// by the option or by the variable, and the search by USB identity counts only when neither is
// given.
void TestCliCommands::ports_data()
{
    QTest::addColumn<QStringList>("options");   // before the command's name
    QTest::addColumn<QString>("variable");      // what TREKORA_PORT names; empty: nothing
    // Separate from the next column, since a bridge may be on the bus without any serial port to
    // show for it.
    QTest::addColumn<bool>("bridgeListed");
    QTest::addColumn<bool>("bridgeOnBus");   // the fake USB bus shows the bridge
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QString>("expectedErr");
    // Filled only when the port may be used; a named port that fails its check leaves it empty
    // while namedBy is still set.
    QTest::addColumn<QString>("receiverPort");   // in the JSON; empty: null
    QTest::addColumn<QString>("namedBy");        // in the JSON; empty: null

    const QString noBridge =
        message(QStringLiteral("No receiver found: no USB bridge 10C4:EA60 is attached."));
    const QString virtualPort = QString::fromLatin1(VirtualReceiver::kPortName);
    // The part of the output common to the rows: the heading and the plain port, which is listed
    // first.
    const QStringList listing{"Serial ports:", "  ttyS0"};
    const QStringList none;
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        // The listed bridge is marked in its line and named again at the end.
        QTest::addRow("bridge with its port, %s", form)
            << none << QString() << true << true << json << kExitDone
            << QStringList{"Serial ports:", "  ttyS0", "  ttyUSB0  <- the receiver",
                           "Receiver port: ttyUSB0"}
            << QString() << "ttyUSB0" << QString();
        QTest::addRow("no bridge, %s", form)
            << none << QString() << false << false << json << kExitNoReceiver << listing << noBridge
            << QString() << QString();
        // The braille daemon holds it: on the bus, but no tty.
        QTest::addRow("bridge without a port, %s", form)
            << none << QString() << false << true << json << kExitNoReceiver << listing
            << message(unclaimedBridgeAdvice()) << QString() << QString();
        // The bridge is listed as well, but it gets no mark: the named port is the receiver's.
        QTest::addRow("named by TREKORA_PORT, %s", form)
            << none << virtualPort << true << true << json << kExitDone
            << (listing
                + QStringList{"  ttyUSB0",
                              "Receiver port: trekora-virtual (named by TREKORA_PORT)"})
            << QString() << virtualPort << "TREKORA_PORT";
        // The option wins over the variable.
        QTest::addRow("named by --port, %s", form)
            << QStringList{"--port", virtualPort} << QStringLiteral("/dev/null") << false << false
            << json << kExitDone
            << (listing + QStringList{"Receiver port: trekora-virtual (named by --port)"})
            << QString() << virtualPort << "--port";
        // Checked as info checks it: never called the receiver's port.
        QTest::addRow("TREKORA_PORT names a folder, %s", form)
            << none << QStringLiteral("/") << true << true << json << kExitNoReceiver
            << (listing + QStringList{"  ttyUSB0"})
            << message(QStringLiteral("TREKORA_PORT=/ is not a serial port but a directory"))
            << QString() << "TREKORA_PORT";
        // Uses the form with an equals sign. The device exists and can be opened, so being there
        // is not enough to pass.
        QTest::addRow("--port names /dev/null, %s", form)
            << QStringList{"--port=/dev/null"} << QString() << false << false << json
            << kExitNoReceiver << listing
            << message(QStringLiteral("--port=/dev/null is not a serial port")) << QString()
            << "--port";
        // The variable names a port that would pass, yet the run fails: a bad --port is not made
        // good by the variable.
        QTest::addRow("--port names nothing, %s", form)
            << QStringList{"--port", "/dev/trekora-no-such-port"} << virtualPort << false << false
            << json << kExitNoReceiver << listing
            << message(QStringLiteral("--port=/dev/trekora-no-such-port does not exist"))
            << QString() << "--port";
    }
}

void TestCliCommands::ports()
{
    QFETCH(QStringList, options);
    QFETCH(QString, variable);
    QFETCH(bool, bridgeListed);
    QFETCH(bool, bridgeOnBus);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expectedLines);
    QFETCH(QString, expectedErr);
    QFETCH(QString, receiverPort);
    QFETCH(QString, namedBy);

    // A sysfs tree with the bridge's USB device on the bus, or with another device only.
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    // Laid out as Linux shows a USB device, with its IDs in two small text files.
    const QString device = sysfs.filePath(QStringLiteral("bus/usb/devices/1-1"));
    QVERIFY(QDir().mkpath(device));
    const auto writeText = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // Lower-case hexadecimal with a line end, as sysfs writes them.
    QVERIFY(writeText(device + QStringLiteral("/idVendor"), bridgeOnBus ? "10c4\n" : "1d6b\n"));
    QVERIFY(writeText(device + QStringLiteral("/idProduct"), bridgeOnBus ? "ea60\n" : "0002\n"));

    // Device files that exist and may be opened.
    const QString serial = scratch.filePath(QStringLiteral("ttyS0"));
    const QString usb = scratch.filePath(QStringLiteral("ttyUSB0"));
    // Empty ordinary files are enough, because the listing must only find them and see that the
    // user may open them.
    QVERIFY(writeText(serial, QByteArray()) && writeText(usb, QByteArray()));
    QList<SerialPortDescription> listed{portDescription(QStringLiteral("ttyS0"), serial, false)};
    if (bridgeListed)
        listed.append(portDescription(QStringLiteral("ttyUSB0"), usb, true));

    VirtualReceiver receiver;
    VirtualCli cli(receiver, listed);
    // An empty name means that nothing is named, and the search goes by the listed ports.
    cli.context.namedPort.name = variable;
    // The virtual port passes the virtual receiver's check; other names the system's.
    cli.checkPortName = [&receiver](const QString &name) {
        return name == QLatin1String(VirtualReceiver::kPortName)
                   ? receiver.serialBackend().checkPortName(name)
                   : checkSerialPortName(name);
    };
    const QString sysfsRoot = sysfs.path();
    // The program's real check, pointed at the made-up tree, so the flag bridgeUnclaimed has no
    // part in this test.
    cli.bridgeCheck = [sysfsRoot](const QList<SerialPortDescription> &ports) {
        return bridgeHasNoSerialPort(sysfsRoot, ports);
    };
    // The options go before the command, since --port is global and would be refused after it.
    QStringList arguments = options + QStringList{QStringLiteral("ports")};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    QCOMPARE(run.err, expectedErr);
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), exitCode == kExitDone
                                                         ? QStringLiteral("receiver-found")
                                                         : QStringLiteral("no-receiver"));
        QCOMPARE(object.value("receiverPort"),
                 receiverPort.isEmpty() ? QJsonValue() : QJsonValue(receiverPort));
        QCOMPARE(object.value("namedBy"), namedBy.isEmpty() ? QJsonValue() : QJsonValue(namedBy));
        // Derived from the expected message, so the JSON and the error stream have to tell the
        // same story.
        QCOMPARE(object.value("bridgeUnclaimed").toBool(),
                 expectedErr.contains(unclaimedBridgeAdvice()));
        QCOMPARE(object.value("permissionMissing").toBool(true), false);
        // In this table an equals sign occurs only in messages about a named port, such as
        // --port=/dev/null, and those are the rows in which the note is set.
        QCOMPARE(object.value("portNote").isNull(), !expectedErr.contains(QLatin1Char('=')));
        const QJsonArray ports = object.value("ports").toArray();
        QCOMPARE(ports.size(), listed.size());
        for (const QJsonValue &port : ports) {
            const QJsonObject entry = port.toObject();
            // True only for the listed port that is the receiver's. With trekora-virtual, which is
            // not in the list, or with no receiver port, each entry must say false.
            QCOMPARE(entry.value("receiver").toBool(),
                     entry.value("name").toString() == receiverPort);
            QCOMPARE(entry.value("noPermission").toBool(true), false);
        }
    } else {
        QCOMPARE(run.out, expectedLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // Listing and checking must not open the receiver's port, not even when it is the one named.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

// One row writes the image and three fail: at reading, at the clash of input and output, and at
// writing. All failures share status 2, so the JSON outcome is what tells bad input from a failed
// write.
void TestCliCommands::image_data()
{
    QTest::addColumn<QString>("input");    // in the scratch folder
    QTest::addColumn<QString>("output");   // in the scratch folder
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("errStart");   // empty: nothing on the error stream

    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("written, %s", form)
            << "query.gpx"
            << "image.bin" << json << kExitDone << "written" << QString();
        // The message names the file without its folder, although the command was given the full
        // path.
        QTest::addRow("missing Pocket Query, %s", form)
            << "absent.gpx"
            << "image.bin" << json << kExitBadInput << "bad-input"
            << "trekora-cli: Cannot read file absent.gpx: ";
        // Refused before the Pocket Query is overwritten; if it were not, later tests that read
        // this file would fail too.
        QTest::addRow("output is the input, %s", form)
            << "query.gpx"
            << "query.gpx" << json << kExitBadInput << "write-failed"
            << "trekora-cli: the image file " + scratch.filePath("query.gpx")
                   + " is the Pocket Query";
        // The image can be built but has nowhere to go, so the JSON still gives its size and
        // count.
        QTest::addRow("output folder missing, %s", form)
            << "query.gpx"
            << "no-folder/image.bin" << json << kExitBadInput << "write-failed"
            << "trekora-cli: cannot write the image file";
    }
}

// Touches no receiver; its JSON counts what it wrote.
void TestCliCommands::image()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, errStart);

    const QString inputPath = scratch.filePath(input);
    const QString outputPath = scratch.filePath(output);
    // An image left by an earlier row would make the check for the file's existence worthless. The
    // shared query must not be removed, hence the condition.
    if (output != input)
        QFile::remove(outputPath);
    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    QStringList arguments{QStringLiteral("image"), inputPath, QStringLiteral("-o"), outputPath};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    if (errStart.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(errStart), qPrintable(run.describe()));
        // One line, so a bad file does not bring up the usage text.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
    const bool written = exitCode == kExitDone;
    // No file may be left after a failure, except where the output is the input, which must still
    // be there.
    QCOMPARE(QFile::exists(outputPath), written || output == input);
    if (json) {
        QVERIFY2(run.printedJson(), qPrintable(run.describe()));
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), outcome);
        QCOMPARE(object.value("files").toInt(), 1);
        QCOMPARE(object.value("output").toString(), outputPath);
        // Set for bad input only; a failed write is told by the outcome and leaves the problem
        // null.
        QCOMPARE(object.value("problem"),
                 outcome == QLatin1String("bad-input") ? QJsonValue("cannot-read") : QJsonValue());
        // Not the same as written: with a missing folder the image was built and its numbers are
        // given, whereas the clash of input and output stops the run before that.
        const bool built = outcome != QLatin1String("bad-input") && output != input;
        QCOMPARE(object.value("cachesLoaded"), built ? QJsonValue(200) : QJsonValue());
        QCOMPARE(object.value("imageSize"),
                 built ? QJsonValue(downloadImage(inputPath).size()) : QJsonValue());
    } else {
        // Nothing is printed on a failure, so a script cannot mistake a partial line for a result.
        QCOMPARE(run.out,
                 written
                     ? QStringLiteral(
                           "200 caches loaded, 0 dropped by the limit of 5001, image %1 bytes\n")
                           .arg(downloadImage(inputPath).size())
                     : QString());
    }
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

// The manual page is made from --help: it must carry what scripts rely on.
void TestCliCommands::helpDocumentsScripting_data()
{
    QTest::addColumn<QString>("text");
    // The line break and the two spaces tie the text to the start of an entry in the option list;
    // a mention within a sentence does not count. The exit statuses are anchored in the same way.
    QTest::newRow("option --port") << "\n  --port NAME ";
    QTest::newRow("exit 0") << "\n  0     done\n";
    QTest::newRow("exit 1") << "\n  1     programming failed";
    QTest::newRow("exit 2") << "\n  2     bad arguments or a bad file";
    QTest::newRow("exit 3") << "\n  3     nothing reached the flash";
    QTest::newRow("exit 130") << "\n  130   interrupted";
    QTest::newRow("JSON format") << "\"format\": 1";
    // A selection from several commands and fields, not a full list. The quotes make each match a
    // whole identifier.
    for (const char *code :
         {"flash-write-failed", "no-receiver", "versions-unknown", "receiver-found", "write-failed",
          "cannot-read", "update-kit-detected", "disconnected"})
        QTest::addRow("identifier %s", code) << QStringLiteral("\"%1\"").arg(QLatin1String(code));
}

void TestCliCommands::helpDocumentsScripting()
{
    QFETCH(QString, text);
    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    const CliRun run = cli.run({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, kExitDone);
    // Shows the whole help on a failure, since the missing piece is easiest to find there.
    QVERIFY2(run.out.contains(text), qPrintable(run.out));
}

// Starts the tests without a graphical application; the moc include below is needed because the
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
