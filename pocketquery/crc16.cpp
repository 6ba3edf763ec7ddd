/*
 * Feeds bytes through a lookup table built at compile time; a range may be summed in pieces, each
 * result starting the next.
 */
#include "pocketquery/cachedatabase.h"

#include "common/reflectedcrc16.h"

namespace {
// CRC-16/MCRF4XX: the CCITT polynomial 0x1021, reflected.
constexpr ReflectedCrc16Table kCcittTable = makeReflectedCrc16Table(0x8408);
}   // namespace

quint16 crc16(const unsigned char *data, qsizetype length, quint16 start)
{
    return updateReflectedCrc16(kCcittTable, data, static_cast<std::size_t>(length), start);
}
