// Values of trekora-sim's options: fault descriptions with runs of occurrences, and the rate
// of the line noise.
#include "sim/simoptionvalues.h"

#include <QtTest>

// Makes the enum usable as a column type; addColumn and QFETCH look it up by its metatype.
Q_DECLARE_METATYPE(ReceiverFault)

class TestSimOptionValues : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void probabilities_data();
    void probabilities();
};

void TestSimOptionValues::faults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<ReceiverFault>("fault");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("times");
    QTest::addColumn<quint32>("status");

    // Shows what an omitted part becomes: opcode -1, which "any" also gives, occurrence 1, one
    // time, status 1.
    QTest::newRow("kind alone") << "nak" << true << ReceiverFault::Nak << -1 << 1 << 1 << 1u;
    QTest::newRow("opcode") << "nak:8" << true << ReceiverFault::Nak << 8 << 1 << 1 << 1u;
    QTest::newRow("any opcode") << "no-reply:any:3" << true << ReceiverFault::NoReply << -1 << 3
                                << 1 << 1u;
    QTest::newRow("one occurrence")
        << "bad-check-byte:0x1e:2" << true << ReceiverFault::BadCheckByte << 0x1E << 2 << 1 << 1u;
    // A run includes both ends: 2-4 means occurrences 2, 3 and 4, so times is 4 - 2 + 1 = 3.
    QTest::newRow("run of occurrences")
        << "nak:8:2-4" << true << ReceiverFault::Nak << 8 << 2 << 3 << 1u;
    QTest::newRow("run of one") << "nak:8:5-5" << true << ReceiverFault::Nak << 8 << 5 << 1 << 1u;
    QTest::newRow("status") << "non-zero-status:24:1:12" << true << ReceiverFault::NonZeroStatus
                            << 24 << 1 << 1 << 12u;
    // A row must fill each column, so refused rows carry filler after the false; faults() returns
    // before comparing it.
    QTest::newRow("run backwards")
        << "nak:8:4-2" << false << ReceiverFault::None << -1 << 1 << 1 << 1u;
    // Occurrences count from 1, so a run cannot start at 0.
    QTest::newRow("run from 0") << "nak:8:0-2" << false << ReceiverFault::None << -1 << 1 << 1
                                << 1u;
    QTest::newRow("run of three bounds")
        << "nak:8:1-2-3" << false << ReceiverFault::None << -1 << 1 << 1 << 1u;
    QTest::newRow("open run") << "nak:8:2-" << false << ReceiverFault::None << -1 << 1 << 1 << 1u;
    QTest::newRow("unknown kind") << "flip" << false << ReceiverFault::None << -1 << 1 << 1 << 1u;
}

void TestSimOptionValues::faults()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(ReceiverFault, fault);
    QFETCH(int, opcode);
    QFETCH(int, occurrence);
    QFETCH(int, times);
    QFETCH(quint32, status);

    FaultInjection parsed;
    QString error;
    QCOMPARE(parseFault(text, &parsed, &error), valid);
    // The error text must be there exactly when parsing fails, so a caller can rely on either
    // sign.
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(parsed.fault, fault);
    QCOMPARE(parsed.opcode, opcode);
    QCOMPARE(parsed.occurrence, occurrence);
    QCOMPARE(parsed.times, times);
    QCOMPARE(parsed.status, status);
}

void TestSimOptionValues::probabilities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("0.1 %") << "0.001" << true << 0.001;
    QTest::newRow("none") << "0" << true << 0.0;
    QTest::newRow("every byte") << "1" << true << 1.0;
    QTest::newRow("exponent") << "1e-3" << true << 0.001;
    QTest::newRow("above 1") << "1.5" << false << 0.0;
    QTest::newRow("negative") << "-0.1" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("words") << "often" << false << 0.0;
}

void TestSimOptionValues::probabilities()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // -1.0 lies outside the valid range, so it shows whether the parser wrote to its output.
    double parsed = -1.0;
    QCOMPARE(parseProbability(text, &parsed), valid);
    // A refused text must leave the output as it was. QCOMPARE compares doubles with a small
    // tolerance, so "1e-3" need not match 0.001 to the last bit.
    QCOMPARE(parsed, valid ? value : -1.0);
}

QTEST_GUILESS_MAIN(TestSimOptionValues)
#include "tst_simoptionvalues.moc"
