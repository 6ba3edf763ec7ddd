#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

class SerialLink;

// Packet transport of the boot and flash protocol. A packet is: body length (u16, big-endian),
// body, check byte. Every packet is answered with one ACK or NAK byte.
constexpr int kPacketBufferSize = 1288;
constexpr int kPacketFramingSize = 3;   // length + check byte
constexpr int kMaxRequestBodyLength = kPacketBufferSize - kPacketFramingSize;   // 1285
constexpr int kMaxReplyBodyLength = kPacketBufferSize - 1;   // body + check byte fit
constexpr unsigned char kAck = 0x06;
constexpr unsigned char kNak = 0x15;

// Two's complement of the 8-bit sum of the bytes.
unsigned char checkByte(const unsigned char *bytes, int count);

// How one attempt of an exchange ended.
enum class AttemptOutcome {
    Done,            // the reply came whole, was acknowledged and has the form expected
    NotSent,         // the request was not written whole
    Refused,         // the chip answered NAK
    Unanswered,      // no answer byte came
    WrongAnswer,     // an answer byte that is neither ACK nor NAK
    NoReply,         // acknowledged, then no byte of a reply
    ReplyCutShort,   // acknowledged, then only part of a reply
    ReplyTooLong,    // a reply announcing more than the buffer holds; its body was not read
    ReplyDamaged,    // a reply whose check byte is wrong, answered with NAK
    ReplyUnfit,      // a reply taken and acknowledged whose opcode or fields are not those expected
    AnswerNotSent,   // a reply came whole, but the host's answer to it was not written
    LinkLost,        // the port is closed, the device went away or a stop was asked for
};

// Whether a failed exchange may go out again as the identical request.
enum class Resend {
    // The request does the same however often the chip carries it out: it reads, erases or
    // checks.
    Always,
    // The request changes the chip's state (another program, another rate, an open area,
    // programmed cells): it goes out again only when the chip refused it or gave no sign of it
    // at all. Once the chip may have carried it out, the same request again could be refused
    // or do harm; the caller finds out what became of it.
    IfRefused,
};

class EngineTransport;
class RequestBuilder;

// Tells whether the reply just received has the form the request expects; what it says (a
// status) is for the caller to judge afterwards.
using ReplyCheck = std::function<bool(const EngineTransport &)>;
// Replies that are their opcode and fields and nothing more, or that only need the right opcode.
ReplyCheck replyIsExactly(quint8 opcode);
ReplyCheck replyStartsWith(quint8 opcode);

// Owns the packet buffers of one engine and moves packets over its link.
class EngineTransport
{
public:
    explicit EngineTransport(SerialLink &link);

    SerialLink &serialLink() { return link; }

    // One attempt: sends the request, receives its reply packet and answers it; accepted (when
    // given) judges the reply's form. An answer byte that is neither ACK nor NAK may be an ACK
    // the line damaged: a whole reply of the expected form behind it still completes the
    // exchange.
    AttemptOutcome attempt(const RequestBuilder &request, const ReplyCheck &accepted = {});
    // Attempts the exchange up to kExchangeAttempts times. Before the request goes out again,
    // what is left on the line is dropped, and a reply the chip began that the host did not
    // answer is answered with NAK, so that the chip listens for a request again. No attempt
    // follows one whose port went away, and resend decides after which failures another may go.
    bool exchange(const RequestBuilder &request, const ReplyCheck &accepted = {},
                  Resend resend = Resend::Always);

    // The body of the reply just received.
    const unsigned char *replyBody() const { return replyBuffer.data(); }
    int replyLength() const { return receivedLength; }

    // Requests sent again since the count was last reset.
    int retries() const { return retryCount; }
    void resetRetries() { retryCount = 0; }
    // A request sent again by a caller after it found out what became of the first.
    void countRetry() { ++retryCount; }
    // For a step that fails without an exchange: no failure of an earlier one is told.
    void forgetLastFailure() { lastFailure = AttemptOutcome::Done; }

    // What the last exchange that failed says about the chip, as long as no exchange began since:
    // The chip answered, but its answer byte or its reply came damaged, cut short or too long:
    // the line spoiled the answer of a chip that is there and listening.
    bool replyDamagedOnLine() const;
    // The chip sent nothing back to the last request that failed, at any of its attempts'
    // ends: no answer byte, or no reply behind its ACK, and nothing left on the line.
    bool chipStayedSilent() const;
    // The chip may have carried the request out: it did not refuse it or stay silent.
    bool mayHaveBeenCarriedOut() const;
    // The chip acknowledged the request: it carried it out, only the reply was lost (missing,
    // damaged, cut short or too long).
    bool acknowledgedBeforeReplyLost() const;
    // The body length announced by a reply refused as too long to hold, when exactly that many
    // bytes and its check byte followed: the reply came whole, its length was no damage of the
    // line. 0 otherwise, and once a later exchange began.
    int wholeReplyTooLong() const;

private:
    friend class RequestBuilder;
    unsigned char *requestBody() { return requestBuffer.data() + 2; }
    // Done here means: the request went out and was acknowledged, or the reply came whole and
    // was acknowledged.
    AttemptOutcome sendPacket(int bodyLength);
    AttemptOutcome receivePacket();
    // After a failed attempt: drops what is left on the line and answers a reply the chip may
    // still wait on. Returns the bytes dropped, or -1 when the link went away.
    int settleLine(AttemptOutcome failed);

    SerialLink &link;
    int receivedLength = 0;
    int retryCount = 0;
    AttemptOutcome lastFailure = AttemptOutcome::Done;   // Done while the last exchange succeeded
    int discardedAfterFailure = 0;
    int tooLongAnnounced = 0;   // the length a reply too long to hold announced
    bool lastAttemptAcknowledged = false;
    // The request stays in its own buffer, so that it can go out again after a reply came.
    // It is built at offset 2 so that framing needs no copy.
    std::array<unsigned char, kPacketBufferSize> requestBuffer{};
    std::array<unsigned char, kPacketBufferSize> replyBuffer{};
};

// Builds a request body in the transport's buffer; fields are big-endian.
class RequestBuilder
{
public:
    RequestBuilder(EngineTransport &transport, quint8 opcode);
    RequestBuilder &u8(quint8 value);
    RequestBuilder &u16(quint16 value);
    RequestBuilder &u32(quint32 value);
    RequestBuilder &bytes(const unsigned char *data, int count);
    quint8 opcode() const { return requestOpcode; }
    int length() const { return bodyLength; }
    bool fits() const { return !overflowed; }

private:
    EngineTransport &transport;
    quint8 requestOpcode;
    int bodyLength = 0;
    bool overflowed = false;
};

// Reads the fields of the reply just received, in order. The reply is accepted only when its
// first byte is the expected opcode and every field lay inside it; complete() also demands that
// the fields ended exactly at the reply's end.
class ReplyReader
{
public:
    ReplyReader(const EngineTransport &transport, quint8 expectedOpcode);
    quint8 u8();
    quint16 u16();
    quint32 u32();
    // A zero-terminated text in place: its start and its length without the zero byte.
    const char *text(int *textLength);
    bool valid() const { return ok; }
    bool complete() const;

private:
    bool take(int count);
    const EngineTransport &transport;
    int position = 0;
    bool ok = true;
};
