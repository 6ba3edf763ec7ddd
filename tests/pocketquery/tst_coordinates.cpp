/*
 * Checks the conversions between position texts and degrees in both directions, and the distance
 * and bearing between two points. Typed text goes through parseCoordinates(), which yields either
 * a point or a problem. Going back, one text rounds for people while the other truncates as the
 * receiver does, and the rounded one is parsed again to close the circle. Expected values are
 * written out in the rows, so they do not depend on the code under test.
 */
#include "pocketquery/coordinates.h"

#include <QtTest>

#include <cmath>

class CoordinatesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsPositions_data();
    void readsPositions();
    void refusesBadPositions_data();
    void refusesBadPositions();
    void writesPositions_data();
    void writesPositions();
    void measuresDistanceAndBearing_data();
    void measuresDistanceAndBearing();
    void namesDistancesAndCompassPoints();
};

// Lets the enum be a column type: addColumn() and QFETCH identify types through Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CoordinateProblem)

namespace {

// In degrees. On the ground this is about 0.1 mm, so it allows for floating-point rounding and
// nothing more.
constexpr double kDegreeTolerance = 1e-9;

// For example, 47 and 22.123 give 47 + 22.123 / 60 = 47.368717. Pass positive degrees and negate
// the result for south and west: -minutes(33, 51) is -33.85, while minutes(-33, 51) would be
// -32.15.
double minutes(double degrees, double minutesPart)
{
    return degrees + minutesPart / 60.0;
}

}   // namespace

void CoordinatesTest::readsPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("decimal, comma") << "47.36872, 8.54093" << 47.36872 << 8.54093;
    QTest::newRow("decimal, no blank") << "47.36872,8.54093" << 47.36872 << 8.54093;
    QTest::newRow("decimal, blanks only") << "  -33.85 151.2 " << -33.85 << 151.2;
    QTest::newRow("decimal, signs") << "+47.5, -122.25" << 47.5 << -122.25;
    QTest::newRow("decimal, whole degrees") << "0, 0" << 0.0 << 0.0;
    // The limits themselves are valid; refusesBadPositions_data() has the values just beyond them.
    QTest::newRow("decimal, the poles' limits") << "-90, 180" << -90.0 << 180.0;
    QTest::newRow("minutes") << "N 47° 22.123 E 008° 32.456" << minutes(47, 22.123)
                             << minutes(8, 32.456);
    QTest::newRow("minutes, no degree sign")
        << "N47 22.123 E8 32.456" << minutes(47, 22.123) << minutes(8, 32.456);
    QTest::newRow("minutes, south and west")
        << "S 33° 51.000 W 070° 12.5" << -minutes(33, 51) << -minutes(70, 12.5);
    QTest::newRow("minutes, small letters and minute marks")
        << "n 47° 22.123' e 008° 32.456'" << minutes(47, 22.123) << minutes(8, 32.456);
    QTest::newRow("minutes, comma between the halves")
        << "N 47° 22.123, E 008° 32.456" << minutes(47, 22.123) << minutes(8, 32.456);
    QTest::newRow("minutes, whole minutes")
        << "N 47° 22 E 8° 5" << minutes(47, 22) << minutes(8, 5);
    QTest::newRow("minutes, the limits") << "N 90° 00.000 W 180° 00.000" << 90.0 << -180.0;
}

void CoordinatesTest::readsPositions()
{
    QFETCH(QString, text);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const CoordinateReading reading = parseCoordinates(text);
    QCOMPARE(reading.problem, CoordinateProblem::None);
    // The point must be there before the lines below dereference it.
    QVERIFY(reading.point);
    QVERIFY(std::fabs(reading.point->latitude - latitude) < kDegreeTolerance);
    QVERIFY(std::fabs(reading.point->longitude - longitude) < kDegreeTolerance);
}

void CoordinatesTest::refusesBadPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CoordinateProblem>("problem");
    QTest::newRow("empty") << "" << CoordinateProblem::Unreadable;
    QTest::newRow("garbage") << "home sweet home" << CoordinateProblem::Unreadable;
    QTest::newRow("one number") << "47.36872" << CoordinateProblem::Unreadable;
    QTest::newRow("three numbers") << "47.1, 8.2, 3" << CoordinateProblem::Unreadable;
    // A comma separates latitude from longitude and is not read as a decimal mark.
    QTest::newRow("decimal commas") << "47,5 8,5" << CoordinateProblem::Unreadable;
    QTest::newRow("number with trailing text") << "47.1, 8.2 km" << CoordinateProblem::Unreadable;
    QTest::newRow("latitude beyond 90") << "91, 8" << CoordinateProblem::LatitudeOutOfRange;
    QTest::newRow("latitude just beyond -90")
        << "-90.0001, 0" << CoordinateProblem::LatitudeOutOfRange;
    QTest::newRow("longitude beyond 180") << "45, 180.5" << CoordinateProblem::LongitudeOutOfRange;
    // Minutes must stay below 60; the value is not carried over into 48 degrees.
    QTest::newRow("60 minutes") << "N 47° 60.000 E 008° 32.456"
                                << CoordinateProblem::MinutesOutOfRange;
    QTest::newRow("longitude's minutes")
        << "N 47° 22.123 E 008° 75.1" << CoordinateProblem::MinutesOutOfRange;
    // Each number is within its own range here, and only their sum, 90 + 0.001 / 60, passes the
    // pole. The range check must therefore come after degrees and minutes are joined.
    QTest::newRow("north of the pole")
        << "N 90° 00.001 E 0° 0" << CoordinateProblem::LatitudeOutOfRange;
    QTest::newRow("degrees and minutes beyond 180")
        << "S 10° 0 W 180° 0.5" << CoordinateProblem::LongitudeOutOfRange;
    QTest::newRow("two latitudes") << "N 47° 22.123 N 008° 32.456" << CoordinateProblem::Unreadable;
    // With letters the order is still fixed, latitude first; the halves are not sorted by their
    // letters.
    QTest::newRow("halves swapped")
        << "E 008° 32.456 N 47° 22.123" << CoordinateProblem::Unreadable;
    QTest::newRow("sign beside a letter") << "N -47° 22.1 E 8° 1" << CoordinateProblem::Unreadable;
    QTest::newRow("decimal degrees beside minutes")
        << "N 47.5° 22.123 E 8° 32.4" << CoordinateProblem::Unreadable;
    QTest::newRow("half missing") << "N 47° 22.123" << CoordinateProblem::Unreadable;
}

void CoordinatesTest::refusesBadPositions()
{
    QFETCH(QString, text);
    QFETCH(CoordinateProblem, problem);
    const CoordinateReading reading = parseCoordinates(text);
    QCOMPARE(reading.problem, problem);
    // A refused text must not carry a point along with its problem, and each problem used in the
    // rows needs a text to show.
    QVERIFY(!reading.point);
    QVERIFY(!coordinateProblemText(problem).isEmpty());
}

void CoordinatesTest::writesPositions_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("geocachers");   // a typed point
    QTest::addColumn<QString>("receiver");     // a record, truncated as the receiver shows it
    // 0.368716 * 60 = 22.12296 minutes, which rounds to 22.123 and truncates to 22.122. The
    // longitude does the same with 32.45598.
    QTest::newRow("north east") << 47.368716 << 8.540933 << "N 47° 22.123 E 008° 32.456"
                                << "N 47° 22.122 E 008° 32.455";
    QTest::newRow("north west") << 47.508333 << -122.4194 << "N 47° 30.500 W 122° 25.164"
                                << "N 47° 30.499 W 122° 25.163";
    // Whole degrees come back from radians a hair below: the receiver shows 59.999 minutes.
    QTest::newRow("south west") << -45.0 << -70.208333 << "S 45° 00.000 W 070° 12.500"
                                << "S 44° 59.999 W 070° 12.499";
    // 0.9999999 * 60 = 59.999994 minutes would round to 60.000, which parseCoordinates() refuses.
    // The rounding has to carry into the degrees, while the truncated text stays at 59.999.
    QTest::newRow("rounds up into the next degree")
        << 47.9999999 << 0.0 << "N 48° 00.000 E 000° 00.000"
        << "N 47° 59.999 E 000° 00.000";
}

void CoordinatesTest::writesPositions()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, geocachers);
    QFETCH(QString, receiver);
    QCOMPARE(geocacherPositionText(GeoPoint{latitude, longitude}), geocachers);
    CacheRecord record;
    // A record holds radians. The truncated text can depend on the last bit of this value, as the
    // 45 degree row shows, so the order of the multiplication and the division matters.
    record.latitude = (latitude * kPi) / 180.0;
    record.longitude = (longitude * kPi) / 180.0;
    QCOMPARE(receiverPositionText(record), receiver);
    // What is shown reads back as the same point.
    const CoordinateReading reading = parseCoordinates(geocachers);
    QVERIFY(reading.point);
    // Three decimals of a minute are off by at most 0.0005 / 60, about 0.0000083 degrees, which
    // just fits this tolerance.
    QVERIFY(std::fabs(reading.point->latitude - latitude) < 1e-5);
}

// The start is always the point 0, 0, so moves along the equator or a meridian have a bearing that
// is known exactly and a length of whole degrees.
void CoordinatesTest::measuresDistanceAndBearing_data()
{
    QTest::addColumn<double>("toLatitude");
    QTest::addColumn<double>("toLongitude");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("bearing");
    // One degree of a great circle is 2 pi R / 360 with the mean radius.
    const double degree = 111195.08;
    QTest::newRow("north") << 1.0 << 0.0 << degree << 0.0;
    QTest::newRow("east") << 0.0 << 1.0 << degree << 90.0;
    QTest::newRow("south") << -1.0 << 0.0 << degree << 180.0;
    QTest::newRow("west") << 0.0 << -1.0 << degree << 270.0;
    // 179 degrees and not 180, because at the opposite point of the globe every direction is
    // equally short and no single bearing is right.
    QTest::newRow("far west") << 0.0 << -179.0 << 179 * degree << 270.0;
    // There is no direction between equal points; 0 is the agreed answer.
    QTest::newRow("the same point") << 0.0 << 0.0 << 0.0 << 0.0;
}

void CoordinatesTest::measuresDistanceAndBearing()
{
    QFETCH(double, toLatitude);
    QFETCH(double, toLongitude);
    QFETCH(double, metres);
    QFETCH(double, bearing);
    const GeoPoint from{0.0, 0.0};
    const GeoPoint to{toLatitude, toLongitude};
    // The metres per degree are rounded to a centimetre, and 179 times an error of up to 0.005 m
    // is still below 1 m.
    QVERIFY2(std::fabs(distanceMetres(from, to) - metres) < 1.0,
             qPrintable(QString::number(distanceMetres(from, to))));
    // A plain difference without wrapping at 360, so a result a hair below 360 would fail the
    // north row. West must come out as 270 and not as -90.
    QVERIFY2(std::fabs(bearingDegrees(from, to) - bearing) < 1e-6,
             qPrintable(QString::number(bearingDegrees(from, to))));
}

void CoordinatesTest::namesDistancesAndCompassPoints()
{
    // Metres are shown whole, 12.3 km keeps one decimal and 123 km keeps none.
    QCOMPARE(distanceText(850.4), QStringLiteral("850 m"));
    QCOMPARE(distanceText(12345.0), QStringLiteral("12.3 km"));
    QCOMPARE(distanceText(123456.0), QStringLiteral("123 km"));
    QCOMPARE(compassPoint(0.0), QStringLiteral("N"));
    QCOMPARE(compassPoint(22.4), QStringLiteral("N"));
    // Eight points of 45 degrees each, centred on their direction. A boundary belongs to the next
    // point: 22.5 is already NE, and 337.5 wraps round to N. West covers 247.5 up to 292.5, so 290
    // is still W.
    QCOMPARE(compassPoint(22.5), QStringLiteral("NE"));
    QCOMPARE(compassPoint(180.0), QStringLiteral("S"));
    QCOMPARE(compassPoint(290.0), QStringLiteral("W"));
    QCOMPARE(compassPoint(337.5), QStringLiteral("N"));
    QCOMPARE(compassPoint(359.9), QStringLiteral("N"));
}

// No display is needed here either, since QtTest runs these slots with a QCoreApplication.
QTEST_GUILESS_MAIN(CoordinatesTest)
#include "tst_coordinates.moc"
