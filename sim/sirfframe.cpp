/*
 * Builds checksummed binary frames and picks them out of a byte stream. The assembler collects
 * bytes in one buffer and tests start, length, sum and end as soon as enough have come; a failed
 * test past the first byte replays the buffer from its second byte.
 */
#include "sim/sirfframe.h"

#include "sim/bytefields.h"

namespace sirfframe {

namespace {
constexpr char kStart1 = char(0xA0);
constexpr char kStart2 = char(0xA2);
constexpr char kEnd1 = char(0xB0);
constexpr char kEnd2 = char(0xB3);
constexpr int kHeaderLength = 4;
constexpr int kTrailerLength = 4;

// Bytes are added unsigned, so A0 counts as 160 where a plain char may be negative; only the low
// 15 bits of the sum are kept.
quint16 payloadSum(const char *payload, int length)
{
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += quint8(payload[i]);
    return quint16(sum & 0x7FFF);
}
}   // namespace

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append(kStart1);
    bytes.append(kStart2);
    simfields::appendU16(bytes, quint16(payload.size() & 0x7FFF));
    bytes.append(payload);
    simfields::appendU16(bytes, payloadSum(payload.constData(), int(payload.size())));
    bytes.append(kEnd1);
    bytes.append(kEnd2);
    return bytes;
}

std::optional<QByteArray> Assembler::feed(char byte)
{
    pending.append(byte);
    if (pending.size() == 1 && pending.at(0) != kStart1) {
        pending.clear();
        return std::nullopt;
    }
    if (pending.size() == 2 && pending.at(1) != kStart2) {
        resynchronise();
        return std::nullopt;
    }
    if (pending.size() < kHeaderLength)
        return std::nullopt;
    const int length = simfields::readU16(pending, 2);
    // Refused at the header, since waiting for the claimed length would swallow good frames that
    // follow.
    if (length > kMaxPayloadLength) {
        resynchronise();
        return std::nullopt;
    }
    if (pending.size() < kHeaderLength + length + kTrailerLength)
        return std::nullopt;
    const QByteArray payload = pending.mid(kHeaderLength, length);
    const bool intact = simfields::readU16(pending, kHeaderLength + length)
                            == payloadSum(payload.constData(), length)
                        && pending.at(kHeaderLength + length + 2) == kEnd1
                        && pending.at(kHeaderLength + length + 3) == kEnd2;
    // An empty payload is dropped even when its sum and end bytes are right.
    if (!intact || payload.isEmpty()) {
        resynchronise();
        return std::nullopt;
    }
    pending.clear();
    return payload;
}

void Assembler::reset()
{
    pending.clear();
}

// Drops the false start and looks for the next one in what was already received. A frame
// lying wholly inside the broken one's bytes is not handed on: it would be one the host never sent.
void Assembler::resynchronise()
{
    // feed() may come back here, but with fewer bytes each time, so this ends. After A0 A0 the
    // second A0 is kept as a possible start, and an A2 then completes it.
    const QByteArray rest = pending.mid(1);
    pending.clear();
    for (char byte : rest)
        feed(byte);
}

}   // namespace sirfframe
