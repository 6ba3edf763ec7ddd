// Line noise on the receiver's replies: which bytes it changes, that the same seed changes the
// same ones, and that the model sends its replies through it.
#include "sim/linenoise.h"
#include "sim/receivermodel.h"
#include "simtestsupport.h"

#include <QtTest>

using namespace simtest;

namespace {
int differences(const QByteArray &a, const QByteArray &b)
{
    int count = 0;
    for (int i = 0; i < a.size(); ++i)
        count += a.at(i) != b.at(i) ? 1 : 0;
    return count;
}
}   // namespace

class TestLineNoise : public QObject
{
    Q_OBJECT

private slots:
    void changesBytesAtItsRate_data();
    void changesBytesAtItsRate();
    void sameSeedSameBytes();
    void modelRepliesGoThroughTheNoise();
    void quietLineChangesNothing();
};

void TestLineNoise::changesBytesAtItsRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    // 100000 bytes: the counts stay well inside these bounds for any seed.
    QTest::newRow("none") << 0.0 << 0 << 0;
    QTest::newRow("0.1 %") << 0.001 << 50 << 150;
    QTest::newRow("10 %") << 0.1 << 9000 << 11000;
    QTest::newRow("every byte") << 1.0 << 100000 << 100000;
}

void TestLineNoise::changesBytesAtItsRate()
{
    QFETCH(double, rate);
    QFETCH(int, least);
    QFETCH(int, most);
    const QByteArray clean(100000, '\x5A');
    LineNoise noise(rate, 7);
    const QByteArray sent = noise.apply(clean);
    QCOMPARE(sent.size(), clean.size());
    const int changed = differences(clean, sent);
    // A changed byte is always another value, and the count says how many there were.
    QCOMPARE(noise.changedCount(), changed);
    QVERIFY2(changed >= least && changed <= most, qPrintable(QString::number(changed)));
}

void TestLineNoise::sameSeedSameBytes()
{
    const QByteArray clean(20000, '\0');
    LineNoise first(0.01, 42);
    LineNoise again(0.01, 42);
    LineNoise other(0.01, 43);
    const QByteArray firstRun = first.apply(clean);
    QCOMPARE(again.apply(clean), firstRun);
    QVERIFY(other.apply(clean) != firstRun);
    // The noise goes on where it stopped: the next bytes are hit differently.
    QVERIFY(first.apply(clean) != firstRun);
}

void TestLineNoise::modelRepliesGoThroughTheNoise()
{
    ReceiverConfig config;
    config.startInBootLoader = true;
    config.replyCorruptionRate = 1.0;
    ReceiverModel model(config);
    restartIntoBootLoader(model);
    // Every byte back is changed: the boot packet's ACK is one no more.
    const Exchange boot = exchange(model, bootPacketBody());
    QVERIFY(!boot.raw.isEmpty());
    QVERIFY(boot.answer != kAck);
    QCOMPARE(model.corruptedByteCount(), boot.raw.size());
    // The requests themselves reach the receiver untouched.
    QCOMPARE(model.requestCount(0x24), 1);
}

void TestLineNoise::quietLineChangesNothing()
{
    ReceiverConfig config;
    config.startInBootLoader = true;
    ReceiverModel model(config);
    restartIntoBootLoader(model);
    QVERIFY(bootStub(model));
    QCOMPARE(exchange(model, bytes({0x2A})).replyBody, bytes({0x2B, config.chipKind}));
    QCOMPARE(model.corruptedByteCount(), 0);
}

QTEST_GUILESS_MAIN(TestLineNoise)
#include "tst_linenoise.moc"
