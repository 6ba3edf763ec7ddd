#include "sim/flashmemory.h"

#include <algorithm>

namespace {
// CRC-16/MODBUS as the burner computes it, bit by bit: the receiver's own arithmetic, so that
// the host's checksum is compared with an independent one.
constexpr quint16 kReflectedPolynomial = 0xA001;

quint16 modbusCrc(const char *data, quint32 count, quint16 crc)
{
    for (quint32 i = 0; i < count; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ kReflectedPolynomial) : quint16(crc >> 1);
    }
    return crc;
}
}   // namespace

FlashArea::FlashArea(quint32 size, quint32 sectorSetSize, QByteArray initialContents)
    : setSize(std::max<quint32>(sectorSetSize, 1)), bytes(std::move(initialContents))
{
    bytes.resize(qsizetype(size), char(0xFF));
}

quint32 FlashArea::size() const
{
    return quint32(bytes.size());
}

const QByteArray &FlashArea::contents() const
{
    return bytes;
}

bool FlashArea::contains(quint32 start, quint32 length) const
{
    // 64-bit sum: a start near 4 GiB must not wrap into range.
    return quint64(start) + length <= size();
}

quint32 FlashArea::sectorSetCount() const
{
    return (size() + setSize - 1) / setSize;
}

bool FlashArea::sectorSet(quint32 index, quint32 *start, quint32 *length) const
{
    if (index >= sectorSetCount())
        return false;
    *start = index * setSize;
    *length = std::min(setSize, size() - *start);
    return true;
}

bool FlashArea::isSectorSet(quint32 start, quint32 length) const
{
    quint32 setStart = 0;
    quint32 setLength = 0;
    return start % setSize == 0 && sectorSet(start / setSize, &setStart, &setLength)
           && length == setLength;
}

void FlashArea::program(quint32 address, const QByteArray &data)
{
    char *target = bytes.data() + address;
    for (qsizetype i = 0; i < data.size(); ++i)
        target[i] = char(target[i] & data.at(i));
}

void FlashArea::erase(quint32 start, quint32 length)
{
    std::fill_n(bytes.data() + start, length, char(0xFF));
}

bool FlashArea::isBlank(quint32 start, quint32 length) const
{
    const char *first = bytes.constData() + start;
    return std::all_of(first, first + length, [](char byte) { return byte == char(0xFF); });
}

quint16 FlashArea::crc(quint32 start, quint32 length, quint16 initialCrc) const
{
    return modbusCrc(bytes.constData() + start, length, initialCrc);
}

namespace flashcontents {

namespace {
constexpr quint32 kOlderDatabaseLength = 70000;   // spans more than one 64 KiB sector set
constexpr quint32 kFirmwareLength = 300000;

// Deterministic bytes of an earlier load, never 0xFF so that none of them reads as erased.
QByteArray earlierLoad(quint32 areaSize, quint32 length, quint32 seed)
{
    QByteArray contents = erased(areaSize);
    quint32 state = seed;
    for (quint32 i = 0; i < std::min(length, areaSize); ++i) {
        state = state * 1664525u + 1013904223u;
        contents[qsizetype(i)] = char((state >> 24) & 0xFE);
    }
    return contents;
}
}   // namespace

QByteArray olderDatabase(quint32 areaSize)
{
    return earlierLoad(areaSize, kOlderDatabaseLength, 0xDB);
}

QByteArray firmware(quint32 areaSize)
{
    return earlierLoad(areaSize, kFirmwareLength, 0xF1);
}

QByteArray erased(quint32 areaSize)
{
    return QByteArray(qsizetype(areaSize), char(0xFF));
}

}   // namespace flashcontents
