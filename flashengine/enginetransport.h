#pragma once

#include <QtGlobal>

#include <array>

// Packet transport of the boot and flash protocol, shared by the session and the command files.
// A packet is: body length (u16, big-endian), body, check byte. Every packet is answered with
// one ACK or NAK byte.

constexpr int kPacketBufferSize = 1288;
constexpr int kPacketFramingSize = 3;                                         // length + check byte
constexpr int kMaxRequestBodyLength = kPacketBufferSize - kPacketFramingSize; // 1285
constexpr int kMaxReplyBodyLength = kPacketBufferSize - 1;                    // body + check byte fit
constexpr unsigned char kAck = 0x06;
constexpr unsigned char kNak = 0x15;

// The engine's process-wide state.
struct EngineState
{
    bool sessionOpen = false;
    quint8 chipKind = 0;
    quint8 chipVariant = 0;
    quint32 referenceClockHz = 0;   // survives the end of a session
    quint32 lastStatus = 0;
    int replyLength = 0;
    // A request is built at offset 2 so that framing needs no copy; a reply body lands at 0.
    std::array<unsigned char, kPacketBufferSize> packetBuffer{};
};

EngineState &engineState();

// Two's complement of the 8-bit sum of the bytes.
unsigned char checkByte(const unsigned char *bytes, int count);

// Frames the bodyLength bytes built at requestBody(), writes them and waits for the ACK.
bool sendPacket(int bodyLength);
// Reads one packet into replyBody(), answers it with ACK or NAK and sets replyLength.
bool receivePacket();

unsigned char *requestBody();
const unsigned char *replyBody();

// Builds a request body in the packet buffer; fields are big-endian.
class RequestBuilder
{
public:
    explicit RequestBuilder(quint8 opcode);
    RequestBuilder &u8(quint8 value);
    RequestBuilder &u16(quint16 value);
    RequestBuilder &u32(quint32 value);
    RequestBuilder &bytes(const unsigned char *data, int count);
    int length() const { return bodyLength; }
    bool fits() const { return !overflowed; }

private:
    int bodyLength = 0;
    bool overflowed = false;
};

// Sends the request and receives its reply packet.
bool exchange(const RequestBuilder &request);

// Reads the fields of the reply just received, in order. The reply is accepted only when its
// first byte is the expected opcode and every field lay inside it; complete() also demands
// that the fields ended exactly at the reply's end.
class ReplyReader
{
public:
    explicit ReplyReader(quint8 expectedOpcode);
    quint8 u8();
    quint16 u16();
    quint32 u32();
    // A zero-terminated text in place: its start and its length without the zero byte.
    const char *text(int *textLength);
    bool valid() const { return ok; }
    bool complete() const { return ok && position == engineState().replyLength; }

private:
    bool take(int count);
    int position = 0;
    bool ok = true;
};
