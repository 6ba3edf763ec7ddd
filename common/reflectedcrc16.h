#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A CRC-16 with reflected input and output, one byte at a time from a 256-entry table. Both
// checksums of the program are of this kind and differ only in their polynomial.
using ReflectedCrc16Table = std::array<std::uint16_t, 256>;

// The table of a polynomial given in reflected form (0x8408 for CCITT, 0xA001 for 0x8005).
constexpr ReflectedCrc16Table makeReflectedCrc16Table(std::uint16_t reflectedPolynomial)
{
    ReflectedCrc16Table table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        auto crc = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ reflectedPolynomial)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

// Continues crc over the bytes.
inline std::uint16_t updateReflectedCrc16(const ReflectedCrc16Table &table,
                                          const unsigned char *data, std::size_t length,
                                          std::uint16_t crc)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}
