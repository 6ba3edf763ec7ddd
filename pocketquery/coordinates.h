#pragma once

#include "pocketquery/cacherecord.h"

#include <QString>
#include <QStringView>

#include <optional>

// A point on the earth in degrees, north and east positive.
struct GeoPoint
{
    double latitude = 0.0;
    double longitude = 0.0;
};

// Why a typed position was refused.
enum class CoordinateProblem {
    None,
    Unreadable,            // neither decimal degrees nor degrees and minutes
    LatitudeOutOfRange,    // beyond 90 degrees
    LongitudeOutOfRange,   // beyond 180 degrees
    MinutesOutOfRange,     // 60 minutes or more
};

struct CoordinateReading
{
    std::optional<GeoPoint> point;   // none when refused
    CoordinateProblem problem = CoordinateProblem::None;
};

// Reads a position as users type it: decimal degrees with signs ("47.36872, 8.54093",
// "-33.85 151.2") or degrees and decimal minutes as geocachers write them
// ("N 47° 22.123 E 008° 32.456", also without the degree sign, with S and W).
CoordinateReading parseCoordinates(QStringView text);
// The user's text for a refusal (context "Coordinates"); empty for None.
QString coordinateProblemText(CoordinateProblem problem);

// A record's position in degrees, converted back as the receiver does.
GeoPoint recordPosition(const CacheRecord &record);
// A record's position as the receiver shows it: "N 47° 30.499 W 122° 25.164".
QString receiverPositionText(const CacheRecord &record);
// A point as geocachers write it, to the thousandth of a minute.
QString geocacherPositionText(const GeoPoint &point);

// The great-circle distance in metres and the initial bearing in degrees (0 north, 90 east).
double distanceMetres(const GeoPoint &from, const GeoPoint &to);
double bearingDegrees(const GeoPoint &from, const GeoPoint &to);
// "850 m" below a kilometre, "12.3 km" from there, "123 km" from 100 km.
QString distanceText(double metres);
// The nearest of the eight compass points: "N", "NE", "E", ...
QString compassPoint(double bearing);
// Below this distance a bearing means nothing: the cache is where one stands.
constexpr double kNoBearingMetres = 1.0;
