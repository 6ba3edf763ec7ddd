#include "flashengine/flashengine.h"

#include <array>

namespace {
// Table of the reflected polynomial 0xA001 (0x8005 reflected).
constexpr std::array<quint16, 256> makeModbusTable()
{
    std::array<quint16, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        quint16 crc = static_cast<quint16>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr std::array<quint16, 256> kModbusTable = makeModbusTable();
} // namespace

quint16 crc16Update(const unsigned char *data, quint32 count, quint16 crcIn)
{
    quint16 crc = crcIn;
    for (quint32 i = 0; i < count; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ kModbusTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}
