/*
 * Feeds tables of inputs to referenceClockFromWords and rateDivisor and compares the results with
 * fixed numbers. Each _data function fills the rows that Qt Test hands, one at a time, to the
 * function of the same name without the suffix. Columns and QFETCH lines are joined by name at run
 * time, so a name or type changed on one side has to change on the other. A clock of 0 stands for
 * no entry, while a missing divisor is reported by a false return value.
 */
#include "flashengine/chipsettings.h"

#include <QtTest>

// Reference clock from the identification words and the divisor of a line rate. The clock
// configuration bytes are checked on the line, row by row, in the session test.
class ChipSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void clockFromIdentificationWords_data();
    void clockFromIdentificationWords();
    void rateDivisors_data();
    void rateDivisors();
};

void ChipSettingsTest::clockFromIdentificationWords_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("wordA");
    QTest::addColumn<int>("wordB");
    QTest::addColumn<quint32>("clockHz");

    // Word A alone, for either variant; word B is not looked at.
    for (int variant : {0, 1}) {
        // Word B is 0x1F in the first three rows. Its code 31 gives 26 MHz for variant 0 and
        // nothing for variant 1, so 16369000 and 24553500 can only come from word A.
        const QByteArray v = QByteArray::number(variant);
        QTest::newRow("A=0 v" + v) << variant << 0x0000 << 0x1F << 16369000u;
        QTest::newRow("A=1 v" + v) << variant << 0x1000 << 0x1F << 24553500u;
        QTest::newRow("A=2 v" + v) << variant << 0x2000 << 0x1F << 26000000u;
        // Only bits 12-13 count.
        QTest::newRow("A=2 other bits v" + v) << variant << 0xEFFF << 0x07 << 26000000u;
    }

    const struct
    {
        // Low five bits of word B. A 0 in a clock column means the code has no entry for that
        // variant: 7 is unknown to variant 0 but gives 16369000 to the others.
        int code;
        quint32 variant0;
        quint32 otherVariants;
    } wordB[] = {
        {0, 13000000, 13000000},
        {7, 0, 16369000},
        {8, 0, 16800000},
        {10, 16369000, 0},
        {11, 16800000, 0},
        {13, 0, 19200000},
        {18, 19200000, 0},
        {21, 0, 24553500},
        {23, 0, 26000000},
        {29, 24553500, 0},
        {30, 0, 33600000},
        {31, 26000000, 0},
        {1, 0, 0},
        {19, 0, 0},
    };
    // 0x3000 sets bits 12 and 13 together, the value with which word A leaves the choice to word
    // B. Variants 1 and 2 read the same column, which shows that the split is between 0 and the
    // rest.
    for (const auto &row : wordB) {
        const QByteArray code = QByteArray::number(row.code);
        QTest::newRow("B=" + code + " v0") << 0 << 0x3000 << row.code << row.variant0;
        QTest::newRow("B=" + code + " v1") << 1 << 0x3000 << row.code << row.otherVariants;
        QTest::newRow("B=" + code + " v2") << 2 << 0x3000 << row.code << row.otherVariants;
    }
    // Only bits 0-4 of word B count.
    QTest::newRow("B upper bits") << 1 << 0x3000 << 0xFFF7 << 26000000u;
}

void ChipSettingsTest::clockFromIdentificationWords()
{
    QFETCH(int, variant);
    QFETCH(int, wordA);
    QFETCH(int, wordB);
    QFETCH(quint32, clockHz);
    QCOMPARE(referenceClockFromWords(quint8(variant), quint16(wordA), quint16(wordB)), clockHz);
}

void ChipSettingsTest::rateDivisors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<bool>("exists");
    // The quotient is a whole number and is then rounded: kind 35 adds 8 and drops to a multiple
    // of 16, other kinds add 2 and drop to a multiple of 4. For 213 that is 221 -> 208 and 215 ->
    // 212.
    QTest::addColumn<int>("divisor");
    // 49107000 / 230400 = 213
    QTest::newRow("230400 short path") << 35 << 230400u << true << 208;
    QTest::newRow("230400 other kind") << 0x51 << 230400u << true << 212;
    QTest::newRow("230400 kind 0") << 0 << 230400u << true << 212;
    // 49107000 / 115200 = 426: 434 -> 432 and 428 -> 428
    QTest::newRow("115200 short path") << 35 << 115200u << true << 432;
    QTest::newRow("115200 other kind") << 0x51 << 115200u << true << 428;
    // 49107000 / 38400 = 1278: 1286 -> 1280 and 1280 -> 1280
    QTest::newRow("38400 short path") << 35 << 38400u << true << 1280;
    QTest::newRow("38400 other kind") << 0x51 << 38400u << true << 1280;
    // 49107000 / 57600 = 852: 860 -> 848 and 854 -> 852
    QTest::newRow("57600 short path") << 35 << 57600u << true << 848;
    QTest::newRow("57600 other kind") << 0x51 << 57600u << true << 852;
    // The rate must be one the chip can divide down to.
    QTest::newRow("rate 0") << 0x51 << 0u << false << 0;
    QTest::newRow("faster than the chip") << 0x51 << 49107001u << false << 0;
    // 49107000 / 10000000 = 4, and 4 + 8 = 12 drops to 0, which is no usable divisor.
    QTest::newRow("short path rounds to 0") << 35 << 10000000u << false << 0;
    // 49107000 / 749 = 65563 does not fit in 16 bits; 750 divides evenly to 65476, already a
    // multiple of 4.
    QTest::newRow("divisor past 16 bits") << 0x51 << 749u << false << 0;
    QTest::newRow("largest divisor") << 0x51 << 750u << true << 65476;
}

void ChipSettingsTest::rateDivisors()
{
    QFETCH(int, kind);
    QFETCH(quint32, rate);
    QFETCH(bool, exists);
    QFETCH(int, divisor);
    // A marker value: when no divisor exists, the output has to be left as it was.
    quint16 result = 0xEEEE;
    QCOMPARE(rateDivisor(quint8(kind), rate, &result), exists);
    if (exists)
        QCOMPARE(int(result), divisor);
    else
        QCOMPARE(result, quint16(0xEEEE));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ChipSettingsTest)
#include "tst_chipsettings.moc"
