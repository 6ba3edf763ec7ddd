#pragma once

#include <QByteArray>
#include <QtGlobal>

// The value of pi the receiver's format is built on; positions go to radians and back with it.
constexpr double kPi = 3.14159265;

// One cache between the Pocket Query file and the database image.
struct CacheRecord
{
    double latitude = 0.0;    // radians, north positive
    double longitude = 0.0;   // radians, east positive
    qint32 difficulty = 0;    // half stars
    qint32 terrain = 0;       // half stars
    qint32 container = 0;     // 1 micro, 2 small, 3 regular, 4 large, 0 anything else
    char code[5] = {};        // waypoint code without "GC", Latin-1, 0-padded, no terminator
};

// What one "wpt" element of the file says about its cache, in UTF-8; a missing part is an empty
// text.
struct WaypointTexts
{
    QByteArray latitude;    // the "lat" attribute
    QByteArray longitude;   // the "lon" attribute
    QByteArray name;        // text of the first "name" child
    QByteArray container;   // texts of the first "cache" child's first such children
    QByteArray difficulty;
    QByteArray terrain;
};

// The cache a record stands for, among several Pocket Queries: its five code bytes, so that names
// that differ only in case or in the blanks around them are one cache. 0 for a record without a
// code, which is never taken for another.
quint64 cacheCodeKey(const CacheRecord &record);

// Fills a cleared record from one "wpt" element's texts. Always succeeds. Numbers are read from
// their whole text (see decimalNumber). A coordinate that is not a number, not finite or beyond
// +-90 / +-180 degrees gives 0.0; a rating that is not a number or beyond the single-precision
// range gives 0.
bool readCache(const WaypointTexts &wpt, CacheRecord &record);
