/*
 * Checks that chunkCountFor rounds a byte count up to whole 1024-byte chunks and gives zero for an
 * empty or negative size.
 */
#include "loader/programmingpace.h"

#include <QtTest>

class TestProgrammingPace : public QObject
{
    Q_OBJECT

private slots:
    void chunkCount_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("chunks");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("one chunk") << 1024 << 1;
        QTest::newRow("one byte more") << 1025 << 2;
        QTest::newRow("two chunks") << 2048 << 2;
        QTest::newRow("largest database") << 2072576 << 2024;
        QTest::newRow("largest cache image") << 120386 << 118;
        // 2^31 - 1 bytes round up to 2^31 / 1024 = 2097152 chunks; adding 1023 in 32-bit
        // arithmetic before the division would overflow here.
        QTest::newRow("largest size") << 2147483647 << 2097152;
        QTest::newRow("negative") << -5 << 0;
    }

    void chunkCount()
    {
        QFETCH(qint32, size);
        QFETCH(int, chunks);
        QCOMPARE(chunkCountFor(size), chunks);
    }
};

QTEST_GUILESS_MAIN(TestProgrammingPace)
#include "tst_programmingpace.moc"
