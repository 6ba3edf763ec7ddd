/*
 * Moves framed packets over the serial link and builds and reads their bodies. RequestBuilder
 * writes a body straight into the transport's request buffer; exchange() passes it to attempt(),
 * which frames and sends it, receives the reply into a second buffer and lets the caller's check
 * examine it through a ReplyReader. After a failed attempt settleLine() clears the line, and its
 * count of dropped bytes helps decide whether the request may go out again. The outcome and that
 * count stay behind for the queries about the last failure. A request must be exchanged before the
 * next is built, since builders share one buffer.
 */
#include "flashengine/enginetransport.h"

#include "device/seriallink.h"
#include "flashengine/engineprotocol.h"
#include "flashengine/flashtrace.h"

#include <algorithm>
#include <cstring>

namespace {
// Must agree with the offset of 2 at which requestBody() places the body, because sendPacket()
// reads the opcode at this index.
constexpr int kLengthFieldSize = 2;

// A stopped link is as good as lost: no request may follow, and none is owed an answer.
bool linkLost(SerialResult result)
{
    return result == SerialResult::Disconnected || result == SerialResult::NotOpen
           || result == SerialResult::Stopped;
}

const char *describe(AttemptOutcome outcome)
{
    switch (outcome) {
    case AttemptOutcome::Done:
        return "success";
    case AttemptOutcome::NotSent:
        return "a request not written whole";
    case AttemptOutcome::Refused:
        return "a NAK";
    case AttemptOutcome::Unanswered:
        return "no answer byte";
    case AttemptOutcome::WrongAnswer:
        return "an answer byte that is neither ACK nor NAK";
    case AttemptOutcome::NoReply:
        return "no reply";
    case AttemptOutcome::ReplyCutShort:
        return "a reply cut short";
    case AttemptOutcome::ReplyTooLong:
        return "a reply too long to hold";
    case AttemptOutcome::ReplyDamaged:
        return "a reply with a wrong check byte";
    case AttemptOutcome::ReplyUnfit:
        return "a reply of the wrong form";
    case AttemptOutcome::AnswerNotSent:
        return "an answer to the reply not written";
    case AttemptOutcome::LinkLost:
        return "the port going away";
    }
    // Reached only by a value outside the enumeration; every outcome has its case above.
    return "?";
}

// Whether the chip may be waiting for the host's answer to a reply it began: the host wrote
// none in the failed attempt, and bytes of a reply came, in the attempt or after it.
bool answerOwed(AttemptOutcome failed, int discarded)
{
    switch (failed) {
    case AttemptOutcome::ReplyCutShort:
    case AttemptOutcome::ReplyTooLong:
    case AttemptOutcome::AnswerNotSent:
        return true;
    case AttemptOutcome::NotSent:
    case AttemptOutcome::Refused:
    case AttemptOutcome::Unanswered:
    case AttemptOutcome::WrongAnswer:
    case AttemptOutcome::NoReply:
        // None of these outcomes included a host answer, so the dropped bytes are taken for a
        // reply. A NAK with 4 bytes behind it, for instance, counts as a damaged ACK, and that
        // reply still has to be answered.
        return discarded > 0;
    case AttemptOutcome::Done:
    case AttemptOutcome::ReplyDamaged:
    case AttemptOutcome::ReplyUnfit:
    case AttemptOutcome::LinkLost:
        // A damaged reply already got its NAK and an unfit one its ACK, so a second answer byte
        // would be one too many.
        break;
    }
    return false;
}

// Whether a request that changes the chip's state may go out again: only when the chip refused
// it or gave no sign of it, before and after the line was settled.
bool chipDidNotTakeIt(AttemptOutcome failed, int discarded)
{
    const bool noSign = failed == AttemptOutcome::NotSent || failed == AttemptOutcome::Refused
                        || failed == AttemptOutcome::Unanswered;
    return noSign && discarded == 0;
}
}   // namespace

unsigned char checkByte(const unsigned char *bytes, int count)
{
    unsigned int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    // The sum of the bytes and this value is 0 modulo 256. For 00 01 22 the sum is 0x23 and the
    // check byte 0xDD; a sum ending in 00 gives 0x100, which the cast turns into 0.
    return static_cast<unsigned char>(0x100 - (sum & 0xFF));
}

ReplyCheck replyIsExactly(quint8 opcode)
{
    // The opcode is captured by value, as the check runs later, inside attempt(), when this
    // function has long returned.
    return [opcode](const EngineTransport &transport) {
        return ReplyReader(transport, opcode).complete();
    };
}

ReplyCheck replyStartsWith(quint8 opcode)
{
    return [opcode](const EngineTransport &transport) {
        return ReplyReader(transport, opcode).valid();
    };
}

EngineTransport::EngineTransport(SerialLink &serialLink) : link(serialLink) {}

// bodyLength is that of a request that fit the buffer.
AttemptOutcome EngineTransport::sendPacket(int bodyLength)
{
    // The body already lies at offset 2, so only the length before it and the check byte after it
    // are filled in. The longest body, 1285 bytes, puts the check byte at index 1287, the last of
    // the buffer.
    unsigned char *packet = requestBuffer.data();
    packet[0] = static_cast<unsigned char>(bodyLength >> 8);
    packet[1] = static_cast<unsigned char>(bodyLength);
    const int checkedLength = kLengthFieldSize + bodyLength;
    packet[checkedLength] = checkByte(packet, checkedLength);
    const SerialResult written =
        link.write(packet, checkedLength + 1, engineRequestName(packet[kLengthFieldSize]));
    if (written != SerialResult::Ok) {
        qCDebug(lcFlash, "packet write failed: %s",
                qPrintable(engineRequestName(packet[kLengthFieldSize])));
        return linkLost(written) ? AttemptOutcome::LinkLost : AttemptOutcome::NotSent;
    }
    unsigned char answer = 0;
    const SerialResult read = link.read(&answer, 1);
    if (read != SerialResult::Ok) {
        qCDebug(lcFlash, "no answer byte to %s",
                qPrintable(engineRequestName(packet[kLengthFieldSize])));
        return linkLost(read) ? AttemptOutcome::LinkLost : AttemptOutcome::Unanswered;
    }
    if (answer == kAck)
        return AttemptOutcome::Done;
    qCDebug(lcFlash, "packet refused with %02x", unsigned(answer));
    return answer == kNak ? AttemptOutcome::Refused : AttemptOutcome::WrongAnswer;
}

AttemptOutcome EngineTransport::receivePacket()
{
    unsigned char lengthBytes[kLengthFieldSize];
    int received = 0;
    // The received count tells silence from a reply that broke off: 0 bytes is NoReply, 1 byte is
    // ReplyCutShort.
    const SerialResult header = link.read(lengthBytes, kLengthFieldSize, &received);
    if (header != SerialResult::Ok) {
        qCDebug(lcFlash, "no reply packet");
        if (linkLost(header))
            return AttemptOutcome::LinkLost;
        return received == 0 ? AttemptOutcome::NoReply : AttemptOutcome::ReplyCutShort;
    }
    const int bodyLength = (lengthBytes[0] << 8) | lengthBytes[1];
    // A longer reply could not be held; it is refused before a single body byte is read.
    if (bodyLength > kMaxReplyBodyLength) {
        qCDebug(lcFlash, "reply too long: %d", bodyLength);
        // Kept so that wholeReplyTooLong() can compare it with the number of bytes settleLine()
        // drops afterwards.
        tooLongAnnounced = bodyLength;
        return AttemptOutcome::ReplyTooLong;
    }
    unsigned char *body = replyBuffer.data();
    // Body and check byte are read together; the longest body allowed, 1287 bytes, then fills the
    // 1288-byte buffer exactly.
    const SerialResult read = link.read(body, bodyLength + 1);
    if (read != SerialResult::Ok) {
        qCDebug(lcFlash, "reply cut short, announced %d", bodyLength);
        return linkLost(read) ? AttemptOutcome::LinkLost : AttemptOutcome::ReplyCutShort;
    }
    // The check byte is summed along with the length and body, so an undamaged packet ends in 0
    // and no separate comparison is needed.
    unsigned int sum = lengthBytes[0] + lengthBytes[1];
    for (int i = 0; i <= bodyLength; ++i)
        sum += body[i];
    const unsigned char answer = (sum & 0xFF) == 0 ? kAck : kNak;
    const SerialResult answered = link.write(&answer, 1);
    if (answered != SerialResult::Ok)
        return linkLost(answered) ? AttemptOutcome::LinkLost : AttemptOutcome::AnswerNotSent;
    // Set for a damaged reply too, and left at its old value by the earlier returns, so the reply
    // buffer and length mean something only after success.
    receivedLength = bodyLength;
    if (answer == kAck)
        return AttemptOutcome::Done;
    qCDebug(lcFlash, "reply with a wrong check byte refused");
    return AttemptOutcome::ReplyDamaged;
}

AttemptOutcome EngineTransport::attempt(const RequestBuilder &request, const ReplyCheck &accepted)
{
    lastAttemptAcknowledged = false;
    if (!request.fits())
        return AttemptOutcome::NotSent;
    const AttemptOutcome sent = sendPacket(request.length());
    if (sent != AttemptOutcome::Done && sent != AttemptOutcome::WrongAnswer)
        return sent;
    const AttemptOutcome received = receivePacket();
    // A chip that refuses a request sends no reply: one that began means it was taken.
    lastAttemptAcknowledged = sent == AttemptOutcome::Done || received != AttemptOutcome::NoReply;
    // With a garbled answer byte and then silence, the answer byte is the only evidence, so
    // WrongAnswer is reported rather than NoReply, which would imply an ACK.
    if (received != AttemptOutcome::Done)
        return sent == AttemptOutcome::WrongAnswer && received == AttemptOutcome::NoReply
                   ? sent
                   : received;
    // An empty check accepts every whole reply. The chip has its ACK by now, so a rejection here
    // cannot make it send the reply again.
    if (accepted && !accepted(*this)) {
        qCDebug(lcFlash, "reply to %s not of the form expected",
                qPrintable(engineRequestName(request.opcode())));
        return AttemptOutcome::ReplyUnfit;
    }
    if (sent == AttemptOutcome::WrongAnswer)
        qCDebug(lcFlash, "a damaged answer byte, then a whole reply: taken as acknowledged");
    return AttemptOutcome::Done;
}

bool EngineTransport::exchange(const RequestBuilder &request, const ReplyCheck &accepted,
                               Resend resend)
{
    lastFailure = AttemptOutcome::Done;
    discardedAfterFailure = 0;
    tooLongAnnounced = 0;
    // A body that overflowed would overflow at each attempt, so nothing is sent and no retry is
    // counted.
    if (!request.fits()) {
        lastFailure = AttemptOutcome::NotSent;
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        const AttemptOutcome outcome = this->attempt(request, accepted);
        lastFailure = outcome;
        if (outcome == AttemptOutcome::Done)
            return true;
        if (outcome == AttemptOutcome::LinkLost)
            return false;
        // Settled after the last attempt too, so that the next request finds the chip listening.
        const int discarded = settleLine(outcome);
        // The -1 of a lost link is stored as 0. In that case lastFailure still names how the
        // attempt ended, not LinkLost.
        discardedAfterFailure = std::max(discarded, 0);
        if (discarded < 0 || attempt == kExchangeAttempts)
            return false;
        // Under IfRefused a NAK on a quiet line is retried, while NoReply, or Unanswered with even
        // one dropped byte, ends the exchange.
        if (resend == Resend::IfRefused && !chipDidNotTakeIt(outcome, discarded)) {
            qCDebug(lcFlash, "%s not sent again: the chip may have taken it",
                    qPrintable(engineRequestName(request.opcode())));
            return false;
        }
        // Counts resends, not attempts: success at the second attempt adds 1.
        ++retryCount;
        const QString what = engineRequestName(request.opcode());
        qCDebug(lcFlash, "retry %d of %d: %s sent again after %s", attempt + 1, kExchangeAttempts,
                qPrintable(what), describe(outcome));
        link.note(QStringLiteral("retry"),
                  QStringLiteral("%1 after %2").arg(what, QLatin1String(describe(outcome))));
    }
}

bool EngineTransport::replyDamagedOnLine() const
{
    switch (lastFailure) {
    case AttemptOutcome::WrongAnswer:
    case AttemptOutcome::ReplyCutShort:
    case AttemptOutcome::ReplyTooLong:
    case AttemptOutcome::ReplyDamaged:
        return true;
    case AttemptOutcome::Refused:   // a NAK with a reply behind it was an ACK the line damaged
        return discardedAfterFailure > 0;
    default:
        return false;
    }
}

int EngineTransport::wholeReplyTooLong() const
{
    // An announced length of 2000 needs 2001 dropped bytes, the body and its check byte; one more
    // or fewer gives 0.
    const bool whole = lastFailure == AttemptOutcome::ReplyTooLong
                       && discardedAfterFailure == tooLongAnnounced + 1;
    return whole ? tooLongAnnounced : 0;
}

bool EngineTransport::chipStayedSilent() const
{
    // Judged by the last attempt alone, since each failure overwrites both values.
    return (lastFailure == AttemptOutcome::Unanswered || lastFailure == AttemptOutcome::NoReply)
           && discardedAfterFailure == 0;
}

bool EngineTransport::mayHaveBeenCarriedOut() const
{
    // NoReply counts as possibly carried out even on a quiet line, because an ACK came before it.
    // LinkLost counts too, as nothing rules it out.
    return lastFailure != AttemptOutcome::Done
           && !chipDidNotTakeIt(lastFailure, discardedAfterFailure);
}

bool EngineTransport::acknowledgedBeforeReplyLost() const
{
    // ReplyUnfit is left out because that reply was not lost: it arrived whole with the wrong
    // content.
    return lastAttemptAcknowledged
           && (lastFailure == AttemptOutcome::NoReply
               || lastFailure == AttemptOutcome::ReplyCutShort
               || lastFailure == AttemptOutcome::ReplyTooLong
               || lastFailure == AttemptOutcome::ReplyDamaged);
}

int EngineTransport::settleLine(AttemptOutcome failed)
{
    // Dropping comes before the NAK because the count decides whether one is owed. Failures other
    // than a lost link are passed over here.
    int discarded = 0;
    if (linkLost(link.discardInput(&discarded)))
        return -1;
    if (discarded > 0)
        qCDebug(lcFlash, "dropped %d bytes left on the line", discarded);
    if (answerOwed(failed, discarded)) {
        qCDebug(lcFlash, "answering the reply left unanswered with NAK");
        const unsigned char nak = kNak;
        if (linkLost(link.write(&nak, 1)))
            return -1;
    }
    return discarded;
}

RequestBuilder::RequestBuilder(EngineTransport &engineTransport, quint8 opcode)
    : transport(engineTransport), requestOpcode(opcode)
{
    // Goes through u8() so that the opcode is counted in the body length.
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
    const unsigned char field[] = {
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return bytes(field, sizeof field);
}

RequestBuilder &RequestBuilder::bytes(const unsigned char *data, int count)
{
    // Overflow is sticky: later fields are dropped even if they would fit, so no body with a gap
    // goes out. A burner piece of 1 + 4 + 1280 bytes reaches the limit of 1285 exactly.
    if (overflowed || count < 0 || count > kMaxRequestBodyLength - bodyLength) {
        overflowed = true;
        return *this;
    }
    if (count > 0)
        std::memcpy(transport.requestBody() + bodyLength, data, static_cast<size_t>(count));
    bodyLength += count;
    return *this;
}

ReplyReader::ReplyReader(const EngineTransport &engineTransport, quint8 expectedOpcode)
    : transport(engineTransport)
{
    // An empty reply fails inside u8(), so its returned 0 cannot pass for an expected opcode of 0.
    if (u8() != expectedOpcode)
        ok = false;
}

bool ReplyReader::complete() const
{
    return ok && position == transport.replyLength();
}

bool ReplyReader::take(int count)
{
    // After one failure no further field is read and the position stays put, so callers may read
    // all fields and test once at the end.
    if (!ok || count > transport.replyLength() - position) {
        ok = false;
        return false;
    }
    position += count;
    return true;
}

quint8 ReplyReader::u8()
{
    // The 0 returned on failure looks like a real 0; only valid() or complete() tells them apart.
    return take(1) ? transport.replyBody()[position - 1] : 0;
}

quint16 ReplyReader::u16()
{
    if (!take(2))
        return 0;
    // take() has already moved past the field, hence the step back.
    const unsigned char *field = transport.replyBody() + position - 2;
    return static_cast<quint16>((field[0] << 8) | field[1]);
}

quint32 ReplyReader::u32()
{
    if (!take(4))
        return 0;
    const unsigned char *field = transport.replyBody() + position - 4;
    // Each byte is widened first, since shifting one of 0x80 or more by 24 would overflow an int.
    return (quint32(field[0]) << 24) | (quint32(field[1]) << 16) | (quint32(field[2]) << 8)
           | quint32(field[3]);
}

const char *ReplyReader::text(int *textLength)
{
    *textLength = 0;
    if (!ok)
        return nullptr;
    const unsigned char *start = transport.replyBody() + position;
    const int remaining = transport.replyLength() - position;
    // The search stops at the body's end, so a check byte of 0 is not taken for the terminator.
    const void *zero = std::memchr(start, 0, static_cast<size_t>(remaining));
    if (!zero) {
        ok = false;
        return nullptr;
    }
    *textLength = static_cast<int>(static_cast<const unsigned char *>(zero) - start);
    // Cannot fail, as the zero was found inside the body. For "ab" the length is 2 and the
    // position moves by 3. The returned pointer aims into the reply buffer and holds only until
    // the next reply arrives.
    take(*textLength + 1);
    return reinterpret_cast<const char *>(start);
}
