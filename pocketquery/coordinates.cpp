/*
 * Reads typed positions into degrees and turns points and records into text, distances and
 * bearings. Parsing tries the decimal form, then degrees and minutes, and both end in the same
 * range check; a refusal carries its problem and no point. Position text has two sources: a point
 * is rounded here from its degrees, while a record is first encoded as for the image and the text
 * is made from those bytes. Distance and bearing take degrees and convert them to radians
 * themselves.
 */
#include "pocketquery/coordinates.h"

#include "pocketquery/cachedatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr double kEarthRadiusMetres = 6371008.8;   // the mean radius
// For the geometry on the globe only; record positions are converted with kPi, the value they were
// built on.
constexpr double kTruePi = 3.14159265358979323846;
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr double kMinutesPerDegree = 60.0;
constexpr int kThousandthsPerDegree = 60000;

double toRadians(double degrees)
{
    return degrees * kTruePi / 180.0;
}

// 47.36872, 8.54093 / -33.85 151.2: a comma, blanks or both between the two numbers.
const QRegularExpression &decimalForm()
{
    // The comma or blank is required. Were it optional, the single number 47.36872 would match as
    // 47.3687 and 2.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([+-]?\d+(?:\.\d+)?)\s*(?:,|\s)\s*([+-]?\d+(?:\.\d+)?)\s*$)"));
    return form;
}

// N 47° 22.123 E 008° 32.456: the degree sign, or a blank, between degrees and minutes; a
// minute sign and a comma between the halves may be given.
const QRegularExpression &minutesForm()
{
    // Groups 1 to 3 are the latitude's letter, degrees and minutes, groups 4 to 6 the longitude's.
    // A degree sign or blank must part degrees from minutes, or N 4722 could be read as 472
    // degrees 2 minutes.
    static const QRegularExpression form(
        QStringLiteral(
            R"(^\s*([NS])\s*(\d{1,3})\s*(?:[°º]\s*|\s+)(\d{1,2}(?:\.\d+)?)\s*['′]?)"
            R"(\s*,?\s*([EW])\s*(\d{1,3})\s*(?:[°º]\s*|\s+)(\d{1,2}(?:\.\d+)?)\s*['′]?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return form;
}

CoordinateReading refusal(CoordinateProblem problem)
{
    CoordinateReading reading;
    reading.problem = problem;
    return reading;
}

// The limits themselves are accepted, so exactly 90 or 180 degrees passes. When both values are
// out of range, the latitude is the one reported.
CoordinateReading checked(double latitude, double longitude)
{
    if (std::fabs(latitude) > kMaxLatitude)
        return refusal(CoordinateProblem::LatitudeOutOfRange);
    if (std::fabs(longitude) > kMaxLongitude)
        return refusal(CoordinateProblem::LongitudeOutOfRange);
    CoordinateReading reading;
    reading.point = GeoPoint{latitude, longitude};
    return reading;
}

// One half of the geocachers' form; false when its minutes are 60 or more.
bool degreesAndMinutes(const QString &hemisphere, const QString &degrees, const QString &minutes,
                       double *value)
{
    const double wholeMinutes = minutes.toDouble();
    if (wholeMinutes >= kMinutesPerDegree)
        return false;
    // The sign goes on the finished sum: S 33° 51 is -(33 + 51 / 60) = -33.85, whereas negating
    // only the degrees would give -32.15.
    const double magnitude = degrees.toDouble() + wholeMinutes / kMinutesPerDegree;
    // The pattern ignores case, so the letter may arrive in lower case.
    const QChar letter = hemisphere.at(0).toUpper();
    *value = (letter == QLatin1Char('S') || letter == QLatin1Char('W')) ? -magnitude : magnitude;
    return true;
}

QString halfText(char positive, char negative, double degrees, int degreeDigits)
{
    // Rounds once, before splitting, so that a carry reaches the degrees: 47.9999999 gives
    // 2879999.994, rounded to 2880000, and shows as 48° 00.000 rather than 47° 60.000.
    const qint64 thousandths = std::llround(std::fabs(degrees) * kThousandthsPerDegree);
    return QStringLiteral("%1 %2° %3.%4")
        .arg(QLatin1Char(degrees < 0 ? negative : positive))
        .arg(thousandths / kThousandthsPerDegree, degreeDigits, 10, QLatin1Char('0'))
        .arg((thousandths % kThousandthsPerDegree) / 1000, 2, 10, QLatin1Char('0'))
        .arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
}

QString encodedHalfText(const unsigned char *bytes, int degreeDigits)
{
    // The four bytes are letter, degrees, then thousandths of minutes with the low byte first:
    // 0x6B 0x56 is 0x566B = 22123, shown as 22.123.
    const int thousandths = bytes[2] | (bytes[3] << 8);
    return QStringLiteral("%1 %2° %3.%4")
        .arg(QLatin1Char(static_cast<char>(bytes[0])))
        .arg(int(bytes[1]), degreeDigits, 10, QLatin1Char('0'))
        .arg(thousandths / 1000, 2, 10, QLatin1Char('0'))
        .arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
}

}   // namespace

CoordinateReading parseCoordinates(QStringView text)
{
    const QRegularExpressionMatch decimal = decimalForm().match(text.toString());
    if (decimal.hasMatch())
        return checked(decimal.captured(1).toDouble(), decimal.captured(2).toDouble());
    const QRegularExpressionMatch minutes = minutesForm().match(text.toString());
    if (!minutes.hasMatch())
        return refusal(CoordinateProblem::Unreadable);
    double latitude = 0.0;
    double longitude = 0.0;
    // Minutes are checked in both halves before any degree range, so N 95° 60 E 8° 0 is refused
    // for its minutes, not its latitude.
    if (!degreesAndMinutes(minutes.captured(1), minutes.captured(2), minutes.captured(3), &latitude)
        || !degreesAndMinutes(minutes.captured(4), minutes.captured(5), minutes.captured(6),
                              &longitude))
        return refusal(CoordinateProblem::MinutesOutOfRange);
    return checked(latitude, longitude);
}

QString coordinateProblemText(CoordinateProblem problem)
{
    switch (problem) {
    case CoordinateProblem::Unreadable:
        return QCoreApplication::translate(
            "Coordinates", "Give the position as decimal degrees (47.36872, 8.54093) or as "
                           "geocachers write it (N 47° 22.123 E 008° 32.456).");
    case CoordinateProblem::LatitudeOutOfRange:
        return QCoreApplication::translate("Coordinates",
                                           "The latitude lies beyond 90 degrees north or south.");
    case CoordinateProblem::LongitudeOutOfRange:
        return QCoreApplication::translate("Coordinates",
                                           "The longitude lies beyond 180 degrees east or west.");
    case CoordinateProblem::MinutesOutOfRange:
        return QCoreApplication::translate("Coordinates", "The minutes must be below 60.");
    case CoordinateProblem::None:
        break;
    }
    return QString();
}

GeoPoint recordPosition(const CacheRecord &record)
{
    // Must divide by the same kPi that made the radians; the exact pi would shift 180 degrees by
    // about 0.0000002.
    return GeoPoint{(record.latitude * 180.0) / kPi, (record.longitude * 180.0) / kPi};
}

QString receiverPositionText(const CacheRecord &record)
{
    unsigned char bytes[8] = {};
    encodePosition(record.latitude, record.longitude, bytes);
    // Latitude fills the first four bytes and longitude the last four; degrees are padded to two
    // and three digits.
    return encodedHalfText(bytes, 2) + QLatin1Char(' ') + encodedHalfText(bytes + 4, 3);
}

QString geocacherPositionText(const GeoPoint &point)
{
    return halfText('N', 'S', point.latitude, 2) + QLatin1Char(' ')
           + halfText('E', 'W', point.longitude, 3);
}

// Uses the haversine formula. One degree along the equator gives a = sin²(0.5°) and about 111,195
// m. Crossing the 180th meridian needs no special case, because a step of 359 degrees has the same
// squared half sine as one of 1 degree.
double distanceMetres(const GeoPoint &from, const GeoPoint &to)
{
    const double halfLatitude = std::sin(toRadians(to.latitude - from.latitude) / 2);
    const double halfLongitude = std::sin(toRadians(to.longitude - from.longitude) / 2);
    const double a = halfLatitude * halfLatitude
                     + std::cos(toRadians(from.latitude)) * std::cos(toRadians(to.latitude))
                           * halfLongitude * halfLongitude;
    // For nearly opposite points rounding can lift a just above 1, where asin would return NaN.
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(qMin(1.0, a)));
}

double bearingDegrees(const GeoPoint &from, const GeoPoint &to)
{
    const double fromLatitude = toRadians(from.latitude);
    const double toLatitude = toRadians(to.latitude);
    const double longitudeStep = toRadians(to.longitude - from.longitude);
    const double y = std::sin(longitudeStep) * std::cos(toLatitude);
    const double x = std::cos(fromLatitude) * std::sin(toLatitude)
                     - std::sin(fromLatitude) * std::cos(toLatitude) * std::cos(longitudeStep);
    const double degrees = std::atan2(y, x) * 180.0 / kTruePi;
    // atan2 returns -180 to 180 degrees; due west comes out as -90 and becomes 270.
    return degrees < 0 ? degrees + 360.0 : degrees;
}

QString distanceText(double metres)
{
    if (metres < 1000.0)
        return QStringLiteral("%1 m").arg(std::lround(metres));
    if (metres < 100000.0)
        return QStringLiteral("%1 km").arg(metres / 1000.0, 0, 'f', 1);
    return QStringLiteral("%1 km").arg(std::lround(metres / 1000.0));
}

QString compassPoint(double bearing)
{
    static const char *const kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Adding half a sector centres each 45-degree sector on its point: 350 + 22.5 wraps to 12.5,
    // sector 0, N; 22.5 becomes 45, sector 1, NE.
    const int sector = static_cast<int>(std::floor(std::fmod(bearing + 22.5, 360.0) / 45.0));
    return QLatin1String(kPoints[qBound(0, sector, 7)]);
}
