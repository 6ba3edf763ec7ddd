/*
 * Moves integers and check bytes between numbers and packet bytes; the 32-bit functions work
 * through the 16-bit ones, high half first.
 */
#include "sim/bytefields.h"

namespace simfields {

QByteArray fromBytes(std::initializer_list<quint8> bytes)
{
    QByteArray result;
    result.reserve(qsizetype(bytes.size()));
    for (quint8 byte : bytes)
        result.append(char(byte));
    return result;
}

void appendU16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

void appendU32(QByteArray &bytes, quint32 value)
{
    appendU16(bytes, quint16(value >> 16));
    appendU16(bytes, quint16(value & 0xFFFF));
}

quint16 readU16(const QByteArray &bytes, int at)
{
    // The casts to quint8 keep a signed char from extending its sign: bytes 05 85 read as 0x0585.
    // Both bytes must exist, as nothing here checks the range.
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

quint32 readU32(const QByteArray &bytes, int at)
{
    return (quint32(readU16(bytes, at)) << 16) | readU16(bytes, at + 2);
}

quint8 checkByte(const char *bytes, int count)
{
    quint8 sum = 0;
    for (int i = 0; i < count; ++i)
        sum = quint8(sum + quint8(bytes[i]));
    return quint8(-sum);
}

}   // namespace simfields
