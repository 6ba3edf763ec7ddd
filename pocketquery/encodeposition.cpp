#include "pocketquery/cachedatabase.h"

#include <cmath>

namespace {

constexpr double kThousandthsPerDegree = 60000.0;

// Letter, whole degrees and thousandths of minutes, truncated as the receiver expects.
void encodeCoordinate(double radians, char positive, char negative, unsigned char *out)
{
    out[0] = static_cast<unsigned char>(radians < 0 ? negative : positive);
    double degrees = std::fabs((radians * 180.0) / kPi);
    // A degree count that cannot be a byte would be undefined to convert; such a
    // position is no position.
    if (!(degrees < 256.0))
        degrees = 0.0;
    double whole = 0.0;
    const double fraction = std::modf(degrees, &whole);
    out[1] = static_cast<unsigned char>(whole);
    const auto thousandths = static_cast<quint16>(fraction * kThousandthsPerDegree);
    out[2] = static_cast<unsigned char>(thousandths & 0xFF);
    out[3] = static_cast<unsigned char>(thousandths >> 8);
}

}   // namespace

void encodePosition(double latitude, double longitude, unsigned char *out)
{
    encodeCoordinate(latitude, 'N', 'S', out);
    encodeCoordinate(longitude, 'E', 'W', out + 4);
}
