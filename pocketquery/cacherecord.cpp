#include "pocketquery/cacherecord.h"

#include "pocketquery/latin1.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
// Lifts ratings such as 1.5 stored as 1.4999999 over the truncation.
constexpr double kRatingNudge = 0.00005;

double coordinateRadians(const QString &text, double limit)
{
    bool ok = false;
    const double degrees = text.toDouble(&ok);
    // Out-of-range degrees would not fit the image's degree byte.
    if (!ok || !std::isfinite(degrees) || std::fabs(degrees) > limit)
        return 0.0;
    return (degrees * kPi) / 180.0;
}

qint32 halfStars(const QString &text)
{
    bool ok = false;
    const float stars = text.toFloat(&ok);
    if (!ok)
        return 0;
    const double halves = static_cast<double>(stars) * 2 + kRatingNudge;
    // Truncating anything beyond the integer range would be undefined.
    if (!(std::fabs(halves) < static_cast<double>(std::numeric_limits<qint32>::max())))
        return 0;
    return static_cast<qint32>(halves);
}

qint32 containerCode(const QString &text)
{
    static const char *const sizes[] = {"micro", "small", "regular", "large"};
    const QString size = text.toLower();
    for (int i = 0; i < 4; ++i) {
        if (size == QLatin1String(sizes[i]))
            return i + 1;
    }
    return 0;
}

// XML's blanks; other white space, such as a no-break space, is part of the name.
bool isXmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A listing written over several lines puts blanks around the code; they are not part of it.
QStringView withoutBlanksAround(QStringView text)
{
    while (!text.isEmpty() && isXmlBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlBlank(text.back()))
        text.chop(1);
    return text;
}

void copyCode(const QString &text, char *code)
{
    QByteArray name = toReceiverLatin1(withoutBlanksAround(text).toString());
    for (char &c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    const qsizetype skip = name.startsWith("GC") ? 2 : 0;
    std::memcpy(code, name.constData() + skip,
                qMin<qsizetype>(name.size() - skip, sizeof(CacheRecord::code)));
}

}   // namespace

quint64 cacheCodeKey(const CacheRecord &record)
{
    quint64 key = 0;
    for (const char byte : record.code)
        key = (key << 8) | static_cast<unsigned char>(byte);
    return key;
}

bool readCache(const WaypointTexts &wpt, CacheRecord &record)
{
    record.latitude = coordinateRadians(wpt.latitude, kMaxLatitude);
    record.longitude = coordinateRadians(wpt.longitude, kMaxLongitude);
    copyCode(wpt.name, record.code);
    // Empty texts, as without a "cache" element, give 0.
    record.container = containerCode(wpt.container);
    record.terrain = halfStars(wpt.terrain);
    record.difficulty = halfStars(wpt.difficulty);
    return true;
}
