/*
 * Wraps bodies into checked packets and cuts a byte stream back into them, one byte at a time.
 */
#include "sim/enginepacket.h"

#include "sim/bytefields.h"

namespace enginepacket {

QByteArray frame(const QByteArray &body)
{
    QByteArray packet;
    simfields::appendU16(packet, quint16(body.size()));
    packet.append(body);
    packet.append(char(simfields::checkByte(packet.constData(), int(packet.size()))));
    return packet;
}

std::optional<Received> Assembler::feed(char byte)
{
    pending.append(byte);
    if (pending.size() < 2)
        return std::nullopt;
    const int length = simfields::readU16(pending, 0);
    if (length > kMaxBodyLength) {
        // One byte is enough to drop: the byte left over becomes the high half of the next length
        // tried.
        pending.remove(0, 1);
        return std::nullopt;
    }
    if (pending.size() < length + 3)
        return std::nullopt;
    Received packet;
    // A packet with a wrong sum is still returned and consumed, so the caller must look at
    // sumCorrect.
    packet.sumCorrect = simfields::checkByte(pending.constData(), int(pending.size())) == 0;
    packet.body = pending.mid(2, length);
    pending.clear();
    return packet;
}

void Assembler::reset()
{
    pending.clear();
}

}   // namespace enginepacket
