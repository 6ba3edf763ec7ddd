/*
 * Asks a receiver for its software and database version texts over the program's serial port
 * functions. Requests are packed into frames with a length and a checksum, and replies are
 * unpacked and checked the same way. A query opens the port, switches the output messages off,
 * waits, asks for the software version and, only if that succeeded, for the database version, then
 * closes the port. The result codes tell a failed write from a failed read and from a damaged
 * reply.
 */
#include "device/queryprotocol.h"

#include "device/serialport.h"
#include "device/trace.h"
#include "device/wait.h"
#include "loader/loaderresult.h"

#include <cstring>

namespace {
constexpr int kMaxFramedPayload = 0x7FFF;
constexpr unsigned kChecksumModulus = 0x8000;

static_assert(kMaxReplyPayload - 1 < kVersionReplySize, "a version text and its terminator fit");

unsigned sirfChecksum(const unsigned char *payload, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += payload[i];
    // The modulus keeps the low 15 bits of the byte sum, so a sum of 0x8001 gives 1. Building and
    // checking a frame both use this function and so agree.
    return sum % kChecksumModulus;
}

void appendBigEndian16(QByteArray &frame, unsigned value)
{
    frame.append(static_cast<char>((value >> 8) & 0xFF));
    frame.append(static_cast<char>(value & 0xFF));
}

// The whole frame in one write; anything short of all of it is a write failure.
bool writeFrame(const QByteArray &frame)
{
    int sent = 0;
    return serialWrite(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size()), &sent)
        && sent == frame.size();
}

QByteArray versionRequest(VersionKind which)
{
    const char id = static_cast<char>(which == VersionKind::Software ? kSoftwareVersionId : kDatabaseVersionId);
    // The request is two bytes, the message id and a zero. Appending the character '\0' adds that
    // byte, whereas an empty string would add nothing.
    return sirfFrame(QByteArray(1, id).append('\0'));
}

QByteArray switchOffRequest()
{
    // Mode 2 (all messages), message 0, rate 0, four reserved bytes.
    static const char payload[] = {char(kSetMessageRateId), 2, 0, 0, 0, 0, 0, 0};
    // The explicit size is needed because the payload contains zero bytes, at which a length found
    // by a string search would stop.
    return sirfFrame(QByteArray(payload, sizeof payload));
}
} // namespace

QByteArray sirfFrame(const QByteArray &payload)
{
    // A longer payload gives an empty array instead of a frame.
    if (payload.size() > kMaxFramedPayload)
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(payload.constData());
    QByteArray frame;
    frame.reserve(payload.size() + kSirfFrameOverhead);
    // For the payload 01 02 the frame is A0 A2, 00 02 for the length, 01 02, 00 03 for the
    // checksum, then B0 B3.
    frame.append('\xA0').append('\xA2');
    appendBigEndian16(frame, unsigned(payload.size()));
    frame.append(payload);
    appendBigEndian16(frame, sirfChecksum(bytes, int(payload.size())));
    frame.append('\xB0').append('\xB3');
    return frame;
}

int readSirfFrame(unsigned char *buffer, int capacity, int *length)
{
    *length = 0;
    // A buffer that cannot take even an empty frame is not read into.
    if (capacity < kReplyBufferReserve)
        return ReadFailure;
    int received = 0;
    if (!serialRead(buffer, kSirfHeaderSize, &received) || received != kSirfHeaderSize)
        return ReadFailure;
    // The length has its high byte first: 01 02 means 258 bytes of payload.
    const int payloadLength = (buffer[2] << 8) | buffer[3];
    // The length comes from the line, so it is held against the capacity before any of the body is
    // read into the buffer.
    if (payloadLength > capacity - kReplyBufferReserve)
        return ReadFailure;
    // The four extra bytes are the two of the checksum and the two end marks. Reading them too
    // keeps them out of the next frame's header.
    const int bodyLength = payloadLength + 4;
    if (!serialRead(buffer + kSirfHeaderSize, bodyLength, &received))
        return ReadFailure;
    // The checksum field is not compared unless it arrived.
    if (received != bodyLength)
        return GeneralFailure;
    const unsigned char *payload = buffer + kSirfHeaderSize;
    const unsigned announced = (payload[payloadLength] << 8) | payload[payloadLength + 1];
    if (announced != sirfChecksum(payload, payloadLength))
        return GeneralFailure;
    *length = payloadLength;
    // The length is set only on this path; after a failure it is zero, even though the buffer may
    // already hold received bytes.
    return Success;
}

int switchOffOutput()
{
    if (!writeFrame(switchOffRequest()))
        return WriteFailure;
    unsigned char reply[kReplyBufferSize] = {};
    int length = 0;
    // The reply's content is not used, but reading it takes one frame off the line before the next
    // request is sent.
    return readSirfFrame(reply, kReplyBufferSize, &length);
}

int requestVersion(VersionKind which, char *destination)
{
    if (!writeFrame(versionRequest(which)))
        return WriteFailure;
    unsigned char reply[kReplyBufferSize] = {};
    int length = 0;
    if (const int result = readSirfFrame(reply, kReplyBufferSize, &length); result != Success)
        return result;
    // A frame without even a message id carries no version.
    if (length < 1)
        return GeneralFailure;
    // The first payload byte is the message id and the rest is the text. A payload of one byte
    // therefore gives an empty text and still counts as success.
    const int textLength = length - 1;
    // The destination has to hold the text and its terminator. It is written only after a whole
    // frame passed its checksum, so on failure it keeps what the caller had put there.
    std::memcpy(destination, reply + kSirfHeaderSize + 1, size_t(textLength));
    destination[textLength] = '\0';
    return Success;
}

int queryVersions(const QString &portName, char *softwareBuffer, char *databaseBuffer)
{
    // The whole name: a cut one would open some other device.
    if (!serialOpen(portName.toLocal8Bit(), kQueryBaudRate))
        return CannotOpenPort;

    // Its result does not stop the query: the version requests tell whether the receiver answers.
    const int switchOffResult = switchOffOutput();
    qCDebug(lcDevice, "CNL: Kill all output messages, result %d", switchOffResult);
    waitMilliseconds(kOutputSettleMs);

    qCDebug(lcDevice, "CNL: Try SW Version Detect");
    const int softwareResult = requestVersion(VersionKind::Software, softwareBuffer);
    qCDebug(lcDevice, "CNL: End SW Version Detect, result %d", softwareResult);
    // A receiver that failed the first request is not asked again, which leaves the database
    // buffer untouched.
    if (softwareResult == Success) {
        qCDebug(lcDevice, "CNL: Try DB version Detect");
        const int databaseResult = requestVersion(VersionKind::Database, databaseBuffer);
        qCDebug(lcDevice, "CNL: End DB Version Detect, result %d", databaseResult);
    }
    serialClose();
    // Only the software result is returned. A failed database request shows up in the log alone,
    // so a caller that has to notice it needs a known value in that buffer beforehand.
    return softwareResult;
}
