// End to end, out of process: the built trekora-cli against the built trekora-sim on a
// pseudo-terminal. These run in real time (receiver resets, boot switch, chunk pacing), so each
// case is one run that earns its time.

#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/pocketquery/stepwiseimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <signal.h>
#include <sys/types.h>

namespace {

const QString kSimPath = QStringLiteral(TREKORA_BINARY_DIR "/sim/trekora-sim");
const QString kCliPath = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
const QString kFixture = QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery/pq-25-caches.gpx");

const QString kFirmware = QStringLiteral("SIM-FW 9.8.7");
const QString kDatabase = QStringLiteral("SIM-DB 2031.01");
const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kInterrupted =
    QStringLiteral("Interrupted: the receiver's database is incomplete; load again.");
const QString kUserCancel = QStringLiteral("Flash programming failed.  ... User Cancel");
// The probe's trace when the receiver did not answer its first version query.
const QString kFirstQueryFailed = QStringLiteral("Version query attempt 1 failed");

constexpr int kSimStartTimeoutMs = 10000;
constexpr int kSimStopTimeoutMs = 10000;
// A load spends a few seconds in mandated waits; a sanitizer build is many times slower.
constexpr int kCliTimeoutMs = 300000;

struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

QProcessEnvironment environmentWithPort(const QString &port)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TREKORA_PORT"), port);
    return environment;
}

// Waits for the end of a started process and takes what it printed.
RunResult finishRun(QProcess &process, RunResult result = RunResult())
{
    if (!process.waitForFinished(kCliTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out += QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err += QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

RunResult runProgram(
    const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return finishRun(process);
}

// A running trekora-sim; stopped with SIGTERM, as a user's Ctrl-C would.
class Simulator
{
public:
    bool start(const QStringList &arguments)
    {
        process.start(kSimPath, arguments);
        if (!process.waitForStarted(kSimStartTimeoutMs))
            return false;
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kSimStartTimeoutMs))
                return false;
        }
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !path.isEmpty();
    }

    // True when it stopped by itself after the signal, with exit status 0.
    bool stop()
    {
        process.terminate();
        if (!process.waitForFinished(kSimStopTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    ~Simulator()
    {
        if (process.state() != QProcess::NotRunning)
            stop();
    }

    QString devicePath() const { return path; }
    QString errorOutput() { return QString::fromLocal8Bit(process.readAllStandardError()); }

private:
    QProcess process;
    QString path;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Empty when `trekora-cli info` finds the receiver running its firmware with the versions the
// simulator was given; otherwise what info printed.
QString infoMismatch(const QString &port)
{
    const RunResult info = runProgram(kCliPath, {"info"}, environmentWithPort(port));
    const QStringList expected{kDetected, kFirmware, kDatabase};
    if (info.exitCode == 0 && info.out.split('\n', Qt::SkipEmptyParts) == expected)
        return QString();
    return QStringLiteral("info (exit %1) printed: %2%3")
        .arg(info.exitCode)
        .arg(info.out, info.err);
}

// Empty when `trekora-cli info` finds the receiver in its firmware at the first version query,
// with no restart and no second try; otherwise what info printed and traced.
QString infoMismatchAtFirstQuery(const QString &port)
{
    QProcessEnvironment environment = environmentWithPort(port);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("trekora.loader.debug=true"));
    const RunResult info = runProgram(kCliPath, {"info"}, environment);
    const QStringList expected{kDetected, kFirmware, kDatabase};
    if (info.exitCode == 0 && info.out.split('\n', Qt::SkipEmptyParts) == expected
        && !info.err.contains(kFirstQueryFailed))
        return QString();
    return QStringLiteral("info (exit %1) printed: %2%3")
        .arg(info.exitCode)
        .arg(info.out, info.err);
}

// Runs `trekora-cli load path` and, once the progress shows chunks on the line, sends it the
// signals in order.
RunResult loadWithSignals(const QString &path, const QString &port, const QList<int> &signalNumbers)
{
    QProcess load;
    load.setProcessEnvironment(environmentWithPort(port));
    load.setReadChannel(QProcess::StandardError);
    load.start(kCliPath, {"load", path});
    RunResult result;
    while (!result.err.contains(QStringLiteral("Programming: "))) {
        if (!load.waitForReadyRead(kCliTimeoutMs))
            return finishRun(load, result);
        result.err += QString::fromLocal8Bit(load.readAllStandardError());
    }
    for (const int signalNumber : signalNumbers)
        ::kill(static_cast<pid_t>(load.processId()), signalNumber);
    return finishRun(load, result);
}

// Whether the process holds the device open.
bool holdsOpen(qint64 processId, const QString &device)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(processId);
    const QStringList entries = QDir(descriptors).entryList(QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        return QFile::symLinkTarget(descriptors + QLatin1Char('/') + entry) == device;
    });
}

// Runs trekora-cli with arguments and sends it SIGINT once its probe of a receiver that never
// answers is under way, which it is once the port is open (the probe's time-outs and its
// restart-and-retry last seconds).
RunResult interruptedDuringProbe(const QStringList &arguments, const QString &port)
{
    QProcess command;
    command.setProcessEnvironment(environmentWithPort(port));
    command.start(kCliPath, arguments);
    if (!command.waitForStarted(kCliTimeoutMs))
        return finishRun(command);
    const qint64 processId = command.processId();
    if (!QTest::qWaitFor([&] { return holdsOpen(processId, port); }, kCliTimeoutMs))
        return finishRun(command);
    ::kill(static_cast<pid_t>(processId), SIGINT);
    return finishRun(command);
}

// What Download would say about a file: the import's own message.
QString importMessage(const QString &path)
{
    return importStepwise(path, false).outcome.message;
}

}   // namespace

class CliEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void simulatorRejectsBadOptions_data();
    void simulatorRejectsBadOptions();
    void simulatorHelpExplainsMissingModemLines();

    void infoReadsConfiguredVersionsThroughLink();
    void loadWritesTheImageIntoArea3AndRestartsTheFirmware_data();
    void loadWritesTheImageIntoArea3AndRestartsTheFirmware();
    void loadReportsReceiverFault_data();
    void loadReportsReceiverFault();
    void loadRejectsBadInput_data();
    void loadRejectsBadInput();
    void loadInterrupted_data();
    void loadInterrupted();
    void loadInterruptedTwiceExitsAtOnce();
    void scriptsReadStatusAndJson_data();
    void scriptsReadStatusAndJson();
    void interruptedDuringTheProbe_data();
    void interruptedDuringTheProbe();

private:
    QString fullQuery();

    QTemporaryDir scratch;
    QString smallQueryPath;
    QString fullQueryPath;
};

void CliEndToEndTest::initTestCase()
{
    QVERIFY2(QFileInfo(kSimPath).isExecutable(), qPrintable(kSimPath + " is not built"));
    QVERIFY2(QFileInfo(kCliPath).isExecutable(), qPrintable(kCliPath + " is not built"));
    QVERIFY(scratch.isValid());
    smallQueryPath = scratch.filePath(QStringLiteral("two-caches.gpx"));
    PocketQueryOptions twoCaches;
    twoCaches.caches = 2;
    QVERIFY(writePocketQuery(smallQueryPath, twoCaches));
}

// Enough chunks that a signal lands while they are written. Written on first use, as only the
// interrupted runs need it and each case may run in a process of its own.
QString CliEndToEndTest::fullQuery()
{
    if (fullQueryPath.isEmpty()) {
        const QString path = scratch.filePath(QStringLiteral("full.gpx"));
        PocketQueryOptions options;
        options.caches = 5001;
        if (writePocketQuery(path, options))
            fullQueryPath = path;
    }
    return fullQueryPath;
}

void CliEndToEndTest::simulatorRejectsBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown fault") << QStringList{"--fault", "melt"} << "unknown fault \"melt\"";
    QTest::newRow("opcode too big") << QStringList{"--fault", "nak:256"} << "bad opcode";
    QTest::newRow("occurrence zero") << QStringList{"--fault", "nak:8:0"} << "bad occurrence";
    QTest::newRow("too many fields") << QStringList{"--fault", "nak:8:1:2:3"} << "too many fields";
    QTest::newRow("chip kind not a number")
        << QStringList{"--chip-kind", "x"} << "bad value for --chip-kind";
    QTest::newRow("word out of range")
        << QStringList{"--id-word-a", "0x10000"} << "bad value for --id-word-a";
    QTest::newRow("zero sector set") << QStringList{"--sector-set-size", "0"} << "must not be 0";
    QTest::newRow("stray argument") << QStringList{"extra"} << "unexpected argument";
}

void CliEndToEndTest::simulatorRejectsBadOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const RunResult result = runProgram(kSimPath, arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(complaint), qPrintable(result.err));
    QVERIFY2(result.out.isEmpty(), "no device path may be offered after a refused option");
}

void CliEndToEndTest::simulatorHelpExplainsMissingModemLines()
{
    const RunResult result = runProgram(kSimPath, {"--help"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("no modem lines"));
    QVERIFY(result.out.contains("restarts into its firmware"));
    QVERIFY(result.out.contains("--boot-loader"));
    QVERIFY(result.out.contains("port-vanishes"));
}

void CliEndToEndTest::infoReadsConfiguredVersionsThroughLink()
{
    const QString link = scratch.filePath(QStringLiteral("trekora-link"));
    Simulator simulator;
    QVERIFY(simulator.start(
        {"--link", link, "--firmware", kFirmware, "--database", kDatabase, "--periodic-output"}));
    QCOMPARE(QFileInfo(link).symLinkTarget(), simulator.devicePath());

    // Twice on one simulator: the device must survive the utility closing and reopening it.
    for (int run = 0; run < 2; ++run) {
        const QString mismatch = infoMismatch(link);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    QVERIFY(simulator.stop());
    QVERIFY2(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink(),
             "the link outlived the simulator");
}

void CliEndToEndTest::loadWritesTheImageIntoArea3AndRestartsTheFirmware_data()
{
    QTest::addColumn<QStringList>("simulatorArguments");
    QTest::addColumn<QString>("probeStatus");
    QTest::newRow("receiver in run mode") << QStringList() << kDetected;
    // Without modem lines the boot switch by lines does nothing; a receiver already in its boot
    // loader is how a pseudo-terminal shows the path taken when the versions are unknown.
    QTest::newRow("receiver waiting in its boot loader")
        << QStringList{"--boot-loader"} << "The Trekora Update Kit detected!";
}

void CliEndToEndTest::loadWritesTheImageIntoArea3AndRestartsTheFirmware()
{
    QFETCH(QStringList, simulatorArguments);
    QFETCH(QString, probeStatus);

    const QString imagePath = scratch.filePath(QStringLiteral("expected.bin"));
    const RunResult image = runProgram(kCliPath, {"image", kFixture, "-o", imagePath});
    QVERIFY2(image.exitCode == 0, qPrintable(image.err));
    const QByteArray expected = readFile(imagePath);
    QVERIFY(!expected.isEmpty());

    const QString area3Path = scratch.filePath(QStringLiteral("area3.bin"));
    QFile::remove(area3Path);   // an earlier row's area must not stand in for this one's
    Simulator simulator;
    QVERIFY(simulator.start(
        simulatorArguments
        + QStringList{"--area3-out", area3Path, "--firmware", kFirmware, "--database", kDatabase}));
    const RunResult load =
        runProgram(kCliPath, {"load", kFixture}, environmentWithPort(simulator.devicePath()));
    // The run-mode restart after programming must reach the receiver, or it is lost in its burner.
    const QString afterLoad = infoMismatch(simulator.devicePath());
    QVERIFY(simulator.stop());

    QVERIFY2(load.exitCode == 0, qPrintable(load.out + load.err));
    // The versions read again after the load, as the window does.
    QCOMPARE(load.out.split('\n', Qt::SkipEmptyParts),
             QStringList({probeStatus, QStringLiteral("Flash Programming Done."), kDetected,
                          kFirmware, kDatabase}));
    // Not a terminal here: plain progress lines, the last one at 100 %.
    QVERIFY2(load.err.contains("Programming: 100%"), qPrintable(load.err));

    const QByteArray area3 = readFile(area3Path);
    QVERIFY2(area3.size() >= expected.size(), "area 3 is smaller than the image");
    QCOMPARE(area3.left(expected.size()), expected);
    QVERIFY2(afterLoad.isEmpty(), qPrintable(afterLoad));
}

void CliEndToEndTest::loadReportsReceiverFault_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("failure");
    // False where no receiver is left to ask afterwards.
    QTest::addColumn<bool>("firmwareAnswersAfter");
    // 1 once the flash was reached, 3 when the old database is still there.
    QTest::addColumn<int>("exitCode");
    // A refused request is sent again; refused at every attempt, it ends the run.
    QTest::newRow("program request refused")
        << QStringList{"nak:8:1", "nak:8:2", "nak:8:3"}
        << "Flash programming failed.  ... Device Write Fail" << true << 1;
    // The simulator takes its device away, as an unplugged receiver would.
    QTest::newRow("port vanishes while programming")
        << QStringList{"port-vanishes:8"} << "Flash programming failed.  ... Device Write Fail"
        << false << 1;
    QTest::newRow("flash CRC differs")
        << QStringList{"wrong-crc:30"} << "Flash programming failed.  ... Device Checksum Fail"
        << true << 1;
    // Fails before the burner runs: the receiver is left in its boot stub, not its burner.
    QTest::newRow("boot stub refuses the chip kind request")
        << QStringList{"nak:0x2A:1", "nak:0x2A:2", "nak:0x2A:3"}
        << "Flash programming failed.  ... COM Error" << true << 3;
}

void CliEndToEndTest::loadReportsReceiverFault()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, failure);
    QFETCH(bool, firmwareAnswersAfter);
    QFETCH(int, exitCode);
    QStringList simulatorArguments{"--firmware", kFirmware, "--database", kDatabase};
    for (const QString &fault : faults)
        simulatorArguments << QStringLiteral("--fault") << fault;
    Simulator simulator;
    QVERIFY(simulator.start(simulatorArguments));
    const RunResult load =
        runProgram(kCliPath, {"load", smallQueryPath}, environmentWithPort(simulator.devicePath()));
    // The utility restarts the receiver into its firmware after a failed run as well.
    const QString afterLoad =
        firmwareAnswersAfter ? infoMismatch(simulator.devicePath()) : QString();
    QVERIFY(simulator.stop());

    QVERIFY2(load.exitCode == exitCode, qPrintable(load.out + load.err));
    const QStringList lines = load.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.last(), failure);
    QVERIFY(!load.out.contains("Flash Programming Done."));
    QVERIFY2(afterLoad.isEmpty(), qPrintable(afterLoad));
}

void CliEndToEndTest::loadRejectsBadInput_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << "absent.gpx" << QByteArray();
    QTest::newRow("not XML") << "garbage.gpx" << QByteArray("this is not XML <<<");
    QTest::newRow("GPX 1.1")
        << "gpx11.gpx"
        << QByteArray("<?xml version=\"1.0\"?><gpx version=\"1.1\"><name>x</name></gpx>");
    QTest::newRow("no caches") << "empty.gpx"
                               << QByteArray(
                                      "<?xml version=\"1.0\"?><gpx version=\"1.0\"><name>x</name>"
                                      "<time>2024-01-02T00:00:00Z</time></gpx>");
}

void CliEndToEndTest::loadRejectsBadInput()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    const QString path = scratch.filePath(fileName);
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    QString expected = importMessage(path);
    if (expected.isEmpty())
        expected = imageFailedText();
    // One line after the program's name: the window's line break after a colon is a blank.
    expected = QStringLiteral("trekora-cli: ")
               + expected.replace(QStringLiteral(":\n"), QStringLiteral(": "));

    // No receiver behind the port: bad input must be reported as such, not as a device failure.
    const QString noPort = scratch.filePath(QStringLiteral("no-such-port"));
    const RunResult load = runProgram(kCliPath, {"load", path}, environmentWithPort(noPort));
    QCOMPARE(load.exitCode, 2);
    QCOMPARE(load.err, expected + '\n');
    // The file is read first: a bad one ends the run before the receiver is looked for.
    QCOMPARE(load.out, QString());
}

void CliEndToEndTest::loadInterrupted_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// The first signal ends the run as a failed run ends: the receiver is restarted into its
// firmware and the port released, so the next info finds it at once.
void CliEndToEndTest::loadInterrupted()
{
    QFETCH(int, signalNumber);
    const QString query = fullQuery();
    QVERIFY(!query.isEmpty());
    Simulator simulator;
    QVERIFY(simulator.start({"--firmware", kFirmware, "--database", kDatabase}));
    const RunResult load = loadWithSignals(query, simulator.devicePath(), {signalNumber});
    const QString afterLoad = infoMismatchAtFirstQuery(simulator.devicePath());
    QVERIFY(simulator.stop());

    QVERIFY2(load.exitCode == 130, qPrintable(load.out + load.err));
    QCOMPARE(load.out.split('\n', Qt::SkipEmptyParts), QStringList({kDetected, kUserCancel}));
    QVERIFY2(load.err.endsWith(kInterrupted + '\n'), qPrintable(load.err));
    QVERIFY2(!load.err.contains(QStringLiteral("Programming: 100%")), qPrintable(load.err));
    QVERIFY2(afterLoad.isEmpty(), qPrintable(afterLoad));
}

// A second signal does not wait for the end of the run.
void CliEndToEndTest::loadInterruptedTwiceExitsAtOnce()
{
    const QString query = fullQuery();
    QVERIFY(!query.isEmpty());
    Simulator simulator;
    QVERIFY(simulator.start({"--firmware", kFirmware, "--database", kDatabase}));
    // Two different signals, so that the second is not merged into the first while pending.
    const RunResult load = loadWithSignals(query, simulator.devicePath(), {SIGINT, SIGTERM});
    QVERIFY(simulator.stop());

    QVERIFY2(load.exitCode == 130, qPrintable(load.out + load.err));
    QCOMPARE(load.out.split('\n', Qt::SkipEmptyParts), QStringList({kDetected}));
    QVERIFY2(load.err.endsWith(kInterrupted + '\n'), qPrintable(load.err));
}

void CliEndToEndTest::scriptsReadStatusAndJson_data()
{
    QTest::addColumn<QStringList>(
        "arguments");   // SIM stands for the simulator's device, QUERY for a Pocket Query
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>(
        "err");   // the whole error stream, with NOPORT for the missing port; empty: not checked

    // TREKORA_PORT names a missing port in every row: only --port reaches the simulator.
    QTest::newRow("info, --port over TREKORA_PORT")
        << QStringList{"--port", "SIM", "info", "--json"} << 0 << "versions-read" << QString();
    QTest::newRow("info, no receiver") << QStringList{"info", "--json"} << 3 << "no-receiver"
                                       << "trekora-cli: TREKORA_PORT=NOPORT does not exist\n";
    QTest::newRow("ports") << QStringList{"--port", "SIM", "ports", "--json"} << 0
                           << "receiver-found" << QString();
    QTest::newRow("ports, no receiver") << QStringList{"ports", "--json"} << 3 << "no-receiver"
                                        << "trekora-cli: TREKORA_PORT=NOPORT does not exist\n";
    QTest::newRow("image") << QStringList{"image", "QUERY", "-o", "IMAGE", "--json"} << 0
                           << "written" << QString();
    QTest::newRow("load") << QStringList{"--port", "SIM", "load", "QUERY", "--json"} << 0
                          << "loaded" << QString();
    QTest::newRow("load, no receiver")
        << QStringList{"load", "QUERY", "--json"} << 3 << "no-receiver"
        << "trekora-cli: TREKORA_PORT=NOPORT does not exist\n";
    QTest::newRow("load, bad file") << QStringList{"--port", "SIM", "load", "NOPORT", "--json"} << 2
                                    << "bad-input" << QString();
}

// What a script sees of the program: its exit status, one JSON object of the first format on
// the output, and the messages on the error stream.
void CliEndToEndTest::scriptsReadStatusAndJson()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, err);

    const QString noPort = scratch.filePath(QStringLiteral("no-such-port"));
    Simulator simulator;
    QVERIFY(simulator.start({"--firmware", kFirmware, "--database", kDatabase}));
    arguments.replaceInStrings(QStringLiteral("SIM"), simulator.devicePath());
    arguments.replaceInStrings(QStringLiteral("QUERY"), smallQueryPath);
    arguments.replaceInStrings(QStringLiteral("IMAGE"),
                               scratch.filePath(QStringLiteral("script.bin")));
    arguments.replaceInStrings(QStringLiteral("NOPORT"), noPort);
    const RunResult run = runProgram(kCliPath, arguments, environmentWithPort(noPort));
    QVERIFY(simulator.stop());

    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(object.value("format").toInt(), 1);
    QCOMPARE(object.value("outcome").toString(), outcome);
    if (!err.isEmpty())
        QCOMPARE(run.err, QString(err).replace(QStringLiteral("NOPORT"), noPort));
    for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QStringLiteral("Programming: ")))
            QVERIFY2(line.startsWith(QStringLiteral("trekora-cli: ")), qPrintable(run.err));
    }
}

void CliEndToEndTest::interruptedDuringTheProbe_data()
{
    QTest::addColumn<QStringList>("arguments");   // QUERY stands for a Pocket Query of many chunks
    QTest::newRow("info") << QStringList{"info"};
    QTest::newRow("load") << QStringList{"load", "QUERY"};
}

// Ctrl-C while a silent receiver is probed: the probe stops, the command says so and exits
// 130, and nothing was written.
void CliEndToEndTest::interruptedDuringTheProbe()
{
    QFETCH(QStringList, arguments);
    if (arguments.contains(QStringLiteral("QUERY"))) {
        const QString query = fullQuery();
        QVERIFY(!query.isEmpty());
        arguments.replaceInStrings(QStringLiteral("QUERY"), query);
    }
    Simulator simulator;
    QVERIFY(simulator.start({"--silent"}));
    const RunResult interrupted = interruptedDuringProbe(arguments, simulator.devicePath());
    QVERIFY(simulator.stop());

    QVERIFY2(interrupted.exitCode == 130, qPrintable(interrupted.out + interrupted.err));
    QCOMPARE(interrupted.out, QString());
    QVERIFY2(
        interrupted.err.endsWith(QStringLiteral("Interrupted: the old database is still there.\n")),
        qPrintable(interrupted.err));
}

QTEST_GUILESS_MAIN(CliEndToEndTest)
#include "tst_cli_endtoend.moc"
