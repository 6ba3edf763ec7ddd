/*
 * Plays the host's side of a serial dialogue with a ReceiverModel. Request bodies are built from
 * big-endian fields, and exchange() frames them with packet(), hands them to the model and splits
 * its output with parseExchange(). On top of that, startBurner() runs the start-up steps in their
 * required order, from the restart to the upload. Nothing is kept here between calls; all progress
 * lives in the model.
 */
#include "simtestsupport.h"

namespace simtest {

QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (quint8 value : values)
        result.append(char(value));
    return result;
}

QByteArray u16(quint16 value)
{
    return bytes({quint8(value >> 8), quint8(value)});
}

// High half first, so 0x12345678 becomes 12 34 56 78; the narrowing cast drops the upper half for
// the second part.
QByteArray u32(quint32 value)
{
    return u16(quint16(value >> 16)) + u16(quint16(value));
}

QByteArray packet(const QByteArray &body)
{
    QByteArray result = u16(quint16(body.size())) + body;
    quint8 sum = 0;
    for (char byte : result)
        sum = quint8(sum + quint8(byte));
    // The last byte brings the sum of the whole packet, length included, to zero modulo 256. Body
    // 2A gives 00 01 2A, sum 2B, and so D5. The body must fit the 16-bit length.
    result.append(char(quint8(0x100 - sum)));
    return result;
}

// The sum covers the payload only, not its length, and is cut to 15 bits. Payload 84 00 becomes A0
// A2 00 02 84 00 00 84 B0 B3.
QByteArray sirfFrame(const QByteArray &payload)
{
    quint32 sum = 0;
    for (char byte : payload)
        sum += quint8(byte);
    return bytes({0xA0, 0xA2}) + u16(quint16(payload.size())) + payload + u16(quint16(sum & 0x7FFF))
           + bytes({0xB0, 0xB3});
}

// Expects one answer byte, optionally followed by one reply packet. With no output, or only the
// answer, the other fields keep their defaults.
Exchange parseExchange(const QByteArray &raw)
{
    Exchange result;
    result.raw = raw;
    if (raw.isEmpty())
        return result;
    result.answer = raw.at(0);
    if (raw.size() < 3)
        return result;
    const int length = (quint8(raw.at(1)) << 8) | quint8(raw.at(2));
    // The size must match exactly, so a truncated reply or extra bytes count as no reply. A
    // two-byte body needs 1 + 2 + 2 + 1 = 6 bytes.
    if (raw.size() != 1 + 2 + length + 1)
        return result;
    result.hasReply = true;
    result.replyBody = raw.mid(3, length);
    quint8 sum = 0;
    // Starts behind the answer byte, which the checksum does not cover. A wrong sum still leaves
    // hasReply and the body set.
    for (int i = 1; i < raw.size(); ++i)
        sum = quint8(sum + quint8(raw.at(i)));
    result.replySumCorrect = sum == 0;
    return result;
}

Exchange exchange(ReceiverModel &model, const QByteArray &body, char hostAnswer)
{
    model.hostWrite(packet(body));
    const Exchange result = parseExchange(model.takeOutput());
    // Anything beyond the answer byte is acknowledged with hostAnswer, even if it did not parse.
    // Passing another character lets a test reject a reply.
    if (result.raw.size() > 1)
        model.hostWrite(QByteArray(1, hostAnswer));
    return result;
}

QByteArray stubImage()
{
    QByteArray image(kStubLength, '\0');
    // Steps of 7 run through all 256 byte values before repeating, so a shifted or lost byte
    // changes the content: 3, 10, 17 and so on.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7 + 3) & 0xFF);
    return image;
}

QByteArray bootPacketBody(const QByteArray &stub)
{
    return QByteArray("$S") + bytes({0x00}) + u32(quint32(stub.size())) + stub
           + QByteArray(4, '\0');
}

// Both lines are first dropped, so that raising them is a change whatever their state before. They
// then go up one at a time, each followed by the settling time.
void restartIntoBootLoader(ReceiverModel &model)
{
    model.hostSetBaudRate(kBootRate);
    model.hostSetLines(false, false);
    model.hostSetLines(true, false);
    model.advanceTime(kSettleMs);
    model.hostSetLines(true, true);
    model.advanceTime(kSettleMs);
}

bool bootStub(ReceiverModel &model)
{
    const Exchange boot = exchange(model, bootPacketBody());
    return boot.answer == kAck && boot.replySumCorrect && boot.replyBody.size() == 2
           && boot.replyBody.at(0) == '%';
}

// Each reply opcode is the request's plus one, and the values must equal the model's own
// configuration. Kind 35 is done after the first question.
bool identifyChip(ReceiverModel &model)
{
    const Exchange kind = exchange(model, bytes({0x2A}));
    if (kind.answer != kAck || kind.replyBody != bytes({0x2B, model.config().chipKind}))
        return false;
    if (model.config().chipKind == 35)
        return true;
    const Exchange variant = exchange(model, bytes({0x2C}));
    const Exchange wordA = exchange(model, bytes({0x2E}));
    const Exchange wordB = exchange(model, bytes({0x30}));
    return variant.replyBody == bytes({0x2D, model.config().chipVariant})
           && wordA.replyBody == bytes({0x2F}) + u16(model.config().identificationWordA)
           && wordB.replyBody == bytes({0x31}) + u16(model.config().identificationWordB);
}

// Returns an empty body for a pair without a row, such as 33600000 with variantZero.
QByteArray clockRequest(bool variantZero, quint32 clockHz)
{
    struct Row
    {
        bool variantZero;
        quint32 clockHz;
        const char *settings;
    };
    static const Row rows[] = {
        {true, 13000000, "1C1EE0AEA327DD00"},  {true, 16369000, "0000000BA327DD00"},
        {true, 16800000, "1130464B4327DD00"},  {true, 19200000, "1B0A3D89C327DD00"},
        {true, 24553500, "00000007A327DD00"},  {true, 26000000, "0E0F70672327DD00"},
        {false, 13000000, "03CF1038022027A0"}, {false, 16369000, "03CF1038003007A0"},
        {false, 16800000, "03CF1038026037A0"}, {false, 19200000, "03CF1038021437A0"},
        {false, 24553500, "03CF1038002007A0"}, {false, 26000000, "03CF1038011027A0"},
        {false, 33600000, "03CF1038013037A0"},
    };
    for (const Row &row : rows)
        if (row.variantZero == variantZero && row.clockHz == clockHz)
            return bytes({0x28, 0x05, 0x00, quint8(variantZero ? 7 : 8)})
                   + QByteArray::fromHex(row.settings);
    return QByteArray();
}

bool configureClock(ReceiverModel &model, quint32 clockHz)
{
    // Kind 35 takes a fixed request, and clockHz is ignored.
    if (model.config().chipKind == 35) {
        const Exchange start = exchange(model, bytes({0x26, 0x00}));
        return start.answer == kAck && start.replyBody == bytes({0x27});
    }
    const Exchange configure =
        exchange(model, clockRequest(model.config().chipVariant == 0, clockHz));
    return configure.answer == kAck && configure.replyBody == bytes({0x29});
}

QByteArray rateChangeBody(quint32 rate, quint16 divisor)
{
    return bytes({0x00}) + u32(rate) + u16(divisor);
}

bool changeRate(ReceiverModel &model, quint32 rate)
{
    const quint32 q = 49107000 / rate;
    // Rounds to the nearest multiple of 4, or of 16 for kind 35. At 115200 q is 426, giving 428 or
    // 432. The rate must not be zero.
    const quint16 divisor = quint16(model.config().chipKind == 35 ? (q + 8) & ~15u : (q + 2) & ~3u);
    const Exchange change = exchange(model, rateChangeBody(rate, divisor));
    // Switches only after the exchange, since the request, its reply and the host's answer still
    // travel at the old rate.
    model.hostSetBaudRate(qint32(rate));
    return change.answer == kAck && change.replyBody == bytes({0x01});
}

bool uploadBurner(ReceiverModel &model)
{
    for (int offset = 0; offset < kBurnerLength; offset += kBurnerPiece) {
        // The last piece may be shorter, so the upload ends exactly at kBurnerLength.
        const int length = std::min(kBurnerPiece, kBurnerLength - offset);
        const Exchange piece =
            exchange(model, bytes({0x02}) + u32(quint32(offset)) + QByteArray(length, char(0x5A)));
        if (piece.answer != kAck || !piece.replyBody.startsWith(char(0x03)))
            return false;
    }
    const Exchange start = exchange(model, bytes({0x04, 0, 0, 0, 0}));
    return start.answer == kAck && start.replyBody.startsWith(char(0x05));
}

bool startBurner(ReceiverModel &model, quint32 clockHz)
{
    restartIntoBootLoader(model);
    // The short circuit stops at the first failed step, so later requests are never sent to a
    // model that is not ready for them.
    return bootStub(model) && identifyChip(model) && configureClock(model, clockHz)
           && changeRate(model) && uploadBurner(model);
}

QByteArray openBody(quint32 target)
{
    return bytes({0x06}) + u32(target) + u32(0) + u32(0) + u32(0);
}

QByteArray rangeBody(char opcode, quint32 start, quint32 length)
{
    return QByteArray(1, opcode) + u32(start) + u32(length);
}

QByteArray programBody(quint32 address, const QByteArray &data)
{
    return bytes({0x08}) + u32(address) + u32(quint32(data.size())) + data;
}

QByteArray crcBody(quint32 start, quint32 length, quint16 initial)
{
    return rangeBody(0x1E, start, length) + u16(initial);
}

quint32 replyStatus(const Exchange &exchange)
{
    // A missing or short reply yields all ones, so it cannot be mistaken for status 0, which
    // callers take as success.
    if (exchange.replyBody.size() < 5)
        return 0xFFFFFFFF;
    quint32 status = 0;
    for (int i = 1; i <= 4; ++i)
        status = (status << 8) | quint8(exchange.replyBody.at(i));
    return status;
}

bool openArea(ReceiverModel &model, quint32 target)
{
    const Exchange open = exchange(model, openBody(target));
    if (replyStatus(open) != 0 || open.replyBody.size() < 9)
        return false;
    quint32 value = 0;
    for (int i = 5; i <= 8; ++i)
        value = (value << 8) | quint8(open.replyBody.at(i));
    // The value from the reply goes back multiplied by 32, modulo 2^32: 0x10 is confirmed as
    // 0x200.
    const Exchange confirm = exchange(model, bytes({0x1A}) + u32(value * 32u));
    return replyStatus(confirm) == 0;
}

// Passing one piece's result as initial for the next gives the CRC of both joined. From 0xFFFF,
// the text 123456789 gives 0x4B37.
quint16 modbusCrc(const QByteArray &data, quint16 initial)
{
    quint16 crc = initial;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

}   // namespace simtest
