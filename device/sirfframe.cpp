#include "device/sirfframe.h"

namespace sirf {
namespace {
constexpr unsigned char kStart[] = {0xA0, 0xA2};
constexpr unsigned char kEnd[] = {0xB0, 0xB3};
constexpr int kMaxFramedPayload = 0x7FFF;
constexpr unsigned kChecksumModulus = 0x8000;

unsigned checksum(const unsigned char *payload, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += payload[i];
    return sum % kChecksumModulus;
}

unsigned bigEndian16(const unsigned char *bytes)
{
    return (unsigned(bytes[0]) << 8) | bytes[1];
}

void appendBigEndian16(QByteArray &bytes, unsigned value)
{
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

void appendPair(QByteArray &bytes, const unsigned char (&pair)[2])
{
    bytes.append(static_cast<char>(pair[0])).append(static_cast<char>(pair[1]));
}

bool matchesPair(const unsigned char *bytes, const unsigned char (&pair)[2])
{
    return bytes[0] == pair[0] && bytes[1] == pair[1];
}
}   // namespace

}   // namespace sirf

QByteArray sirfFrame(const QByteArray &payload)
{
    using namespace sirf;
    if (payload.size() > kMaxFramedPayload)
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(payload.constData());
    QByteArray framed;
    framed.reserve(payload.size() + kHeaderSize + kTrailerSize);
    appendPair(framed, kStart);
    appendBigEndian16(framed, unsigned(payload.size()));
    framed.append(payload);
    appendBigEndian16(framed, checksum(bytes, int(payload.size())));
    appendPair(framed, kEnd);
    return framed;
}

namespace sirf {

bool hasStartSequence(const unsigned char *header)
{
    return matchesPair(header, kStart);
}

int payloadLength(const unsigned char *header)
{
    return int(bigEndian16(header + 2));
}

bool trailerFits(const unsigned char *payload, int length, const unsigned char *trailer)
{
    return bigEndian16(trailer) == checksum(payload, length) && matchesPair(trailer + 2, kEnd);
}

}   // namespace sirf
