/*
 * Checks how one wpt element becomes a CacheRecord: its position in radians, a code of five bytes,
 * a container number and doubled ratings. Each data row holds XML or texts to build it from, along
 * with the expected fields. The rows go through read(), which wraps the element in a gpx root,
 * runs readPocketQuery and hands back the one record. Bad or missing values are expected to give
 * zeros in their own field while the rest of the record stays usable.
 */
#include "pocketquery/cacherecord.h"
#include "pocketquery/pocketqueryreader.h"

#include <QBuffer>
#include <QtTest>

#include <cmath>

class CacheRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data once before the slot of the same name, which then runs
    // once per row. The two names must stay in step.
    void readsPosition_data();
    void readsPosition();
    void readsCode_data();
    void readsCode();
    void readsCacheDetails_data();
    void readsCacheDetails();
};

namespace {

// A wpt element as the import reads it: the only cache of a Pocket Query.
CacheRecord read(const QString &wptXml)
{
    // QBuffer ignores setData once it is open, so the data goes in first. Without an XML
    // declaration the bytes count as UTF-8, hence toUtf8.
    QBuffer file;
    file.setData("<gpx>" + wptXml.toUtf8() + "</gpx>");
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    CapturedQuery query;
    XmlParseError error;
    // QVERIFY works only in functions returning void, so a broken input ends the whole program
    // here. This keeps a typing error in a row from passing as a record of zeros.
    if (!readPocketQuery(&file, 1, &query, &error) || query.records.size() != 1)
        qFatal("test input is not one well-formed wpt: %s", qPrintable(wptXml));
    return query.records.first();
}

double radians(double degrees)
{
    return (degrees * kPi) / 180.0;
}

// The children go in as raw markup, not escaped. A row may therefore close the cache element and
// open another, as long as the closing tags at the end still fit.
QString cacheXml(const QString &children)
{
    return QStringLiteral("<wpt lat=\"1\" lon=\"2\" "
                          "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0/1\">"
                          "<name>GC1</name><groundspeak:cache>%1"
                          "</groundspeak:cache></wpt>")
        .arg(children);
}

}   // namespace

// The two coordinates are judged apart: a missing or refused one becomes 0.0, the same as a real
// zero, and leaves the other as it is.
void CacheRecordTest::readsPosition_data()
{
    QTest::addColumn<QString>("wpt");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    QTest::newRow("north-west") << "<wpt lat=\"47.508333\" lon=\"-122.4194\"/>"
                                << radians(47.508333) << radians(-122.4194);
    QTest::newRow("south-east") << "<wpt lat=\"-33.8688\" lon=\"151.2093\"/>" << radians(-33.8688)
                                << radians(151.2093);
    QTest::newRow("integers") << "<wpt lat=\"46\" lon=\"-73\"/>" << radians(46) << radians(-73);
    QTest::newRow("lat missing") << "<wpt lon=\"8.5\"/>" << 0.0 << radians(8.5);
    QTest::newRow("both missing") << "<wpt/>" << 0.0 << 0.0;
    // "12x" must not be read as 12: a number followed by other characters is refused as a whole.
    QTest::newRow("not a number") << "<wpt lat=\"abc\" lon=\"12x\"/>" << 0.0 << 0.0;
    QTest::newRow("comma decimal point")
        << "<wpt lat=\"47,5\" lon=\"8.5\"/>" << 0.0 << radians(8.5);
    QTest::newRow("empty") << "<wpt lat=\"\" lon=\"\"/>" << 0.0 << 0.0;
    QTest::newRow("infinite") << "<wpt lat=\"inf\" lon=\"-inf\"/>" << 0.0 << 0.0;
    QTest::newRow("nan") << "<wpt lat=\"nan\" lon=\"NaN\"/>" << 0.0 << 0.0;
    // 1e300 is finite, so only a range check refuses it. The limits themselves, 90 and 180
    // degrees, are still valid.
    QTest::newRow("huge") << "<wpt lat=\"1e300\" lon=\"-1e300\"/>" << 0.0 << 0.0;
    QTest::newRow("out of range") << "<wpt lat=\"90.5\" lon=\"180.01\"/>" << 0.0 << 0.0;
    QTest::newRow("range limits") << "<wpt lat=\"-90\" lon=\"180\"/>" << radians(-90)
                                  << radians(180);
    // The whole text, XML white space around it allowed and nothing else.
    QTest::newRow("XML white space around")
        << "<wpt lat=\" 47.5\t\" lon=\"&#10;8.5&#13;\"/>" << radians(47.5) << radians(8.5);
    // QString::trimmed would also remove U+00A0 and let these numbers through; here it counts as
    // part of the text and spoils it.
    QTest::newRow("no-break space around")
        << QStringLiteral("<wpt lat=\"\u00A047.5\" lon=\"8.5\u00A0\"/>") << 0.0 << 0.0;
    // The latitude has 1,004 characters with its value at the very end, so reading only a first
    // part of the text would give 0.
    QTest::newRow("1,000 leading zeros")
        << "<wpt lat=\"" + QString(1000, QLatin1Char('0')) + "47.5\" lon=\"-0008.5\"/>"
        << radians(47.5) << radians(-8.5);
    QTest::newRow("signs") << "<wpt lat=\"+47.5\" lon=\"+-8.5\"/>" << radians(47.5) << 0.0;
    QTest::newRow("exponent and bare fraction")
        << "<wpt lat=\"4.75E1\" lon=\".5\"/>" << radians(47.5) << radians(0.5);
    // C's strtod would read "0x10" as 16; only decimal notation counts here.
    QTest::newRow("hexadecimal and suffix") << "<wpt lat=\"0x10\" lon=\"8.5f\"/>" << 0.0 << 0.0;
    QTest::newRow("blank inside") << "<wpt lat=\"47 .5\" lon=\"8.5\"/>" << 0.0 << radians(8.5);
    // Attributes are read without a prefix only.
    QTest::newRow("a prefixed lat beside lat")
        << "<wpt xmlns:q=\"urn:q\" lat=\"10\" q:lat=\"20\" q:lon=\"30\"/>" << radians(10) << 0.0;
}

void CacheRecordTest::readsPosition()
{
    QFETCH(QString, wpt);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const CacheRecord record = read(wpt);
    // QCOMPARE allows doubles a relative difference of about 1e-12, so the last bits may differ.
    // Against an expected 0.0 that tolerance vanishes and only zero passes.
    QCOMPARE(record.latitude, latitude);
    QCOMPARE(record.longitude, longitude);
}

// The expected code has its outer XML white space and a leading GC of either case removed, its
// ASCII letters in upper case, and is cut or filled with NUL to five bytes. So "gc12ab" gives
// "12AB" and one NUL.
void CacheRecordTest::readsCode_data()
{
    QTest::addColumn<QString>("name");   // null: no name element
    QTest::addColumn<QByteArray>("code");

    QTest::newRow("GC1A2B3") << "GC1A2B3" << QByteArray("1A2B3", 5);
    // The length is given because QByteArray would otherwise stop at the first NUL and lose the
    // filling.
    QTest::newRow("GC12AB") << "GC12AB" << QByteArray("12AB\0", 5);
    QTest::newRow("GC1A2B3C cut to five") << "GC1A2B3C" << QByteArray("1A2B3", 5);
    QTest::newRow("gc12ab lower case") << "gc12ab" << QByteArray("12AB\0", 5);
    QTest::newRow("OC1234 no GC prefix") << "OC1234" << QByteArray("OC123", 5);
    QTest::newRow("GC alone") << "GC" << QByteArray(5, '\0');
    QTest::newRow("empty") << "" << QByteArray(5, '\0');
    QTest::newRow("missing") << QString() << QByteArray(5, '\0');
    // The literal is split because a hex escape takes in every hex digit that follows: "\xE91"
    // would be one character, not E9 and then "1".
    QTest::newRow("Latin-1 kept, not upper-cased") << QString::fromUtf8("gcé1")
                                                   << QByteArray("\xE9"
                                                                 "1\0\0\0",
                                                                 5);
    QTest::newRow("outside Latin-1") << QString::fromUtf8("GC€12") << QByteArray("?12\0\0", 5);
    // This character takes two UTF-16 units in a QString but must give one question mark, not two.
    QTest::newRow("beyond 16 bits is one character")
        << QString::fromUtf8("GC😀12") << QByteArray("?12\0\0", 5);
    QTest::newRow("long title") << "Giga Lab Cache Station" << QByteArray("GIGA ", 5);
    // Only XML white space makes a blank text; other spaces are characters.
    QTest::newRow("a no-break space") << QStringLiteral("\u00A0") << QByteArray("\xA0\0\0\0\0", 5);
    QTest::newRow("an em space") << QStringLiteral("\u2003") << QByteArray("?\0\0\0\0", 5);
    QTest::newRow("XML white space only") << QStringLiteral(" \t\n ") << QByteArray(5, '\0');
    QTest::newRow("blanks around") << " GC1A2B3 " << QByteArray("1A2B3", 5);
    QTest::newRow("on a line of its own") << "\n\t\tgc12ab\r\n  " << QByteArray("12AB\0", 5);
    QTest::newRow("blanks inside stay") << "GC1 2" << QByteArray("1 2\0\0", 5);
    QTest::newRow("a no-break space is no blank")
        << QString::fromUtf8("\u00A0GC1") << QByteArray("\xA0GC1\0", 5);
}

void CacheRecordTest::readsCode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, code);
    // isNull rather than isEmpty keeps the rows "empty" and "missing" apart: the first still
    // writes a name element, the second writes none.
    const QString nameXml =
        name.isNull() ? QString() : QStringLiteral("<name>%1</name>").arg(name.toHtmlEscaped());
    const CacheRecord record =
        read(QStringLiteral("<wpt lat=\"1\" lon=\"2\">%1</wpt>").arg(nameXml));
    QCOMPARE(QByteArray(record.code, 5), code);
}

// Containers are numbered 1 to 4 from micro to large in any letter case, anything else is 0.
// Ratings are doubled to keep half steps in an int: 1.5 gives 3, and 2.74 gives 5.48, cut to 5.
void CacheRecordTest::readsCacheDetails_data()
{
    QTest::addColumn<QString>("wpt");
    QTest::addColumn<int>("container");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("terrain");

    // One arg call with three texts fills all places in a single pass, so a percent sign in one
    // text cannot be taken for the place of the next.
    const auto details = [](const char *container, const char *difficulty, const char *terrain) {
        return cacheXml(QStringLiteral("<groundspeak:container>%1</groundspeak:container>"
                                       "<groundspeak:difficulty>%2</groundspeak:difficulty>"
                                       "<groundspeak:terrain>%3</groundspeak:terrain>")
                            .arg(QString::fromUtf8(container), QString::fromUtf8(difficulty),
                                 QString::fromUtf8(terrain)));
    };
    QTest::newRow("micro 1/1") << details("Micro", "1", "1") << 1 << 2 << 2;
    QTest::newRow("Small 1.5/5") << details("Small", "1.5", "5") << 2 << 3 << 10;
    QTest::newRow("REGULAR") << details("REGULAR", "2", "2.5") << 3 << 4 << 5;
    QTest::newRow("large") << details("large", "4.5", "3.5") << 4 << 9 << 7;
    QTest::newRow("Not chosen") << details("Not chosen", "1", "1") << 0 << 2 << 2;
    QTest::newRow("Other") << details("Other", "1", "1") << 0 << 2 << 2;
    QTest::newRow("Virtual") << details("Virtual", "1", "1") << 0 << 2 << 2;
    // The container text is compared untrimmed, unlike the name and the ratings, so blanks around
    // a known word make it unknown.
    QTest::newRow("padded container") << details(" Small ", "1", "1") << 0 << 2 << 2;
    QTest::newRow("2.74 truncates to 5") << details("", "2.74", "2.74") << 0 << 5 << 5;
    QTest::newRow("terrain abc") << details("", "1", "abc") << 0 << 2 << 0;
    // The pointer from constData lives until the end of the full statement; details has copied the
    // text into a QString by then.
    QTest::newRow("ratings read whole")
        << details("", QByteArray(300, '0').append("1.5").constData(), "+2.5") << 0 << 3 << 5;
    QTest::newRow("ratings with XML white space")
        << details("", "\t1.5\n", "\r\n 2 ") << 0 << 3 << 4;
    QTest::newRow("ratings with other spaces")
        << details("", "1.5\u00A0", "\u20032") << 0 << 0 << 0;
    QTest::newRow("empty ratings") << details("", "", "") << 0 << 0 << 0;
    QTest::newRow("beyond single precision") << details("", "1e39", "-1e39") << 0 << 0 << 0;
    QTest::newRow("infinite and nan") << details("", "inf", "nan") << 0 << 0 << 0;
    // 3e38 still fits single precision but its double does not, and 1e10 doubled exceeds a 32-bit
    // int. Converting such values to int is undefined in C++, so they must become 0 beforehand.
    QTest::newRow("large finite") << details("", "3e38", "1e10") << 0 << 0 << 0;
    QTest::newRow("cache missing")
        << QStringLiteral("<wpt lat=\"1\" lon=\"2\"><name>GC1</name></wpt>") << 0 << 0 << 0;
    QTest::newRow("unprefixed cache")
        << QStringLiteral("<wpt><cache><container>small</container>"
                          "<difficulty>3</difficulty><terrain>4</terrain></cache></wpt>")
        << 2 << 6 << 8;
    // This text closes the first cache and opens a second, which the end of cacheXml closes. Large
    // wins over the later Micro, and the 5 in the second cache must not turn up as 10.
    QTest::newRow("first cache and first child only")
        << cacheXml(QStringLiteral("<groundspeak:container>Large</groundspeak:container>"
                                   "<groundspeak:container>Micro</groundspeak:container>"
                                   "</groundspeak:cache><groundspeak:cache>"
                                   "<groundspeak:difficulty>5</groundspeak:difficulty>"))
        << 4 << 0 << 0;
    QTest::newRow("details nested deeper are not read") << cacheXml(
        QStringLiteral("<groundspeak:logs><groundspeak:container>Small</groundspeak:container>"
                       "</groundspeak:logs>")) << 0 << 0 << 0;
}

void CacheRecordTest::readsCacheDetails()
{
    QFETCH(QString, wpt);
    QFETCH(int, container);
    QFETCH(int, difficulty);
    QFETCH(int, terrain);
    const CacheRecord record = read(wpt);
    QCOMPARE(record.container, container);
    QCOMPARE(record.difficulty, difficulty);
    QCOMPARE(record.terrain, terrain);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CacheRecordTest)
#include "tst_cacherecord.moc"
