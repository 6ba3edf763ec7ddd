// trekora-cli's commands in this process, against the virtual receiver and its clock: what
// each prints, its exit status and what it did to the receiver.

#include "capturedstream.h"

#include "cli/clicontext.h"
#include "cli/trekoracli.h"
#include "device/unclaimedbridge.h"
#include "loader/downloadimport.h"
#include "loader/programmingpace.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/loader/loadertestsupport.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include "terminalstream.h"
#endif

namespace {

constexpr int kDatabaseArea = 3;
constexpr int kSoftwareVersionRequest = 0xB5;
constexpr int kProgramRequest = 8;
constexpr int kExitInterrupted = 130;

const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kKitDetected = QStringLiteral("The Trekora Update Kit detected!");
const QString kDetectionFailed = QStringLiteral("The Trekora detection failed.");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");
const QString kDone = QStringLiteral("Flash Programming Done.");
const QString kInterrupted = QStringLiteral("Interrupted: the receiver's database is incomplete; load again.");

const QString kFirmware = QString::fromLatin1(ReceiverConfig().firmwareVersion);
const QString kDatabase = QString::fromLatin1(ReceiverConfig().databaseVersion);

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;

    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
    QString describe() const { return QStringLiteral("exit %1\nout:\n%2\nerr:\n%3").arg(exitCode).arg(out, err); }
};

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

// The commands' receiver is the virtual one, listed with the given ports; the pauses of the
// command itself (not those of the link) are kept in order.
struct VirtualCli
{
    VirtualCli(VirtualReceiver &receiver, const QList<SerialPortDescription> &listed = {})
    {
        context = systemCliContext();
        const PortSource ports = [listed] { return listed; };
        context.ports = ports;
        context.makeWorker = [this, &receiver, ports] {
            auto worker = std::make_unique<ReceiverWorker>(receiver.serialBackend(), receiver.waitFunction(), ports,
                                                           context.bridgeUnclaimed);
            if (prepareWorker)
                prepareWorker(*worker);
            return worker;
        };
        const WaitFunction clock = receiver.waitFunction();
        context.wait = [this, clock](int milliseconds) {
            pauses.append(milliseconds);
            clock(milliseconds);
        };
        context.bridgeUnclaimed = [this](const QList<SerialPortDescription> &) { return bridgeUnclaimed; };
    }

    CliRun run(const QStringList &arguments) { return runCli(arguments, context); }

    CliContext context;
    std::function<void(ReceiverWorker &)> prepareWorker;
    bool bridgeUnclaimed = false;
    QList<int> pauses;
};

// The image Download builds from the file, made here without the command.
QByteArray downloadImage(const QString &path)
{
    return importForDownload({path}, false).image;
}

bool endedInRunMode(VirtualReceiver &receiver)
{
    return receiver.model().mode() == ReceiverModel::Mode::RunMode && !receiver.serialBackend().isOpen();
}

enum class Setting {
    Answers,          // in its firmware, answers the version query
    Silent,           // found, but never answers in its firmware: versions unknown
    NoPort,           // no TREKORA_PORT and no bridge among the ports
    RefusesChunks,    // the burner refuses the first program request
    Interrupted,      // Ctrl-C after the second chunk
    NamedPortMissing, // TREKORA_PORT names no device
    PortInUse,        // another program holds the receiver's port
    PortVanishes,     // unplugged at the third chunk
    RefusedOnce,      // the burner refuses the second program request once
};

QString importText(const QString &path)
{
    return importForDownload({path}, false).outcome.message;
}

} // namespace

Q_DECLARE_METATYPE(Setting)

class TestCliCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void usage_data();
    void usage();
    void version();

    void info_data();
    void info();

    void load_data();
    void load();
    void loadMergesSeveralFiles_data();
    void loadMergesSeveralFiles();
    void loadRefusesBadInputWithoutProbing_data();
    void loadRefusesBadInputWithoutProbing();
    void portTroubleAndRetries_data();
    void portTroubleAndRetries();
    void progressBarEndsItsLineBeforeAFailure();

    void ports_data();
    void ports();

private:
    QTemporaryDir scratch;
    QString queryPath;
};

void TestCliCommands::initTestCase()
{
    QVERIFY(scratch.isValid());
    queryPath = scratch.filePath(QStringLiteral("query.gpx"));
    PocketQueryOptions options;
    options.caches = 200;   // several chunks
    QVERIFY(writePocketQuery(queryPath, options));
}

void TestCliCommands::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart");   // the output starts with it; empty: no output
    QTest::addColumn<QString>("errStart");   // the error stream starts with it; empty: nothing there

    const QString general = QStringLiteral("Usage: trekora-cli COMMAND [ARGUMENTS...]\n");
    QTest::newRow("help") << QStringList{"help"} << 0 << general << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << general << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << general << QString();
    for (const char *command : {"image", "info", "ports", "load"}) {
        const QString usage = QStringLiteral("Usage: trekora-cli %1").arg(QLatin1String(command));
        QTest::addRow("help %s", command) << QStringList{"help", command} << 0 << usage << QString();
        QTest::addRow("%s -h", command) << QStringList{command, "-h"} << 0 << usage << QString();
        QTest::addRow("%s --help", command) << QStringList{command, "--help"} << 0 << usage << QString();
        QTest::addRow("%s --bogus", command) << QStringList{command, "--bogus"} << 2 << QString()
                                             << "trekora-cli: Unknown option 'bogus'.\n\n" + usage;
    }
    QTest::newRow("no command") << QStringList{} << 2 << QString() << general;
    QTest::newRow("unknown command") << QStringList{"burn"} << 2 << QString()
                                     << "trekora-cli: unknown command 'burn'\n\n" + general;
    QTest::newRow("help for an unknown command") << QStringList{"help", "burn"} << 2 << QString()
                                                 << "trekora-cli: unknown command 'burn'\n\n" + general;
    QTest::newRow("help for two commands") << QStringList{"help", "info", "load"} << 2 << QString() << general;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                    << "trekora-cli: Unknown option 'bogus'.\n\n" + general;
    QTest::newRow("info with an argument") << QStringList{"info", "extra"} << 2 << QString()
                                           << "trekora-cli: Unexpected argument 'extra'.\n\n"
                                              "Usage: trekora-cli info [--json] [--record FILE]\n";
    QTest::newRow("ports with an argument") << QStringList{"ports", "extra"} << 2 << QString()
                                            << "trekora-cli: Unexpected argument 'extra'.\n\n"
                                               "Usage: trekora-cli ports\n";
    QTest::newRow("load without a file") << QStringList{"load"} << 2 << QString()
                                         << "trekora-cli: Give the Pocket Query to read.\n\nUsage: trekora-cli load";
    QTest::newRow("load with an empty file") << QStringList{"load", "a.gpx", ""} << 2 << QString()
                                             << "trekora-cli: A Pocket Query's name is empty.\n\n"
                                                "Usage: trekora-cli load";
    // Read before the receiver is looked for.
    QTest::newRow("load with two missing files") << QStringList{"load", "a.gpx", "b.gpx"} << 2 << QString()
                                                 << "trekora-cli: file 1 of 2, a.gpx, cannot be loaded:\n"
                                                    "Cannot read file a.gpx:";
    QTest::newRow("image with two outputs") << QStringList{"image", "a.gpx", "-o", "x.bin", "-o", "y.bin"} << 2
                                            << QString()
                                            << "trekora-cli: Give one image file, not 2.\n\nUsage: trekora-cli image";
    QTest::newRow("image with an empty output") << QStringList{"image", "a.gpx", "-o", ""} << 2 << QString()
                                                << "trekora-cli: Give the image file with -o OUT.bin.\n\n"
                                                   "Usage: trekora-cli image";
}

// Usage texts never touch the receiver.
void TestCliCommands::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);

    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    if (outStart.isEmpty())
        QCOMPARE(run.out, QString());
    else
        QVERIFY2(run.out.startsWith(outStart), qPrintable(run.describe()));
    if (errStart.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(errStart), qPrintable(run.describe()));
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

void TestCliCommands::version()
{
    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    const CliRun shortForm = cli.run({QStringLiteral("-v")});
    const CliRun longForm = cli.run({QStringLiteral("--version")});
    QCOMPARE(shortForm.exitCode, 0);
    QCOMPARE(shortForm.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("trekora-cli " TREKORA_VERSION));
    QVERIFY(shortForm.out.contains(QStringLiteral("\nboot stub: ")));
    QVERIFY(shortForm.out.contains(QStringLiteral("\nburner: ")));
    QCOMPARE(longForm.exitCode, 0);
    QCOMPARE(longForm.out, shortForm.out);
}

void TestCliCommands::info_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("bridgeUnclaimed");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("texts");   // status, firmware, database
    QTest::addColumn<int>("queries");
    QTest::addColumn<qint64>("virtualMs");    // -1: not checked

    const QStringList answered{kDetected, kFirmware, kDatabase};
    const QStringList silent{kKitDetected, kUnknownFirmware, kUnknownDatabase};
    const QStringList none{kDetectionFailed, kUnknownFirmware, kUnknownDatabase};
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("answers, %s", form) << Setting::Answers << false << json << 0 << answered << 1 << qint64(-1);
        // Restarted into its firmware and asked again a second later, as the window does.
        QTest::addRow("silent, %s", form) << Setting::Silent << false << json << 1 << silent << 2 << qint64(-1);
        // Nothing to restart, so no second try and no pause.
        QTest::addRow("no port, %s", form) << Setting::NoPort << false << json << 1 << none << 0 << qint64(0);
        QTest::addRow("bridge without a port, %s", form)
            << Setting::NoPort << true << json << 1 << none << 0 << qint64(0);
    }
}

void TestCliCommands::info()
{
    QFETCH(Setting, setting);
    QFETCH(bool, bridgeUnclaimed);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QStringList, texts);
    QFETCH(int, queries);
    QFETCH(qint64, virtualMs);

    ReceiverConfig config;
    config.silent = setting == Setting::Silent;
    VirtualReceiver receiver(config);
    const bool portNamed = setting != Setting::NoPort;
    EnvironmentOverride port(kPortEnvironmentVariable, portNamed ? QByteArray(VirtualReceiver::kPortName) : QByteArray());
    VirtualCli cli(receiver);
    cli.bridgeUnclaimed = bridgeUnclaimed;

    QStringList arguments{QStringLiteral("info")};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    if (json) {
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
        const QJsonObject object = run.json();
        QCOMPARE(object.value("status").toString(), texts.at(0));
        QCOMPARE(object.value("firmware").toString(), texts.at(1));
        QCOMPARE(object.value("database").toString(), texts.at(2));
        QCOMPARE(object.value("versionsKnown").toBool(), exitCode == 0);
        QCOMPARE(object.value("portFound").toBool(), portNamed);
        QCOMPARE(object.value("outcome").toString(),
                 exitCode == 0 ? QStringLiteral("versions-read") : QStringLiteral("versions-unknown"));
    } else {
        QCOMPARE(run.out, texts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    QCOMPARE(run.err.contains(unclaimedBridgeAdvice()), bridgeUnclaimed);
    QCOMPARE(receiver.model().requestCount(kSoftwareVersionRequest), queries);
    QCOMPARE(runModeRestarts(receiver.lineEvents()), setting == Setting::Silent ? 1 : 0);
    if (virtualMs >= 0)
        QCOMPARE(receiver.elapsedMilliseconds(), virtualMs);
    QVERIFY(cli.pauses.isEmpty());
    QVERIFY(!receiver.serialBackend().isOpen());
}

void TestCliCommands::load_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("lines");   // the output without --json
    QTest::addColumn<QString>("errText");     // on the error stream; empty: not checked
    QTest::addColumn<bool>("loaded");         // the receiver's flash holds the image

    const QString failed = QStringLiteral("Flash programming failed.");
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        // After the load the versions are read again, as the window does.
        QTest::addRow("loads, %s", form) << Setting::Answers << json << 0 << "loaded"
                                         << QStringList{kDetected, kDone, kDetected, kFirmware, kDatabase}
                                         << QString() << true;
        // Reached through its boot loader; it stays silent afterwards as well.
        QTest::addRow("silent receiver, %s", form)
            << Setting::Silent << json << 0 << "loaded"
            << QStringList{kKitDetected, kDone, kKitDetected, kUnknownFirmware, kUnknownDatabase} << QString() << true;
        QTest::addRow("no receiver, %s", form) << Setting::NoPort << json << 1 << "no-receiver"
                                               << QStringList{kDetectionFailed} << QString() << false;
        QTest::addRow("chunk refused, %s", form)
            << Setting::RefusesChunks << json << 1 << "failed"
            << QStringList{kDetected, failed + QStringLiteral("  ... Device Write Fail")} << QString() << false;
        QTest::addRow("interrupted, %s", form)
            << Setting::Interrupted << json << kExitInterrupted << "interrupted"
            << QStringList{kDetected, failed + QStringLiteral("  ... User Cancel")} << kInterrupted + '\n' << false;
    }
}

void TestCliCommands::load()
{
    QFETCH(Setting, setting);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QStringList, lines);
    QFETCH(QString, errText);
    QFETCH(bool, loaded);

    ReceiverConfig config;
    config.silent = setting == Setting::Silent;
    if (setting == Setting::RefusesChunks) {
        FaultInjection refusal;
        refusal.fault = ReceiverFault::NonZeroStatus;
        refusal.opcode = kProgramRequest;
        config.faults.append(refusal);
    }
    VirtualReceiver receiver(config);
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    EnvironmentOverride port(kPortEnvironmentVariable,
                             setting == Setting::NoPort ? QByteArray() : QByteArray(VirtualReceiver::kPortName));
    VirtualCli cli(receiver);
    if (setting == Setting::Interrupted) {
        // What the first Ctrl-C does to the run.
        cli.prepareWorker = [](ReceiverWorker &worker) {
            QObject::connect(&worker, &ReceiverWorker::progress, &worker, [&worker](int done) {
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
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), outcome);
        QCOMPARE(object.value("message").type(), QJsonValue::Null);
        QCOMPARE(object.value("cachesInFile").toInt(), 200);
        QCOMPARE(object.value("cachesLoaded").toInt(), 200);
        QCOMPARE(object.value("overLimit").toBool(true), false);
        QCOMPARE(object.value("imageSize").toInteger(), qint64(downloadImage(queryPath).size()));
        // A quiet line: nothing was sent again.
        QCOMPARE(object.value("retries").toInteger(-1), 0);
        QCOMPARE(object.value("receiver").toObject().value("status").toString(), lines.at(0));
        QCOMPARE(object.value("receiver").toObject().value("portFound").toBool(), setting != Setting::NoPort);
        if (lines.size() > 1)
            QCOMPARE(object.value("result").toString(), lines.at(1));
        else
            QCOMPARE(object.value("result").type(), QJsonValue::Null);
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
    if (!errText.isEmpty())
        QVERIFY2(run.err.endsWith(errText), qPrintable(run.describe()));

    const QByteArray image = downloadImage(queryPath);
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
    if (setting == Setting::Interrupted)
        QCOMPARE(receiver.model().requestCount(kProgramRequest), 2);
    // Only a loaded receiver is given the window's pause before it is asked again.
    QCOMPARE(cli.pauses, loaded ? QList<int>{kRefreshDelayMs} : QList<int>());
    QVERIFY(endedInRunMode(receiver));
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
    options.caches = 50;
    QVERIFY(writePocketQuery(smaller, options));
    const QStringList paths{smaller, queryPath};
    const QByteArray image = importForDownload(paths, false).image;
    QVERIFY(!image.isEmpty());

    VirtualReceiver receiver;
    EnvironmentOverride port(kPortEnvironmentVariable, QByteArray(VirtualReceiver::kPortName));
    VirtualCli cli(receiver);
    QStringList arguments = QStringList{QStringLiteral("load")} + paths;
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    if (json) {
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), QStringLiteral("loaded"));
        QCOMPARE(object.value("files").toInt(), 2);
        QCOMPARE(object.value("failedFile").type(), QJsonValue::Null);
        QCOMPARE(object.value("cachesInFile").toInt(), 250);
        QCOMPARE(object.value("duplicates").toInt(), 50);
        QCOMPARE(object.value("cachesLoaded").toInt(), 200);
        QCOMPARE(object.value("droppedByLimit").toInt(), 0);
        QCOMPARE(object.value("imageSize").toInteger(), qint64(image.size()));
    } else {
        QCOMPARE(run.out, QStringList({QStringLiteral("2 files: 250 caches read, 50 duplicates dropped, 200 caches "
                                                      "loaded, 0 dropped by the limit of 5001"),
                                       kDetected, kDone, kDetected, kFirmware, kDatabase})
                                  .join(QLatin1Char('\n'))
                              + QLatin1Char('\n'));
    }
    QCOMPARE(receiver.model().flashArea(kDatabaseArea).left(image.size()), image);
    QVERIFY(endedInRunMode(receiver));
}

void TestCliCommands::loadRefusesBadInputWithoutProbing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");   // null: no such file
    QTest::addColumn<bool>("json");
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("missing file, %s", form) << "absent.gpx" << QByteArray() << json;
        QTest::addRow("not XML, %s", form) << "garbage.gpx" << QByteArray("this is not XML <<<") << json;
        QTest::addRow("GPX 1.1, %s", form) << "gpx11.gpx"
                                           << QByteArray("<?xml version=\"1.0\"?><gpx version=\"1.1\"></gpx>") << json;
        QTest::addRow("no caches, %s", form) << "empty.gpx"
                                             << QByteArray("<gpx version=\"1.0\"><name>x</name></gpx>") << json;
    }
}

void TestCliCommands::loadRefusesBadInputWithoutProbing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, json);
    const QString path = scratch.filePath(fileName);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }
    const QString message = importText(path);
    QVERIFY(!message.isEmpty());

    VirtualReceiver receiver;
    VirtualCli cli(receiver);
    QStringList arguments{QStringLiteral("load"), path};
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == 2, qPrintable(run.describe()));
    QCOMPARE(run.err, message + QLatin1Char('\n'));
    if (json) {
        const QJsonObject object = run.json();
        QCOMPARE(object.value("outcome").toString(), QStringLiteral("bad-input"));
        QCOMPARE(object.value("message").toString(), message);
        QCOMPARE(object.value("receiver").type(), QJsonValue::Null);
        QCOMPARE(object.value("imageSize").type(), QJsonValue::Null);
    } else {
        QCOMPARE(run.out, QString());
    }
    // The receiver was never asked.
    QCOMPARE(receiver.serialBackend().openCount(), 0);
    QVERIFY(receiver.hostBytes().isEmpty());
}

void TestCliCommands::portTroubleAndRetries_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");   // the output without --json, up to the run's result
    QTest::addColumn<QString>("note");        // once on the error stream; empty: none
    QTest::addColumn<int>("retries");         // -1: not reported

    const QString failed = QStringLiteral("Flash programming failed.");
    const QString missing = QStringLiteral("TREKORA_PORT=/dev/trekora-no-such-port does not exist");
    const QString inUse = QStringLiteral("port trekora-virtual is in use by another program");
    const QStringList unknown{kUnknownFirmware, kUnknownDatabase};
    QTest::newRow("info, named port missing") << Setting::NamedPortMissing << "info" << false << 1
                                              << (QStringList{kDetectionFailed} + unknown) << missing << -1;
    QTest::newRow("info, port in use") << Setting::PortInUse << "info" << false << 1
                                       << (QStringList{kKitDetected} + unknown) << inUse << -1;
    for (const bool json : {false, true}) {
        const char *form = json ? "json" : "lines";
        QTest::addRow("load, named port missing, %s", form)
            << Setting::NamedPortMissing << "load" << json << 1 << QStringList{kDetectionFailed} << missing << 0;
        QTest::addRow("load, port in use, %s", form)
            << Setting::PortInUse << "load" << json << 1
            << QStringList{kKitDetected, failed + QStringLiteral("  ... Cannot Open Port")} << inUse << 0;
        QTest::addRow("load, unplugged, %s", form)
            << Setting::PortVanishes << "load" << json << 1
            << QStringList{kDetected, failed + QStringLiteral("  ... Device Write Fail")}
            << QStringLiteral("(the receiver was disconnected)") << 0;
        QTest::addRow("load, chunk refused once, %s", form)
            << Setting::RefusedOnce << "load" << json << 0 << QStringList{kDetected, kDone} << QString() << 1;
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
    QFETCH(int, retries);

    ReceiverConfig config;
    config.portHeldElsewhere = setting == Setting::PortInUse;
    FaultInjection fault;
    fault.opcode = kProgramRequest;
    if (setting == Setting::PortVanishes) {
        fault.fault = ReceiverFault::PortVanishes;
        fault.occurrence = 3;
    } else if (setting == Setting::RefusedOnce) {
        fault.fault = ReceiverFault::Nak;
        fault.occurrence = 2;
    }
    config.faults.append(fault);
    VirtualReceiver receiver(config);
    const QByteArray oldDatabase = receiver.model().flashArea(kDatabaseArea);
    EnvironmentOverride port(kPortEnvironmentVariable, setting == Setting::NamedPortMissing
                                                           ? QByteArrayLiteral("/dev/trekora-no-such-port")
                                                           : QByteArray(VirtualReceiver::kPortName));
    VirtualCli cli(receiver);
    QStringList arguments{command};
    if (command == QLatin1String("load"))
        arguments << queryPath;
    if (json)
        arguments << QStringLiteral("--json");
    const CliRun run = cli.run(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));

    const QString retriesLine = QStringLiteral("Retries after line errors: %1\n").arg(retries);
    if (json) {
        const QJsonObject object = run.json();
        if (lines.size() > 1)
            QCOMPARE(object.value("result").toString(), lines.at(1));
        QCOMPARE(object.value("retries").toInteger(-1), qint64(retries));
        QVERIFY(!run.err.contains(retriesLine));
    } else {
        QVERIFY2(run.out.startsWith(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')), qPrintable(run.describe()));
        // Said once the run has ended, and only when there was a run.
        QCOMPARE(run.err.count(retriesLine), lines.size() > 1 && retries >= 0 ? 1 : 0);
    }
    if (note.isEmpty())
        QVERIFY2(!run.err.contains(QStringLiteral("by another program"))
                     && !run.err.contains(QStringLiteral("disconnected")),
                 qPrintable(run.describe()));
    else
        QVERIFY2(run.err.count(note + QLatin1Char('\n')) == 1, qPrintable(run.describe()));

    const QByteArray image = downloadImage(queryPath);
    const QByteArray area = receiver.model().flashArea(kDatabaseArea);
    QCOMPARE(area.left(image.size()) == image, exitCode == 0);
    // Refused or never reached: the old database is still whole.
    if (setting == Setting::NamedPortMissing || setting == Setting::PortInUse)
        QCOMPARE(area, oldDatabase);
    QVERIFY(!receiver.serialBackend().isOpen());
}

// On a terminal the progress bar is one line redrawn in place; a run that fails ends that line
// first, so that the result starts a line of its own.
void TestCliCommands::progressBarEndsItsLineBeforeAFailure()
{
#ifdef Q_OS_UNIX
    TerminalStream terminal;
    if (!terminal.stream())
        QSKIP("No pseudo-terminal can be made here");
    VirtualReceiver receiver(withFaultTimes(ReceiverFault::NonZeroStatus, kProgramRequest, 1, 2));
    EnvironmentOverride port(kPortEnvironmentVariable, QByteArray(VirtualReceiver::kPortName));
    VirtualCli cli(receiver);
    cli.context.out = terminal.stream();
    cli.context.err = terminal.stream();
    QCOMPARE(runTrekoraCli({QStringLiteral("load"), queryPath}, cli.context), 1);

    const QByteArray screen = terminal.take();
    const QByteArray failure = "Flash programming failed.  ... Device Write Fail\n";
    const qsizetype at = screen.indexOf(failure);
    QVERIFY2(at > 0, screen.constData());
    QVERIFY2(screen.lastIndexOf('\r', at) >= 0, "no bar was drawn");
    QVERIFY2(screen.mid(0, at).endsWith(" chunks\n"), screen.constData());
#else
    QSKIP("The progress bar needs a terminal");
#endif
}

void TestCliCommands::ports_data()
{
    QTest::addColumn<bool>("bridgeListed");
    QTest::addColumn<bool>("bridgeOnBus");   // the fake USB bus shows the bridge
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<bool>("advice");

    const QString noBridge = QStringLiteral("No receiver found: no USB bridge 10C4:EA60 is attached.");
    QTest::newRow("bridge with its port") << true << true << 0
                                          << QStringList{"Serial ports:", "  ttyS0", "  ttyUSB0  <- the receiver",
                                                         "Receiver port: ttyUSB0"}
                                          << false;
    QTest::newRow("no bridge") << false << false << 1 << QStringList{"Serial ports:", "  ttyS0", noBridge} << false;
    // The braille daemon holds it: on the bus, but no tty.
    QTest::newRow("bridge without a port") << false << true << 1
                                           << QStringList{"Serial ports:", "  ttyS0", "No receiver found."} << true;
}

void TestCliCommands::ports()
{
    QFETCH(bool, bridgeListed);
    QFETCH(bool, bridgeOnBus);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expectedLines);
    QFETCH(bool, advice);

    // A sysfs tree with the bridge's USB device on the bus, or with another device only.
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    const QString device = sysfs.filePath(QStringLiteral("bus/usb/devices/1-1"));
    QVERIFY(QDir().mkpath(device));
    const auto writeText = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(writeText(device + QStringLiteral("/idVendor"), bridgeOnBus ? "10c4\n" : "1d6b\n"));
    QVERIFY(writeText(device + QStringLiteral("/idProduct"), bridgeOnBus ? "ea60\n" : "0002\n"));

    // Device files that exist, so that the listing does not call them missing.
    const QString serial = scratch.filePath(QStringLiteral("ttyS0"));
    const QString usb = scratch.filePath(QStringLiteral("ttyUSB0"));
    QVERIFY(writeText(serial, QByteArray()) && writeText(usb, QByteArray()));
    QList<SerialPortDescription> listed{portDescription(QStringLiteral("ttyS0"), serial, false)};
    if (bridgeListed)
        listed.append(portDescription(QStringLiteral("ttyUSB0"), usb, true));

    VirtualReceiver receiver;
    EnvironmentOverride port(kPortEnvironmentVariable, QByteArray());
    VirtualCli cli(receiver, listed);
    const QString sysfsRoot = sysfs.path();
    cli.context.bridgeUnclaimed = [sysfsRoot](const QList<SerialPortDescription> &ports) {
        return bridgeHasNoSerialPort(sysfsRoot, ports);
    };
    const CliRun run = cli.run({QStringLiteral("ports")});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.describe()));
    QStringList expected = expectedLines;
    if (advice)
        expected << unclaimedBridgeAdvice();
    QCOMPARE(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(run.err, QString());
    QCOMPARE(receiver.serialBackend().openCount(), 0);
}

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
