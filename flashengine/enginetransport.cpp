#include "flashengine/enginetransport.h"

#include "device/serialport.h"
#include "device/trace.h"

#include <cstring>

namespace {
constexpr int kLengthFieldSize = 2;

bool readExactly(unsigned char *buffer, int count)
{
    int received = 0;
    return serialRead(buffer, count, &received) == 1 && received == count;
}

bool writeExactly(const unsigned char *buffer, int count)
{
    int sent = 0;
    return serialWrite(buffer, count, &sent) == 1 && sent == count;
}
} // namespace

EngineState &engineState()
{
    static EngineState state;
    return state;
}

unsigned char checkByte(const unsigned char *bytes, int count)
{
    unsigned int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<unsigned char>(0x100 - (sum & 0xFF));
}

unsigned char *requestBody()
{
    return engineState().packetBuffer.data() + kLengthFieldSize;
}

const unsigned char *replyBody()
{
    return engineState().packetBuffer.data();
}

bool sendPacket(int bodyLength)
{
    if (bodyLength < 0 || bodyLength > kMaxRequestBodyLength)
        return false;
    unsigned char *packet = engineState().packetBuffer.data();
    packet[0] = static_cast<unsigned char>(bodyLength >> 8);
    packet[1] = static_cast<unsigned char>(bodyLength);
    const int checkedLength = kLengthFieldSize + bodyLength;
    packet[checkedLength] = checkByte(packet, checkedLength);
    const int packetLength = checkedLength + 1;
    if (!writeExactly(packet, packetLength)) {
        qCDebug(lcFlash) << "packet write failed, opcode" << packet[kLengthFieldSize];
        return false;
    }
    unsigned char answer = 0;
    if (!readExactly(&answer, 1)) {
        qCDebug(lcFlash) << "no answer byte to opcode" << packet[kLengthFieldSize];
        return false;
    }
    if (answer != kAck)
        qCDebug(lcFlash) << "packet refused with" << Qt::hex << answer;
    return answer == kAck;
}

bool receivePacket()
{
    EngineState &state = engineState();
    unsigned char lengthBytes[kLengthFieldSize];
    if (!readExactly(lengthBytes, kLengthFieldSize)) {
        qCDebug(lcFlash) << "no reply packet";
        return false;
    }
    const int bodyLength = (lengthBytes[0] << 8) | lengthBytes[1];
    // A longer reply could not be held; it is refused before a single body byte is read.
    if (bodyLength > kMaxReplyBodyLength) {
        qCDebug(lcFlash) << "reply too long:" << bodyLength;
        return false;
    }
    unsigned char *body = state.packetBuffer.data();
    if (!readExactly(body, bodyLength + 1)) {
        qCDebug(lcFlash) << "reply cut short, announced" << bodyLength;
        return false;
    }
    unsigned int sum = lengthBytes[0] + lengthBytes[1];
    for (int i = 0; i <= bodyLength; ++i)
        sum += body[i];
    const unsigned char answer = (sum & 0xFF) == 0 ? kAck : kNak;
    if (!writeExactly(&answer, 1))
        return false;
    state.replyLength = bodyLength;
    if (answer != kAck)
        qCDebug(lcFlash) << "reply with a wrong check byte refused";
    return answer == kAck;
}

RequestBuilder::RequestBuilder(quint8 opcode)
{
    u8(opcode);
}

RequestBuilder &RequestBuilder::u8(quint8 value)
{
    return bytes(&value, 1);
}

RequestBuilder &RequestBuilder::u16(quint16 value)
{
    const unsigned char field[] = {static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value)};
    return bytes(field, sizeof field);
}

RequestBuilder &RequestBuilder::u32(quint32 value)
{
    const unsigned char field[] = {static_cast<unsigned char>(value >> 24),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value)};
    return bytes(field, sizeof field);
}

RequestBuilder &RequestBuilder::bytes(const unsigned char *data, int count)
{
    if (overflowed || count > kMaxRequestBodyLength - bodyLength) {
        overflowed = true;
        return *this;
    }
    if (count > 0)
        std::memcpy(requestBody() + bodyLength, data, static_cast<size_t>(count));
    bodyLength += count;
    return *this;
}

bool exchange(const RequestBuilder &request)
{
    return request.fits() && sendPacket(request.length()) && receivePacket();
}

ReplyReader::ReplyReader(quint8 expectedOpcode)
{
    if (u8() != expectedOpcode)
        ok = false;
}

bool ReplyReader::take(int count)
{
    if (!ok || count > engineState().replyLength - position) {
        ok = false;
        return false;
    }
    position += count;
    return true;
}

quint8 ReplyReader::u8()
{
    return take(1) ? replyBody()[position - 1] : 0;
}

quint16 ReplyReader::u16()
{
    if (!take(2))
        return 0;
    const unsigned char *field = replyBody() + position - 2;
    return static_cast<quint16>((field[0] << 8) | field[1]);
}

quint32 ReplyReader::u32()
{
    if (!take(4))
        return 0;
    const unsigned char *field = replyBody() + position - 4;
    return (quint32(field[0]) << 24) | (quint32(field[1]) << 16) | (quint32(field[2]) << 8)
           | quint32(field[3]);
}

const char *ReplyReader::text(int *textLength)
{
    *textLength = 0;
    if (!ok)
        return nullptr;
    const unsigned char *start = replyBody() + position;
    const int remaining = engineState().replyLength - position;
    const void *zero = std::memchr(start, 0, static_cast<size_t>(remaining));
    if (!zero) {
        ok = false;
        return nullptr;
    }
    *textLength = static_cast<int>(static_cast<const unsigned char *>(zero) - start);
    take(*textLength + 1);
    return reinterpret_cast<const char *>(start);
}
