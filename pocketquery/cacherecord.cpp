#include "pocketquery/cacherecord.h"

#include "pocketquery/latin1.h"
#include "pocketquery/xmlnumber.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
// Lifts ratings such as 1.5 stored as 1.4999999 over the truncation.
constexpr double kRatingNudge = 0.00005;

double coordinateRadians(const QByteArray &text, double limit)
{
    const std::optional<double> degrees = decimalNumber(text);
    // Out-of-range degrees would not fit the image's degree byte.
    if (!degrees || !std::isfinite(*degrees) || std::fabs(*degrees) > limit)
        return 0.0;
    return (*degrees * kPi) / 180.0;
}

qint32 halfStars(const QByteArray &text)
{
    const std::optional<double> value = decimalNumber(text);
    // A rating is a single-precision number; one beyond that range is none.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return 0;
    const float stars = static_cast<float>(*value);
    const double halves = static_cast<double>(stars) * 2 + kRatingNudge;
    // Truncating anything beyond the integer range would be undefined.
    if (!(std::fabs(halves) < static_cast<double>(std::numeric_limits<qint32>::max())))
        return 0;
    return static_cast<qint32>(halves);
}

qint32 containerCode(const QByteArray &text)
{
    static const char *const sizes[] = {"micro", "small", "regular", "large"};
    const QString size = QString::fromUtf8(text).toLower();
    for (int i = 0; i < 4; ++i) {
        if (size == QLatin1String(sizes[i]))
            return i + 1;
    }
    return 0;
}

// A listing written over several lines puts blanks around the code; they are not part of it.
// Other white space, such as a no-break space, is part of the name.
void copyCode(const QByteArray &text, char *code)
{
    QByteArray name = toReceiverLatin1(QString::fromUtf8(withoutXmlBlanks(text)));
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
