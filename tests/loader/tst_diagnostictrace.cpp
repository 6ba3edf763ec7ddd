// The diagnostic trace of a load: what it holds, what it leaves out, and a replay of it that
// loads again to the same result; where a failed run stopped.

#include "loadertestsupport.h"

#include "flashengine/engineprotocol.h"
#include "flashengine/programimages.h"
#include "loader/loaddetail.h"
#include "loader/receiverworker.h"
#include "sim/replayserialbackend.h"
#include "sim/simserialbackend.h"
#include "sim/tracereplay.h"
#include "sim/virtualreceiver.h"
#include "tests/support/virtualreceiverport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs a ReceiverWorker through a probe, a load and a second probe against a simulated receiver,
// then parses the JSON lines that diagnosticTrace returns and checks them against what the
// receiver got and what the worker reported. The same trace also feeds a TraceReplay, whose
// backend stands in for the receiver in a second run, so that recording and replay test each
// other. Two tests make the simulated receiver refuse a program request, to see how the refusal
// shows in the result and in the trace. Each test builds its own receiver and worker; what they
// share is the environment that init sets and cleanup clears.
const QString kDone = QStringLiteral("Flash Programming Done.");

// What the worker's signals delivered during one run, in order of arrival. One slot fills results
// and texts together, so equal indexes belong to the same load; in reports the probe before the
// load comes first and the one after it second.
struct Run
{
    QList<ReceiverReport> reports;
    QList<LoadResult> results;
    QStringList texts;
};

// A probe, a load and the probe after it, as the window and trekora-cli load do them.
Run probeLoadProbe(ReceiverWorker &worker, const QByteArray &image)
{
    Run run;
    // With direct connections the lambdas run inside the emit, so the lists fill without an event
    // loop. Use a worker for one call of this function: the connections stay in place after the
    // return, while run is local to this call.
    QObject::connect(
        &worker, &ReceiverWorker::probed, &worker,
        [&run](const ReceiverReport &r) { run.reports.append(r); }, Qt::DirectConnection);
    QObject::connect(
        &worker, &ReceiverWorker::programmed, &worker,
        [&run](const LoadResult &result, const QString &text) {
            run.results.append(result);
            run.texts.append(text);
        },
        Qt::DirectConnection);
    worker.probe();
    worker.program(image);
    worker.probe();
    return run;
}

// The trace holds one JSON object per line. The empty piece that split leaves after a final
// newline is skipped; a line that does not parse becomes an empty object, whose missing ev then
// reads as an empty string.
QList<QJsonObject> eventsOf(const QByteArray &trace)
{
    QList<QJsonObject> events;
    for (const QByteArray &line : trace.split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

// Searches from the end, so the latest event of the kind wins. Without a match the result is an
// empty object, whose values read as empty texts or zeros, and the caller's comparison with a real
// value fails.
QJsonObject lastEvent(const QList<QJsonObject> &events, const QString &kind)
{
    for (auto event = events.crbegin(); event != events.crend(); ++event) {
        if (event->value(QStringLiteral("ev")).toString() == kind)
            return *event;
    }
    return {};
}

// QByteArray::toHex writes lower-case digits, so the digest in the trace has to be lower case as
// well to compare equal.
QString sha256Of(const ProgramImage &image)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(image.toByteArray(), QCryptographicHash::Sha256).toHex());
}
}   // namespace

// Qt Test calls init before and cleanup after each test slot, so no test sees data left by
// another.
class DiagnosticTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void traceHoldsTheExchangesButNotTheChipPrograms();
    void replayOfARecordedLoadLoadsAgainToTheSameResult();
    void replayTellsWhereARunDepartsFromTheRecording();
    void failedChunkSaysWhere();
    void eachRequestIsNamed();
    void requestSentAgainIsNamed();

private:
    std::unique_ptr<QTemporaryDir> dataHome;   // keeps the machine's own chip programs out
};

void DiagnosticTraceTest::init()
{
    dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome->path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataHome->filePath(QStringLiteral("system"))));
}

// Qt Test runs this after a failed test too. The variables go first and the directory after them,
// so they do not name a folder that has already been removed.
void DiagnosticTraceTest::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    dataHome.reset();
}

void DiagnosticTraceTest::traceHoldsTheExchangesButNotTheChipPrograms()
{
    VirtualReceiver receiver;
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    const Run run = probeLoadProbe(worker, patternBytes(5000));
    QCOMPARE(run.texts, QStringList{kDone});

    // The pair given here is expected back as a key of the header, which is the first line of the
    // trace.
    const QByteArray trace =
        worker.diagnosticTrace({{QStringLiteral("program"), QStringLiteral("test")}});
    const QList<QJsonObject> events = eventsOf(trace);
    const QJsonObject header = events.first();
    QCOMPARE(header.value(QStringLiteral("ev")).toString(), QStringLiteral("trace"));
    QCOMPARE(header.value(QStringLiteral("program")).toString(), QStringLiteral("test"));
    // The header identifies the boot stub by size, digest and source, so the trace can tell which
    // program was sent without carrying its bytes.
    const QJsonObject stub = header.value(QStringLiteral("programs"))
                                 .toObject()
                                 .value(QStringLiteral("bootStub"))
                                 .toObject();
    QCOMPARE(stub.value(QStringLiteral("size")).toInt(), 1200);
    QCOMPARE(stub.value(QStringLiteral("sha256")).toString(), sha256Of(bootStubImage()));
    QCOMPARE(stub.value(QStringLiteral("source")).toString(), QStringLiteral("stand-in"));

    // Every byte the host wrote is there, except the programs' own.
    QByteArray written;
    // Adds up the lengths of the stretches taken out of the tx events, while written gathers the
    // bytes left in them. Fewer cut than the two programs hold would mean that program bytes
    // stayed in the trace.
    int programBytesCut = 0;
    QStringList kinds;
    for (const QJsonObject &event : events) {
        const QString kind = event.value(QStringLiteral("ev")).toString();
        if (!kinds.contains(kind))
            kinds.append(kind);
        if (kind != QLatin1String("tx"))
            continue;
        QVERIFY(event.contains(QStringLiteral("t")));
        written += QByteArray::fromHex(event.value(QStringLiteral("hex")).toString().toLatin1());
        for (const QJsonValue &span : event.value(QStringLiteral("programs")).toArray())
            programBytesCut += span.toObject().value(QStringLiteral("length")).toInt();
    }
    // A stretch may take in a byte after it that happens to equal the program's next one.
    QVERIFY2(programBytesCut >= int(kBootStubSize + kBurnerSize)
                 && programBytesCut <= int(kBootStubSize + kBurnerSize) + 16,
             qPrintable(QString::number(programBytesCut)));
    // What was kept and what was cut must together give the length of everything the receiver got
    // from the host. A write missing from the trace, or a stretch with a wrong length, breaks the
    // sum.
    QCOMPARE(written.size() + programBytesCut, receiver.hostBytes().size());
    const QByteArray burner = burnerImage().toByteArray();
    // The trace stores bytes as hex text, so each sample is searched for in hex. The samples are
    // 32 bytes at every 1280th offset, and the offset is printed when one is found.
    for (int offset = 0; offset < burner.size(); offset += 1280)
        QVERIFY2(!trace.contains(burner.mid(offset, 32).toHex()),
                 qPrintable(QString::number(offset)));
    QVERIFY(!trace.contains(bootStubImage().toByteArray().mid(100, 32).toHex()));
    // written joins the bytes of all tx events, so this also finds stub bytes that are split
    // between two events, which a search of the trace's text would miss.
    QVERIFY(!written.contains(bootStubImage().toByteArray().mid(500, 16)));

    // Tests for presence alone: the order and the number of these events are left free.
    for (const char *kind : {"section", "open", "tx", "rx", "rate", "line", "wait", "close",
                             "restart", "probe-result", "load-result"})
        QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
    const QJsonObject ended = lastEvent(events, QStringLiteral("load-result"));
    QCOMPARE(ended.value(QStringLiteral("shown")).toString(), kDone);
    QCOMPARE(ended.value(QStringLiteral("error")).toString(), QStringLiteral("none"));
}

// Records a load, then runs the same probe, load and probe against the recording. The replay must
// see the same requests in full, and the worker must come to the same texts, error and receiver
// reports.
void DiagnosticTraceTest::replayOfARecordedLoadLoadsAgainToTheSameResult()
{
    const QByteArray image = patternBytes(7000);
    QByteArray trace;
    Run recorded;
    QByteArray recordedHostBytes;
    {
        // This block ends the recording receiver and its worker before the replay begins, so the
        // second run has nothing but the trace to draw on.
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        recorded = probeLoadProbe(worker, image);
        trace = worker.diagnosticTrace({});
        recordedHostBytes = receiver.hostBytes();
    }
    QCOMPARE(recorded.texts, QStringList{kDone});

    TraceReplay replay;
    QString error;
    QVERIFY2(replay.load(trace, &error), qPrintable(error));
    QStringList log;
    replay.setLog([&log](const QString &line) { log.append(line); });
    // The replay, the backend and the clock are declared before the worker that uses them, so they
    // are destroyed after it.
    ReplaySerialBackend backend(replay);
    WaitCounter clock;
    ReceiverWorker worker(backend, clock.function(),
                          portNamed(QByteArrayLiteral("trekora-replay")));
    const Run replayed = probeLoadProbe(worker, image);

    // Checked ahead of the counts, so that a failure prints the replay's own account of what
    // differed.
    QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(replay.departures(), 0);
    // No departures would also be true of a run that stopped after a few matching requests; equal
    // counts show that the whole recording was used.
    QCOMPARE(replay.requestsAnswered(), replay.requestsRecorded());
    // Keeps the two checks above from passing on nothing: a trace from which no request was read
    // would give 0 departures and 0 of 0 answered.
    QVERIFY2(replay.requestsRecorded() > 50,
             qPrintable(QString::number(replay.requestsRecorded())));
    QCOMPARE(replayed.texts, recorded.texts);
    // The sizes are checked before first() and at(), which need an element to be there.
    QCOMPARE(replayed.results.size(), 1);
    QCOMPARE(replayed.results.first().error, recorded.results.first().error);
    QCOMPARE(replayed.reports.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(replayed.reports.at(i).status, recorded.reports.at(i).status);
        QCOMPARE(replayed.reports.at(i).firmware, recorded.reports.at(i).firmware);
        QCOMPARE(replayed.reports.at(i).database, recorded.reports.at(i).database);
    }
    // The replayed run's own trace holds the same requests.
    const QByteArray again = worker.diagnosticTrace({});
    TraceReplay second;
    QVERIFY(second.load(again, &error));
    QCOMPARE(second.requestsRecorded(), replay.requestsRecorded());
}

void DiagnosticTraceTest::replayTellsWhereARunDepartsFromTheRecording()
{
    const QByteArray image = patternBytes(3000);
    QByteArray trace;
    {
        VirtualReceiver receiver;
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                              virtualReceiverPort());
        probeLoadProbe(worker, image);
        trace = worker.diagnosticTrace({});
    }
    TraceReplay replay;
    QString error;
    QVERIFY(replay.load(trace, &error));
    QStringList log;
    replay.setLog([&log](const QString &line) { log.append(line); });
    ReplaySerialBackend backend(replay);
    WaitCounter clock;
    ReceiverWorker worker(backend, clock.function(),
                          portNamed(QByteArrayLiteral("trekora-replay")));
    // Another image: its first program request is not the one recorded.
    QByteArray changed = image;
    // The XOR changes the byte whatever its value was, and the length stays 3000. Byte 10 lies in
    // the first chunk, so the first program request already differs.
    changed[10] = char(changed.at(10) ^ 0x55);
    const Run replayed = probeLoadProbe(worker, changed);

    QVERIFY(replay.departures() > 0);
    QVERIFY(!log.isEmpty());
    // The first line alone is checked, since what follows depends on how the run goes on after the
    // first difference.
    QVERIFY2(log.first().startsWith(QStringLiteral("request "))
                 && log.first().contains(QStringLiteral("differs")),
             qPrintable(log.first()));
    QCOMPARE(replayed.results.size(), 1);
    // The mismatch has to reach the worker as a failed write, reported once, and not be passed
    // over by the replay.
    QCOMPARE(replayed.results.first().error, LoadError::DeviceWriteFail);
}

void DiagnosticTraceTest::failedChunkSaysWhere()
{
    // The third program request is refused with status 7: chunk 3, at byte 2048.
    VirtualReceiver receiver(withFault(ReceiverFault::NonZeroStatus, EngineOpcode::Program, 3));
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    const Run run = probeLoadProbe(worker, patternBytes(5000));
    QCOMPARE(run.results.size(), 1);
    const LoadResult result = run.results.first();
    // The panel's text is what it always was; the detail goes beside it.
    QCOMPARE(run.texts.first(), QStringLiteral("Flash programming failed.  ... Device Write Fail"));
    QCOMPARE(result.step, LoadStep::WriteChunk);
    // chunk counts from 0 and the detail text from 1, so the third request is chunk 2 here and
    // "chunk 3" in the text. With chunks of 1024 bytes its offset is 2 * 1024 = 2048.
    QCOMPARE(result.chunk, 2);
    QCOMPARE(result.offset, qint64(2048));
    QCOMPARE(result.burnerStatus, qint64(7));
    QCOMPARE(
        loadResultDetail(result),
        QStringLiteral(
            "Stopped while writing chunk 3 (byte 2048); the burner refused the write: status 7 "
            "(the cells are not erased); the receiver's database is incomplete; load again."));

    const QJsonObject json = loadResultJson(result);
    QCOMPARE(json.value(QStringLiteral("step")).toString(), QStringLiteral("write-chunk"));
    QCOMPARE(json.value(QStringLiteral("error")).toString(), QStringLiteral("device-write-fail"));
    QCOMPARE(json.value(QStringLiteral("chunk")).toInt(), 2);
    QCOMPARE(json.value(QStringLiteral("offset")).toInt(), 2048);
    QCOMPARE(json.value(QStringLiteral("burnerStatus")).toInt(), 7);
    QCOMPARE(json.value(QStringLiteral("burnerRequest")).toString(), QStringLiteral("program"));
    // isNull() is false for a missing key, which reads as undefined, so reason has to be present
    // and hold a JSON null.
    QVERIFY(json.value(QStringLiteral("reason")).isNull());
    QCOMPARE(json.value(QStringLiteral("database")).toString(), QStringLiteral("incomplete"));
    // The default of true makes a missing key fail here instead of passing as false.
    QCOMPARE(json.value(QStringLiteral("receiverSilent")).toBool(true), false);

    const QJsonObject ended =
        lastEvent(eventsOf(worker.diagnosticTrace({})), QStringLiteral("load-result"));
    QCOMPARE(ended.value(QStringLiteral("chunk")).toInt(), 2);
    QCOMPARE(ended.value(QStringLiteral("shown")).toString(), run.texts.first());
    QCOMPARE(ended.value(QStringLiteral("detail")).toString(), loadResultDetail(result));
}

// Every request of the boot and flash protocol carries its name in the trace, and only those.
void DiagnosticTraceTest::eachRequestIsNamed()
{
    VirtualReceiver receiver;
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    const Run run = probeLoadProbe(worker, patternBytes(5000));
    QCOMPARE(run.texts, QStringList{kDone});

    QMap<QString, int> named;
    for (const QJsonObject &event : eventsOf(worker.diagnosticTrace({}))) {
        if (event.value(QStringLiteral("ev")).toString() != QLatin1String("tx"))
            continue;
        const QByteArray written =
            QByteArray::fromHex(event.value(QStringLiteral("hex")).toString().toLatin1());
        const QString what = event.value(QStringLiteral("what")).toString();
        // A missing name reads as an empty string and comes here too. A request that lost its name
        // is then caught, since it is longer than one byte and does not begin with A0 A2.
        if (what.isEmpty()) {
            // The host's answers to replies, and the run-mode frames of the version query.
            QVERIFY2(written.size() == 1 || written.startsWith("\xA0\xA2"),
                     qPrintable(QString::fromLatin1(written.toHex())));
            continue;
        }
        // The name is that of the opcode behind the packet's two length bytes.
        QVERIFY2(written.size() > 2, qPrintable(what));
        QCOMPARE(what, engineRequestName(quint8(written.at(2))));
        ++named[what];
    }
    // A load of 5000 bytes over one sector set of an area that holds an older database.
    const QMap<QString, int> expected{
        {"boot-packet", 1},      {"kind-request", 1},      {"variant-request", 1},
        {"identification-a", 1}, {"identification-b", 1},  {"clock-configuration", 1},
        {"rate-change", 1},      {"burner-piece", 15},     {"burner-start", 1},
        {"open-area", 1},        {"open-confirmation", 1}, {"check-blank", 1},
        {"sector-set-info", 2},  {"erase-sector-set", 1},  {"program", 5},
        {"compute-crc", 1},      {"close-area", 1},        {"end-session", 1},
    };
    // Comparing whole maps catches an unexpected name as well as a wrong count. The five program
    // requests follow from the size: four chunks of 1024 bytes make 4096, and the fifth carries
    // the remaining 904.
    QCOMPARE(named, expected);
}

// The load must still end well, and the trace must hold exactly one retry event, whose detail
// gives both the request and the cause.
void DiagnosticTraceTest::requestSentAgainIsNamed()
{
    // The second program request is refused once, and goes again.
    VirtualReceiver receiver(withFaultTimes(ReceiverFault::Nak, EngineOpcode::Program, 1, 2));
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    const Run run = probeLoadProbe(worker, patternBytes(5000));
    QCOMPARE(run.texts, QStringList{kDone});
    QStringList retries;
    for (const QJsonObject &event : eventsOf(worker.diagnosticTrace({}))) {
        if (event.value(QStringLiteral("ev")).toString() == QLatin1String("retry"))
            retries.append(event.value(QStringLiteral("detail")).toString());
    }
    QCOMPARE(retries, QStringList{QStringLiteral("program after a NAK")});
}

// Supplies main without a GUI application. The moc file is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DiagnosticTraceTest)
#include "tst_diagnostictrace.moc"
