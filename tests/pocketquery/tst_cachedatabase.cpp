/*
 * Checks how the cache database becomes the bytes of an image, from the helpers for checksums,
 * positions and dates up to whole images. Most tests fill database->records, call build with a
 * query, then compare bytes at fixed offsets or let readImageRecords decode the result. The image
 * is fetched from the database itself, so two builds in one test also show what the earlier one
 * leaves behind. init replaces the database before each run, so no test depends on another.
 */
#include "imagereader.h"
#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"

#include <QDate>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

class CacheDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void crcCheckValue();
    void crcChains();
    void encodesPositions_data();
    void encodesPositions();
    void packsDates_data();
    void packsDates();

    void encodesExampleRecord();
    void writesFixedLayout();
    void imageSizes_data();
    void imageSizes();
    void countZeroLeavesEverythingAlone();
    void titleField_data();
    void titleField();
    void shorterTitleLeavesNoTail();
    void missingDateUsesTodayAndKeepsFileDate();
    void recordsAfterCountAreNotRead();

private:
    QByteArray image() const;
    qint32 build(const PocketQuery &query, bool fifoOrder = false);

    // Made anew by init, which Qt Test calls before each test function and again for each of its
    // data rows.
    std::unique_ptr<CacheDatabase> database;
};

namespace {

// The expected bytes hold truncated values, so even the last bit of this product and quotient can
// matter: 45 degrees comes out as 44 degrees and 59.999 minutes.
double radians(double degrees)
{
    return (degrees * kPi) / 180.0;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}

// Ratings are in half stars, so 3 is 1.5 stars and 4 is 2. The code field takes exactly five
// bytes, copied without the literal's terminator.
CacheRecord exampleRecord()
{
    CacheRecord record;
    record.latitude = radians(47.508333);
    record.longitude = radians(-122.4194);
    record.difficulty = 3;
    record.terrain = 4;
    record.container = 2;
    std::memcpy(record.code, "1A2B3", 5);
    return record;
}

PocketQuery datedQuery(const QString &name, int count)
{
    PocketQuery query;
    query.name = name;
    query.date = QueryDate{2011, 3, 15};
    query.cacheCount = count;
    return query;
}

}   // namespace

void CacheDatabaseTest::init()
{
    database = std::make_unique<CacheDatabase>();
}

QByteArray CacheDatabaseTest::image() const
{
    return database->image();
}

// Gives the image length, or -1 when no image was built, a value no real length can equal. The
// tests then look at the bytes through image().
qint32 CacheDatabaseTest::build(const PocketQuery &query, bool fifoOrder)
{
    const std::optional<QByteArray> built = buildImage(*database, query, fifoOrder);
    if (!built)
        return -1;
    return qint32(built->size());
}

void CacheDatabaseTest::crcCheckValue()
{
    const QByteArray check("123456789");
    // "123456789" is the customary check input for CRC algorithms. Its result pins down
    // polynomial, bit order, start value and final step at once.
    QCOMPARE(
        crc16(reinterpret_cast<const unsigned char *>(check.constData()), check.size(), 0xFFFF),
        quint16(0x6F91));
}

void CacheDatabaseTest::crcChains()
{
    const QByteArray data("The Trekora cache database");
    const auto *raw = reinterpret_cast<const unsigned char *>(data.constData());
    const quint16 whole = crc16(raw, data.size(), 0xFFFF);
    // The checksum of the first 10 bytes serves as the start value for the rest, which works only
    // if no final inversion is applied. A length of zero must hand the start value back unchanged.
    QCOMPARE(crc16(raw + 10, data.size() - 10, crc16(raw, 10, 0xFFFF)), whole);
    QCOMPARE(crc16(raw, 0, 0x1234), quint16(0x1234));
}

void CacheDatabaseTest::encodesPositions_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QByteArray>("encoded");

    // Thousandths of minutes are truncated, so exact values can come out one below.
    QTest::newRow("47.508333 -122.4194") << radians(47.508333) << radians(-122.4194)
                                         << bytes({0x4E, 0x2F, 0x23, 0x77, 0x57, 0x7A, 0x4B, 0x62});
    // The fraction is stored low byte first: 0.5 degrees is 30000 thousandths of a minute, 0x7530,
    // hence 0x30, 0x75.
    QTest::newRow("47.5") << radians(47.5) << 0.0 << bytes({'N', 47, 0x30, 0x75, 'E', 0, 0, 0});
    QTest::newRow("zero") << 0.0 << 0.0 << bytes({'N', 0, 0, 0, 'E', 0, 0, 0});
    QTest::newRow("negative zero") << -0.0 << -0.0 << bytes({'N', 0, 0, 0, 'E', 0, 0, 0});
    // 180 degrees lands just below the whole degree after conversion, so truncation yields 179 and
    // 59999, which is 0xEA5F.
    QTest::newRow("lon 180") << 0.0 << radians(180) << bytes({'N', 0, 0, 0, 'E', 179, 0x5F, 0xEA});
    QTest::newRow("45.0") << radians(45.0) << radians(-45.0)
                          << bytes({'N', 44, 0x5F, 0xEA, 'W', 44, 0x5F, 0xEA});
    QTest::newRow("south pole") << radians(-90) << radians(-180)
                                << bytes({'S', 89, 0x5F, 0xEA, 'W', 179, 0x5F, 0xEA});
    // NaN compares false with everything, so it gets the letters N and E, and its digits are
    // expected to be zero.
    QTest::newRow("not a number") << std::nan("") << std::nan("")
                                  << bytes({'N', 0, 0, 0, 'E', 0, 0, 0});
    // Degrees that do not fit in one byte leave the digits zero, but the hemisphere letter still
    // follows the sign: -1000 gives S, positive infinity gives E.
    QTest::newRow("beyond a byte of degrees")
        << radians(-1000) << std::numeric_limits<double>::infinity()
        << bytes({'S', 0, 0, 0, 'E', 0, 0, 0});
}

void CacheDatabaseTest::encodesPositions()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QByteArray, encoded);
    unsigned char out[8] = {};
    encodePosition(latitude, longitude, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 8), encoded);
}

void CacheDatabaseTest::packsDates_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("packed");

    // The day sits above bit 11, the month above bit 7 and the years since 2000 in the low 7 bits:
    // 15 * 2048 + 3 * 128 + 11 = 31115 = 0x798B.
    QTest::newRow("15 March 2011") << 15 << 3 << 2011 << 0x798B;
    QTest::newRow("2000") << 1 << 1 << 2000 << ((1 << 11) | (1 << 7));
    // Seven bits hold 0 to 127, so 128 years after 2000 reads as 2000 again, and 1999, one year
    // before, reads as 127.
    QTest::newRow("2128 wraps") << 1 << 1 << 2128 << ((1 << 11) | (1 << 7));
    QTest::newRow("2127") << 1 << 1 << 2127 << ((1 << 11) | (1 << 7) | 127);
    // Year 0 is expected to leave the year bits at 0, although -2000 cut to 7 bits would be 48.
    QTest::newRow("year 0") << 31 << 12 << 0 << ((31 << 11) | (12 << 7));
    QTest::newRow("1999 wraps below") << 1 << 1 << 1999 << ((1 << 11) | (1 << 7) | 127);
    // Day 33 keeps 5 bits and month 17 keeps 4, so both become 1 instead of spilling into the
    // neighbouring field.
    QTest::newRow("low bits only") << 33 << 17 << 2011 << ((1 << 11) | (1 << 7) | 11);
}

void CacheDatabaseTest::packsDates()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, packed);
    QCOMPARE(int(packImageDate(day, month, year)), packed);
}

void CacheDatabaseTest::encodesExampleRecord()
{
    database->records[0] = exampleRecord();
    // 162 bytes around the records plus 24 for the one record make 186.
    QCOMPARE(build(datedQuery(QStringLiteral("x"), 1)), 186);
    const QByteArray out = image();
    // The record is 8 position bytes, difficulty, terrain, container and 5 code bytes; the
    // remaining 8 are zero.
    QCOMPARE(out.mid(160, 24),
             bytes({0x4E, 0x2F, 0x23, 0x77, 0x57, 0x7A, 0x4B, 0x62, 0x03, 0x04, 0x02, 0x31,
                    0x41, 0x32, 0x42, 0x33, 0,    0,    0,    0,    0,    0,    0,    0}));
    QCOMPARE(out.mid(184, 2), bytes({0x08, 0x0F}));
}

void CacheDatabaseTest::writesFixedLayout()
{
    database->records[0] = exampleRecord();
    QCOMPARE(build(datedQuery(QStringLiteral("test"), 1)), 186);
    const QByteArray out = image();

    QCOMPARE(out.left(8), bytes({0xAA, 0xAA, 0x34, 0x12, 0x01, 0x00, 0x3B, 0x10}));

    // Header block at 8.
    QCOMPARE(readU32(out, 8), qint64(178));
    QCOMPARE(readU16(out, 12), 1);
    QCOMPARE(readU16(out, 14), 0x798B);
    QCOMPARE(out.mid(14, 2), bytes({0x8B, 0x79}));
    QCOMPARE(readU16(out, 16), 1);
    QCOMPARE(out.mid(18, 32), QByteArray("test") + QByteArray(28, '\0'));
    QCOMPARE(out.mid(50, 32), QByteArray(32, '\0'));
    QCOMPARE(readU32(out, 82), qint64(116));
    QCOMPARE(out.mid(86, 36), QByteArray(36, '\0'));
    // The header block is 116 bytes long, and its checksum covers the 114 in front of it.
    QCOMPARE(readU16(out, 122), int(crc16(database->imageBuffer().data() + 8, 114, 0xFFFF)));

    // Section descriptor at 124.
    QCOMPARE(quint8(out.at(124)), quint8(0x18));
    QCOMPARE(out.at(125), '\0');
    QCOMPARE(readU16(out, 126), 4);
    QCOMPARE(out.mid(128, 12), QByteArray(12, '\0'));
    QCOMPARE(readU32(out, 140), qint64(36));
    // Counts from the descriptor at 124 to the end of the image, record checksum included: 186 -
    // 124 = 62.
    QCOMPARE(readU32(out, 144), qint64(62));
    QCOMPARE(readU16(out, 148), 24);
    QCOMPARE(out.mid(150, 8), QByteArray(8, '\0'));
    QCOMPARE(readU16(out, 158), int(crc16(database->imageBuffer().data() + 124, 34, 0xFFFF)));

    QCOMPARE(readImageRecords(out).size(), 1);
    QCOMPARE(database->recordFormat, 4);
    QCOMPARE(database->recordSize, 24);
}

void CacheDatabaseTest::imageSizes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fifoOrder");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("flags");

    QTest::newRow("one") << 1 << false << 186 << 0x18;
    // Lengths follow 162 + 24 * count, so 5001 records take 120186 bytes. Larger counts are
    // capped, at 5001 normally and at 20 in fifo order, where the flags also gain the bit 0x04.
    QTest::newRow("5001") << 5001 << false << 120186 << 0x18;
    QTest::newRow("6000 cut to 5001") << 6000 << false << 120186 << 0x18;
    QTest::newRow("fifo 20") << 20 << true << 642 << 0x1C;
    QTest::newRow("fifo 100 cut to 20") << 100 << true << 642 << 0x1C;
    QTest::newRow("fifo one") << 1 << true << 186 << 0x1C;
}

void CacheDatabaseTest::imageSizes()
{
    QFETCH(int, count);
    QFETCH(bool, fifoOrder);
    QFETCH(int, length);
    QFETCH(int, flags);
    // The records are filled whatever the row's count, so a capped count still finds real records
    // to encode.
    for (int i = 0; i < kMaxCaches; ++i)
        database->records[i] = exampleRecord();
    QCOMPARE(build(datedQuery(QStringLiteral("sizes"), count), fifoOrder), length);
    const QByteArray out = image();
    QCOMPARE(out.size(), length);
    QCOMPARE(readU32(out, 8), qint64(length - 8));
    QCOMPARE(readU32(out, 144), qint64(length - 124));
    QCOMPARE(int(quint8(out.at(124))), flags);
    QCOMPARE(readImageRecords(out).size(), (length - 162) / 24);
}

void CacheDatabaseTest::countZeroLeavesEverythingAlone()
{
    database->records[0] = exampleRecord();
    QCOMPARE(build(datedQuery(QStringLiteral("before"), 1)), 186);
    const auto before = database->imageBuffer();

    // A count of zero must yield no image and leave both the length and the bytes of the former
    // build in place.
    QVERIFY(!buildImage(*database, datedQuery(QStringLiteral("after"), 0), false));
    QCOMPARE(database->imageLength(), 186);
    QVERIFY(database->imageBuffer() == before);
    QVERIFY(!database->writeImage(-1, 4));
}

void CacheDatabaseTest::titleField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("PocketQuery File")
        << "PocketQuery File" << QByteArray("PocketQuery File") + QByteArray(16, '\0');
    // The field is 32 bytes wide and a name may use them all, so a reader cannot count on a zero
    // byte at the end.
    QTest::newRow("exactly 32, no terminator")
        << QString(32, QLatin1Char('Q')) << QByteArray(32, 'Q');
    QTest::newRow("longer is cut") << QString(40, QLatin1Char('L')) << QByteArray(32, 'L');
    // A query without a name gets a default title of 14 characters, padded with 18 zero bytes.
    QTest::newRow("no name") << QString() << QByteArray("COMP LITE DATA") + QByteArray(18, '\0');
    // The literal is split after \xFC because the following "c" is a hex digit too and would be
    // taken into the escape.
    QTest::newRow("Latin-1") << QString::fromUtf8("Glück")
                             << QByteArray("Gl\xFC"
                                           "ck")
                                    + QByteArray(27, '\0');
    // The emoji is a surrogate pair, two QChars, yet only one question mark is expected for it.
    QTest::newRow("outside Latin-1")
        << QString::fromUtf8("Москва 😀") << QByteArray("?????? ?") + QByteArray(24, '\0');
}

void CacheDatabaseTest::titleField()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    database->records[0] = exampleRecord();
    QCOMPARE(build(datedQuery(name, 1)), 186);
    QCOMPARE(image().mid(18, 32), field);
}

void CacheDatabaseTest::shorterTitleLeavesNoTail()
{
    database->records[0] = exampleRecord();
    // This title fills all 32 bytes, so the build of "Short" has to clear the other 27 to leave no
    // trace of it.
    QCOMPARE(build(datedQuery(QStringLiteral("A rather long Pocket Query title"), 1)), 186);
    QCOMPARE(build(datedQuery(QStringLiteral("Short"), 1)), 186);
    QCOMPARE(image().mid(18, 32), QByteArray("Short") + QByteArray(27, '\0'));
    QCOMPARE(readImageRecords(image()).size(), 1);
}

void CacheDatabaseTest::missingDateUsesTodayAndKeepsFileDate()
{
    database->records[0] = exampleRecord();
    QCOMPARE(build(datedQuery(QStringLiteral("dated"), 1)), 186);

    PocketQuery undated = datedQuery(QStringLiteral("undated"), 1);
    undated.date.reset();
    // Today is taken on both sides of the build, since midnight may pass in between; either day is
    // accepted.
    const QDate before = QDate::currentDate();
    QCOMPARE(build(undated), 186);
    const QDate after = QDate::currentDate();

    const int packed = readU16(image(), 14);
    QVERIFY(packed == packImageDate(before.day(), before.month(), before.year())
            || packed == packImageDate(after.day(), after.month(), after.year()));
    QVERIFY(database->useCurrentDate);
    // The date fields still hold 15 March 2011 from the first build: the undated one sets
    // useCurrentDate and does not overwrite them.
    QCOMPARE(int(database->day), 15);
    QCOMPARE(int(database->month), 3);
    QCOMPARE(int(database->year), 2011);
}

void CacheDatabaseTest::recordsAfterCountAreNotRead()
{
    database->records[0] = exampleRecord();
    database->records[1] = exampleRecord();
    // The bad record lies just behind the count of 1, so it must affect neither the length nor the
    // decoded result.
    database->records[1].latitude = std::nan("");
    QCOMPARE(build(datedQuery(QStringLiteral("one"), 1)), 186);
    const QList<DecodedRecord> records = readImageRecords(image());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].code, QByteArray("1A2B3"));
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(CacheDatabaseTest)
#include "tst_cachedatabase.moc"
