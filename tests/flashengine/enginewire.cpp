/*
 * Builds by hand the bytes a flash exchange puts on the line and queues them as steps of a
 * scripted backend. Bodies are framed first, then each step pairs a host write with the bytes
 * released in answer.
 */
#include "enginewire.h"

QByteArray be16(quint16 value)
{
    return bytes({value >> 8, value & 0xFF});
}

QByteArray be32(quint32 value)
{
    return be16(static_cast<quint16>(value >> 16)) + be16(static_cast<quint16>(value));
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

quint8 sumComplement(const QByteArray &data)
{
    // Unsigned 8-bit arithmetic wraps, so packet plus check byte sums to 0: 00 01 05 adds up to 06
    // and gives FA.
    quint8 sum = 0;
    for (char byte : data)
        sum = static_cast<quint8>(sum + static_cast<quint8>(byte));
    return static_cast<quint8>(-sum);
}

QByteArray framed(const QByteArray &body)
{
    // The check byte covers the length prefix too, so the length must be in place before the sum
    // is taken.
    QByteArray packet = be16(static_cast<quint16>(body.size())) + body;
    packet.append(static_cast<char>(sumComplement(packet)));
    return packet;
}

QByteArray badlyFramed(const QByteArray &body)
{
    QByteArray packet = framed(body);
    packet[packet.size() - 1] = static_cast<char>(packet.back() + 1);
    return packet;
}

void expectExchange(ScriptedSerialBackend &line, const Exchange &exchange)
{
    // Two steps, because the host writes twice: the packet, then its own ACK, which releases
    // nothing.
    line.expect(framed(exchange.request), kAckByte + framed(exchange.reply));
    line.expect(kAckByte);
}

void expectExchanges(ScriptedSerialBackend &line, const QList<Exchange> &exchanges)
{
    for (const Exchange &exchange : exchanges)
        expectExchange(line, exchange);
}

void expectRepeatedExchange(ScriptedSerialBackend &line, const Exchange &exchange, int times)
{
    for (int i = 0; i < times; ++i)
        expectExchange(line, exchange);
}

void expectFailedAttempt(ScriptedSerialBackend &line, const Exchange &exchange, LineFault fault)
{
    switch (fault) {
    case LineFault::NoAnswer:
        line.expect(framed(exchange.request));
        break;
    case LineFault::Nak:
        line.expect(framed(exchange.request), kNakByte);
        break;
    case LineFault::NoReply:
        line.expect(framed(exchange.request), kAckByte);
        break;
    case LineFault::BadCheckByte:
        line.expect(framed(exchange.request), kAckByte + badlyFramed(exchange.reply));
        // The host's NAK is itself a write and needs its own step.
        line.expect(kNakByte);
        break;
    }
}
