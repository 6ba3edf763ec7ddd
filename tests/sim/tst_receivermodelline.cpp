// The receiver's line: restarts on the DTR/RTS edges, garbling at a wrong rate, and the
// run-mode SiRF exchanges with their faults.
#include "sim/receivermodel.h"
#include "simtestsupport.h"

#include <QtTest>

using namespace simtest;
using Mode = ReceiverModel::Mode;

namespace {
// These constants hold bare payloads; query() adds the frame around them. The first byte names the
// request and is also the value that fault injections and requestCount() go by.
const QByteArray kSwitchOff = bytes({0xA6, 0x02, 0, 0, 0, 0, 0, 0});
const QByteArray kSoftwareVersion = bytes({0xB5, 0x00});
const QByteArray kDatabaseVersion = bytes({0xB6, 0x00});
const QByteArray kFlashUpdate = bytes({0x94});

// A model at 57600 whose host side is set to the run-mode rate.
void listenAtRunRate(ReceiverModel &model)
{
    // Only the host side changes here. The model keeps its own rate, so the two match only while
    // it is in run mode; a restart into the boot loader breaks the match until the host rate is
    // changed.
    model.hostSetBaudRate(kRunRate);
}

// Frames the payload, writes it and drains the output at once. No simulated time passes, so a
// reply must be ready when hostWrite() returns. Output left over from earlier would come back in
// front of the reply, so tests with periodic output drain it first.
QByteArray query(ReceiverModel &model, const QByteArray &payload)
{
    model.hostWrite(sirfFrame(payload));
    return model.takeOutput();
}

// The payload of one whole, correct frame, or an empty array.
QByteArray framePayload(const QByteArray &frame)
{
    // Eight bytes is the smallest frame: two each for start, length, checksum and end. The size
    // test comes first because it also makes the reads at index 2 and 3 below valid. A frame with
    // an empty payload gives the same result as a broken one.
    if (frame.size() < 8 || !frame.startsWith(bytes({0xA0, 0xA2}))
        || !frame.endsWith(bytes({0xB0, 0xB3})))
        return QByteArray();
    // The length is big-endian. The quint8 casts stop bytes from 0x80 up from being sign-extended
    // where char is signed; 0x00 0x06 gives 6, which belongs to a 14-byte frame.
    const int length = (quint8(frame.at(2)) << 8) | quint8(frame.at(3));
    // Two frames back to back also start and end correctly, but their total size does not fit the
    // first length. Callers rely on this to prove that exactly one frame arrived.
    if (frame.size() != length + 8)
        return QByteArray();
    const QByteArray payload = frame.mid(4, length);
    // Framing the payload again recomputes the checksum, so comparing whole frames rejects a wrong
    // one without separate checksum code here.
    return sirfFrame(payload) == frame ? payload : QByteArray();
}
}   // namespace

// Each test builds its own ReceiverModel, so no state passes from one to the next. Time is
// simulated: it moves only through advanceTime(), which lets the tests check exact millisecond
// limits without waiting.
class TestReceiverModelLine : public QObject
{
    Q_OBJECT

private slots:
    void restartsOnRisingRts_data();
    void restartsOnRisingRts();
    void isDeafWhileRestarting();
    void garblesBytesAtWrongRate();
    void garblesOutputAtWrongRate();
    void skipsLineNoiseBeforeFrame();
    void answersVersionRequests();
    void versionTextsFollowConfiguration();
    void switchOffAnswersOneFrameAndStopsPeriodicOutput();
    void restartTurnsPeriodicOutputBackOn();
    void flashUpdateSwitchesToBootLoader();
    void silentReceiverNeverAnswers();
    void answersOnlyAfterRunModeRestart();
    void queryFaultsSpoilReply_data();
    void queryFaultsSpoilReply();
    void queryFaultHitsChosenOccurrenceOnly();
    void queryNoReplyOnFlashUpdateKeepsRunMode();
    void recordsHostBytesAndLineRequests();
    void lineEchoHandsBytesBack_data();
    void lineEchoHandsBytesBack();
    void navigationFrameBeforeEachVersionReply_data();
    void navigationFrameBeforeEachVersionReply();
};

void TestReceiverModelLine::restartsOnRisingRts_data()
{
    QTest::addColumn<bool>("startInBootLoader");
    // Line requests in order, each dtr * 2 + rts.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<qint32>("rate");

    // The start mode differs from the expected one, so the result proves that a restart took
    // place. Request 1 raises RTS while DTR is low, which selects the firmware.
    QTest::newRow("dtr low, rts rises: firmware")
        << true << QList<int>{0, 1} << Mode::RunMode << 57600;
    QTest::newRow("dtr high, then rts rises: boot loader")
        << false << QList<int>{0, 2, 3} << Mode::BootLoader << 38400;
    // DTR counts with the level it gets in the same request that raises RTS, so it need not be
    // high beforehand.
    QTest::newRow("both rise together: boot loader")
        << false << QList<int>{3} << Mode::BootLoader << 38400;
    QTest::newRow("dtr alone: no restart")
        << false << QList<int>{2, 0, 2} << Mode::RunMode << 57600;
    // Request 1 restarts into the firmware. Request 3 changes DTR alone, since RTS is already
    // high, and request 2 is a falling edge; neither may select the boot loader.
    QTest::newRow("rts falls with dtr high: no restart")
        << false << QList<int>{1, 3, 2} << Mode::RunMode << 57600;
    QTest::newRow("dtr raised after rts: firmware stays")
        << true << QList<int>{1, 3} << Mode::RunMode << 57600;
    QTest::newRow("run-mode sequence from boot loader")
        << true << QList<int>{2, 0, 1} << Mode::RunMode << 57600;
    // RTS rises twice: at 1 with DTR low, then at 3 with DTR high. The 0 between them drops RTS,
    // without which there would be no second edge, and the last restart decides the mode.
    QTest::newRow("boot sequence after run-mode sequence")
        << false << QList<int>{0, 1, 0, 2, 3} << Mode::BootLoader << 38400;
}

void TestReceiverModelLine::restartsOnRisingRts()
{
    QFETCH(bool, startInBootLoader);
    QFETCH(QList<int>, lines);
    QFETCH(Mode, mode);
    QFETCH(qint32, rate);

    ReceiverConfig config;
    config.startInBootLoader = startInBootLoader;
    ReceiverModel model(config);
    for (int request : lines) {
        // Bit 1 is DTR and bit 0 is RTS, so 2 becomes (true, false) and 3 becomes (true, true).
        model.hostSetLines(request & 2, request & 1);
        // Settling after each request lets a restart finish before the next line change, and the
        // isReady() check at the end depends on it too.
        model.advanceTime(kSettleMs);
    }
    QCOMPARE(model.mode(), mode);
    QCOMPARE(model.receiverBaudRate(), rate);
    QVERIFY(model.isReady());
}

void TestReceiverModelLine::isDeafWhileRestarting()
{
    ReceiverModel model;
    listenAtRunRate(model);
    model.hostSetLines(false, true);
    QVERIFY(!model.isReady());
    // A request sent during the restart is lost, not queued. Had it been kept, the later query
    // would return two frames and framePayload() would reject them.
    QVERIFY(query(model, kSoftwareVersion).isEmpty());
    model.advanceTime(ReceiverModel::kRestartMs);
    QVERIFY(model.isReady());
    QCOMPARE(framePayload(query(model, kSoftwareVersion)).left(1), bytes({0xB5}));
}

void TestReceiverModelLine::garblesBytesAtWrongRate()
{
    ReceiverModel model;
    // The model is in run mode, so at the boot rate the request reaches it garbled and draws no
    // answer.
    model.hostSetBaudRate(kBootRate);
    QVERIFY(query(model, kSoftwareVersion).isEmpty());
    // The boot loader does not take the boot packet at the run-mode rate either.
    restartIntoBootLoader(model);
    model.hostSetBaudRate(kRunRate);
    QVERIFY(exchange(model, bootPacketBody()).raw.isEmpty());
    // The mode is checked as well as the silence, because a packet that had been accepted could
    // have moved the model on.
    QCOMPARE(model.mode(), Mode::BootLoader);
}

void TestReceiverModelLine::garblesOutputAtWrongRate()
{
    ReceiverConfig config;
    config.periodicOutput = true;
    ReceiverModel model(config);
    model.hostSetBaudRate(kBootRate);
    model.advanceTime(ReceiverModel::kPeriodicOutputIntervalMs);
    const QByteArray received = model.takeOutput();
    QVERIFY(!received.isEmpty());
    // At a wrong rate the host still receives bytes, but each one is replaced by the same garbled
    // value.
    QCOMPARE(received, QByteArray(received.size(), ReceiverModel::kGarbledByte));

    // The mismatch spoils only what is sent while it lasts. Once the rates agree, the next
    // periodic frame is whole again, with no restart needed.
    model.hostSetBaudRate(kRunRate);
    model.advanceTime(ReceiverModel::kPeriodicOutputIntervalMs);
    QVERIFY(!framePayload(model.takeOutput()).isEmpty());
}

void TestReceiverModelLine::skipsLineNoiseBeforeFrame()
{
    ReceiverModel model;
    listenAtRunRate(model);
    // The noise holds a false start (0xA0 0x00) and then a real start with length 0x7FFF, or
    // 32767. A parser that believed this length would wait for that many bytes and swallow the
    // request that follows.
    model.hostWrite(bytes({0xA0, 0x00, 0xA0, 0xA2, 0x7F, 0xFF, 0x13}));
    QCOMPARE(framePayload(query(model, kSoftwareVersion)).left(1), bytes({0xB5}));
}

void TestReceiverModelLine::answersVersionRequests()
{
    ReceiverModel model;
    listenAtRunRate(model);
    // The explicit size keeps the closing zero byte, which is part of the payload; without it the
    // array would end at the text. Here that is 1 id byte, 12 characters and 1 zero, 14 in all.
    QCOMPARE(framePayload(query(model, kSoftwareVersion)), QByteArray("\xB5TRK-FW 3.2.1\0", 14));
    QCOMPARE(framePayload(query(model, kDatabaseVersion)), QByteArray("\xB6TRK-DB 2026.12\0", 16));
}

void TestReceiverModelLine::versionTextsFollowConfiguration()
{
    ReceiverModel model;
    listenAtRunRate(model);
    // The text is changed after construction, so the model must read its configuration when it
    // replies instead of keeping a prepared answer.
    model.config().firmwareVersion = "1.02";
    const QByteArray reply = query(model, kSoftwareVersion);
    // The length 6 covers the id, four characters and the zero byte. The checksum is the sum of
    // these: 0xB5 + 0x31 + 0x2E + 0x30 + 0x32 + 0x00 = 0x0176.
    QCOMPARE(reply, bytes({0xA0, 0xA2, 0x00, 0x06, 0xB5, '1', '.', '0', '2', 0x00, 0x01, 0x76, 0xB0,
                           0xB3}));
}

void TestReceiverModelLine::switchOffAnswersOneFrameAndStopsPeriodicOutput()
{
    ReceiverConfig config;
    config.periodicOutput = true;
    ReceiverModel model(config);
    listenAtRunRate(model);
    model.advanceTime(3 * ReceiverModel::kPeriodicOutputIntervalMs);
    const QByteArray periodic = model.takeOutput();
    // Cutting the output in thirds and framing the first again proves that it is one whole frame.
    // If it were not, framePayload() would give an empty payload and the comparison below would
    // fail.
    const QByteArray oneFrame = sirfFrame(framePayload(periodic.left(periodic.size() / 3)));
    QCOMPARE(periodic, oneFrame + oneFrame + oneFrame);

    QVERIFY(!framePayload(query(model, kSwitchOff)).isEmpty());
    // A value of -1 means that nothing is scheduled, so the periodic timer is really gone and not
    // merely muted.
    QCOMPARE(model.millisecondsToNextEvent(), qint64(-1));
    model.advanceTime(10 * ReceiverModel::kPeriodicOutputIntervalMs);
    QVERIFY(model.takeOutput().isEmpty());
}

void TestReceiverModelLine::restartTurnsPeriodicOutputBackOn()
{
    ReceiverConfig config;
    config.periodicOutput = true;
    ReceiverModel model(config);
    listenAtRunRate(model);
    // The reply is not checked, but query() also drains it; otherwise it would sit in front of the
    // periodic frame and framePayload() would fail below.
    query(model, kSwitchOff);
    model.hostSetLines(false, false);
    model.hostSetLines(false, true);
    // The wait covers the restart and one interval after it, which must yield exactly one frame.
    model.advanceTime(ReceiverModel::kRestartMs + ReceiverModel::kPeriodicOutputIntervalMs);
    QVERIFY(!framePayload(model.takeOutput()).isEmpty());
}

void TestReceiverModelLine::flashUpdateSwitchesToBootLoader()
{
    ReceiverModel model;
    listenAtRunRate(model);
    QCOMPARE(sirfFrame(kFlashUpdate),
             bytes({0xA0, 0xA2, 0x00, 0x01, 0x94, 0x00, 0x94, 0xB0, 0xB3}));
    // The request gets no reply, and the mode changes at once, while the model stays not ready
    // until the restart time is over.
    QVERIFY(query(model, kFlashUpdate).isEmpty());
    QCOMPARE(model.mode(), Mode::BootLoader);
    QVERIFY(!model.isReady());
    // Stopping one millisecond short and then adding it pins the restart to its exact length.
    model.advanceTime(ReceiverModel::kFlashUpdateRestartMs - 1);
    QVERIFY(!model.isReady());
    model.advanceTime(1);
    QVERIFY(model.isReady());
    QVERIFY(ReceiverModel::kFlashUpdateRestartMs <= 1500);
    // The boot loader listens at its own rate, so the host must switch before bootStub() can
    // succeed.
    model.hostSetBaudRate(kBootRate);
    QVERIFY(bootStub(model));
}

void TestReceiverModelLine::silentReceiverNeverAnswers()
{
    ReceiverConfig config;
    config.silent = true;
    config.periodicOutput = true;
    ReceiverModel model(config);
    listenAtRunRate(model);
    // The flash update is in the list too: a silent receiver must not act on it either, which the
    // run-mode check below confirms.
    for (const QByteArray &request : {kSwitchOff, kSoftwareVersion, kDatabaseVersion, kFlashUpdate})
        QVERIFY(query(model, request).isEmpty());
    model.advanceTime(5 * ReceiverModel::kPeriodicOutputIntervalMs);
    QVERIFY(model.takeOutput().isEmpty());
    QCOMPARE(model.mode(), Mode::RunMode);
    // The line sequence still reaches the boot loader.
    restartIntoBootLoader(model);
    // Silence applies to the run-mode exchanges; once in the boot loader, the model takes the stub
    // as usual.
    QVERIFY(bootStub(model));
}

void TestReceiverModelLine::answersOnlyAfterRunModeRestart()
{
    ReceiverConfig config;
    config.answersOnlyAfterReset = true;
    ReceiverModel model(config);
    listenAtRunRate(model);
    QVERIFY(query(model, kSoftwareVersion).isEmpty());
    // Before the restart a request is ignored altogether, not just left unanswered: the flash
    // update does not change the mode.
    QVERIFY(query(model, kFlashUpdate).isEmpty());
    QCOMPARE(model.mode(), Mode::RunMode);

    // The run-mode line sequence: drop both, raise RTS.
    model.hostSetLines(false, false);
    // RTS rises with DTR low, so the model restarts into the firmware, and from then on it
    // answers.
    model.hostSetLines(false, true);
    model.advanceTime(kSettleMs);
    model.hostSetBaudRate(kRunRate);
    QCOMPARE(framePayload(query(model, kSoftwareVersion)).left(1), bytes({0xB5}));
}

void TestReceiverModelLine::queryFaultsSpoilReply_data()
{
    QTest::addColumn<ReceiverFault>("fault");
    QTest::newRow("no reply") << ReceiverFault::QueryNoReply;
    QTest::newRow("short reply") << ReceiverFault::QueryShortReply;
    QTest::newRow("bad checksum") << ReceiverFault::QueryBadChecksum;
    QTest::newRow("oversized length") << ReceiverFault::QueryOversizedLength;
}

void TestReceiverModelLine::queryFaultsSpoilReply()
{
    QFETCH(ReceiverFault, fault);
    // A model without faults supplies the reference reply, so the checks compare against real
    // output and hold whatever the default version text is.
    ReceiverModel sound;
    listenAtRunRate(sound);
    const QByteArray expected = query(sound, kSoftwareVersion);

    ReceiverConfig config;
    // The fault is tied to request 0xB5 and strikes at its first occurrence, which is the single
    // query made below.
    config.faults = {FaultInjection{fault, 0xB5, 1, 1}};
    ReceiverModel model(config);
    listenAtRunRate(model);
    const QByteArray reply = query(model, kSoftwareVersion);

    switch (fault) {
    case ReceiverFault::QueryNoReply:
        QVERIFY(reply.isEmpty());
        break;
    case ReceiverFault::QueryShortReply:
        QVERIFY(reply.size() < expected.size());
        QVERIFY(expected.startsWith(reply));
        // At least the start and length bytes must arrive, so the host learns a length that the
        // reply then fails to fill.
        QVERIFY(reply.size() >= 4);
        break;
    case ReceiverFault::QueryBadChecksum:
        QCOMPARE(reply.size(), expected.size());
        QCOMPARE(reply.left(reply.size() - 4), expected.left(expected.size() - 4));
        // The last four bytes are the checksum and the end marker. The check before this one
        // covers everything ahead of them, so here the checksum alone must differ.
        QVERIFY(reply.mid(reply.size() - 4, 2) != expected.mid(expected.size() - 4, 2));
        QVERIFY(framePayload(reply).isEmpty());
        break;
    case ReceiverFault::QueryOversizedLength: {
        const int length = (quint8(reply.at(2)) << 8) | quint8(reply.at(3));
        QVERIFY(length > 81);
        // Apart from its length the frame is correct: framePayload() accepts it only if the
        // length, size and checksum agree. The usual payload comes first and extra bytes follow
        // it.
        QVERIFY(framePayload(reply).startsWith(framePayload(expected)));
        break;
    }
    // A fault added to the data rows without a case here fails instead of passing unchecked.
    default:
        QFAIL("fault without a check");
    }
}

void TestReceiverModelLine::queryFaultHitsChosenOccurrenceOnly()
{
    ReceiverConfig config;
    // The 2 selects the second 0xB5 request. The 0xB6 request in between does not move that count,
    // and the third 0xB5 request is answered again.
    config.faults = {FaultInjection{ReceiverFault::QueryNoReply, 0xB5, 2, 1}};
    ReceiverModel model(config);
    listenAtRunRate(model);
    QVERIFY(!query(model, kSoftwareVersion).isEmpty());
    QVERIFY(!query(model, kDatabaseVersion).isEmpty());
    QVERIFY(query(model, kSoftwareVersion).isEmpty());
    QVERIFY(!query(model, kSoftwareVersion).isEmpty());
    // Requests are counted as they arrive, so the one that got no reply is included.
    QCOMPARE(model.requestCount(0xB5), 3);
    QCOMPARE(model.requestCount(0xB6), 1);
}

void TestReceiverModelLine::queryNoReplyOnFlashUpdateKeepsRunMode()
{
    ReceiverConfig config;
    config.faults = {FaultInjection{ReceiverFault::QueryNoReply, 0x94, 1, 1}};
    ReceiverModel model(config);
    listenAtRunRate(model);
    query(model, kFlashUpdate);
    // With this fault the flash update must be dropped entirely. Waiting well past the settling
    // time gives a delayed switch the chance to show.
    model.advanceTime(kSettleMs * 2);
    QCOMPARE(model.mode(), Mode::RunMode);
    QVERIFY(!query(model, kSoftwareVersion).isEmpty());
}

void TestReceiverModelLine::recordsHostBytesAndLineRequests()
{
    ReceiverModel model;
    listenAtRunRate(model);
    model.hostSetLines(true, false);
    model.advanceTime(1000);
    model.hostSetLines(true, true);
    // RTS has just risen, so the model is restarting, and the next write comes after a rate
    // change. Both must still be recorded, as the host wrote them and in order.
    model.hostWrite(bytes({1, 2, 3}));
    model.hostSetBaudRate(kBootRate);
    model.hostWrite(bytes({4}));
    QCOMPARE(model.hostBytes(), bytes({1, 2, 3, 4}));
    // Each event carries the simulated time of its request, counted from 0 at construction. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(model.lineEvents(), (QList<LineEvent>{{0, true, false}, {1000, true, true}}));
}

void TestReceiverModelLine::lineEchoHandsBytesBack_data()
{
    QTest::addColumn<LineEcho>("echo");
    QTest::addColumn<bool>("startInBootLoader");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answerBehindEcho");

    // Each mode gets a request in its own framing, so the model would answer if it were reachable:
    // an acknowledgement frame in run mode, a single kNak byte in the boot loader.
    const QByteArray switchOff = sirfFrame(kSwitchOff);
    const QByteArray kind = packet(bytes({0x2A}));
    QTest::newRow("echo over the receiver, run mode")
        << LineEcho::OverReceiver << false << switchOff << sirfFrame(bytes({0x0B, 0xA6}));
    QTest::newRow("echo line, run mode") << LineEcho::Only << false << switchOff << QByteArray();
    QTest::newRow("echo over the receiver, boot loader")
        << LineEcho::OverReceiver << true << kind << QByteArray(1, kNak);
    QTest::newRow("echo line, boot loader") << LineEcho::Only << true << kind << QByteArray();
}

// Every byte the host writes comes back as it went out, at whatever rate; behind a plain echo
// line nothing else answers, in any mode, and no periodic output comes either.
void TestReceiverModelLine::lineEchoHandsBytesBack()
{
    QFETCH(LineEcho, echo);
    QFETCH(bool, startInBootLoader);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answerBehindEcho);
    ReceiverConfig config;
    config.lineEcho = echo;
    config.startInBootLoader = startInBootLoader;
    config.periodicOutput = !startInBootLoader;
    ReceiverModel model(config);
    model.hostSetBaudRate(startInBootLoader ? kBootRate : kRunRate);
    model.hostWrite(request);
    // The echo comes first and the answer behind it. No time has passed yet, so periodic output
    // cannot mix in.
    QCOMPARE(model.takeOutput(), request + answerBehindEcho);
    // The echo does not feed back into the record: the request appears there once.
    QCOMPARE(model.hostBytes(), request);
    model.hostSetBaudRate(kFlashRate);
    model.hostWrite(request);
    // After the rate change only the leading bytes are compared, because a receiver behind the
    // echo may add output of its own.
    QCOMPARE(model.takeOutput().left(request.size()), request);
    if (echo == LineEcho::Only) {
        model.advanceTime(5 * ReceiverModel::kPeriodicOutputIntervalMs);
        QVERIFY(model.takeOutput().isEmpty());
    }
}

void TestReceiverModelLine::navigationFrameBeforeEachVersionReply_data()
{
    QTest::addColumn<NavigationBeforeVersions>("navigation");
    QTest::addColumn<QByteArray>("positionStart");
    // The two rows differ in the byte after the 0x02 id, the leading byte of x: 0xFF there marks a
    // negative number in two's complement.
    QTest::newRow("positive x") << NavigationBeforeVersions::PositiveX << bytes({0x02, 0x00});
    QTest::newRow("negative x") << NavigationBeforeVersions::NegativeX << bytes({0x02, 0xFF});
}

// A chip still reporting positions: one navigation frame goes out just before each version
// reply, none before the switch-off's acknowledgement.
void TestReceiverModelLine::navigationFrameBeforeEachVersionReply()
{
    QFETCH(NavigationBeforeVersions, navigation);
    QFETCH(QByteArray, positionStart);
    ReceiverConfig config;
    config.navigationBeforeVersions = navigation;
    ReceiverModel model(config);
    listenAtRunRate(model);
    // Comparing the whole payload also shows that no navigation frame came along, since
    // framePayload() rejects two frames in one piece.
    QCOMPARE(framePayload(query(model, kSwitchOff)), bytes({0x0B, 0xA6}));
    for (const QByteArray &request : {kSoftwareVersion, kDatabaseVersion}) {
        const QByteArray frames = query(model, request);
        // Eight bytes of framing plus a 41-byte payload make 49, the point where the output is
        // split into the navigation frame and the version reply.
        const int navigationLength = 8 + 41;
        const QByteArray navigationPayload = framePayload(frames.left(navigationLength));
        QCOMPARE(navigationPayload.size(), 41);
        QVERIFY(navigationPayload.startsWith(positionStart));
        // The rest must be a single whole frame, and its first byte must repeat that of the
        // request, so 0xB5 is answered by 0xB5.
        QCOMPARE(framePayload(frames.mid(navigationLength)).left(1), request.left(1));
    }
}

// The tests need no windows, so this main uses QCoreApplication. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestReceiverModelLine)
#include "tst_receivermodelline.moc"
