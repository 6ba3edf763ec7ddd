/*
 * Checks crc16Update against known results and checks that its return value can be passed back as
 * the start value to continue over further data. The start value is the caller's choice, which is
 * what separates the MODBUS result from the ARC one.
 */
#include "flashengine/flashengine.h"

#include <QtTest>

// The host-side CRC that is compared with the burner's CRC of the flash.
class Crc16UpdateTest : public QObject
{
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
    void feedingInPiecesGivesTheSameResult();
};

void Crc16UpdateTest::checkValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // This row and the next use the same nine bytes and differ only in the start value.
    QTest::newRow("MODBUS check value") << QByteArray("123456789") << 0xFFFF << 0x4B37;
    QTest::newRow("ARC check value from 0") << QByteArray("123456789") << 0x0000 << 0xBB3D;
    QTest::newRow("nothing keeps 0xFFFF") << QByteArray() << 0xFFFF << 0xFFFF;
    QTest::newRow("nothing keeps 0x1234") << QByteArray() << 0x1234 << 0x1234;
    // A leading zero byte still changes a running value of 0xFFFF; from a start of 0 it would
    // leave 0.
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0xFFFF << 0x40BF;
}

void Crc16UpdateTest::checkValues()
{
    QFETCH(QByteArray, data);
    QFETCH(int, start);
    QFETCH(int, expected);
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    QCOMPARE(int(crc16Update(raw, quint32(data.size()), quint16(start))), expected);
}

void Crc16UpdateTest::feedingInPiecesGivesTheSameResult()
{
    QByteArray data(3000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + 7);
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    const quint16 whole = crc16Update(raw, quint32(data.size()), 0xFFFF);
    quint16 running = 0xFFFF;
    // 3000 bytes go in as 1024, 1024 and 952; qMin keeps the last piece inside the buffer.
    for (int offset = 0; offset < data.size(); offset += 1024)
        running =
            crc16Update(raw + offset, quint32(qMin(1024, int(data.size()) - offset)), running);
    QCOMPARE(running, whole);
}

QTEST_GUILESS_MAIN(Crc16UpdateTest)
#include "tst_crc16update.moc"
