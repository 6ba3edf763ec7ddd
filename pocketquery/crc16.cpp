#include "pocketquery/cachedatabase.h"

#include <array>

namespace {
// Table of the reflected CCITT polynomial 0x8408.
constexpr std::array<quint16, 256> makeCcittTable()
{
    std::array<quint16, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        quint16 crc = static_cast<quint16>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0x8408) : static_cast<quint16>(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr std::array<quint16, 256> kCcittTable = makeCcittTable();
} // namespace

quint16 crc16(const unsigned char *data, qsizetype length, quint16 start)
{
    quint16 crc = start;
    for (qsizetype i = 0; i < length; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ kCcittTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}
