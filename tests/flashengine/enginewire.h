#pragma once

#include "scriptedserialbackend.h"

#include "device/seriallink.h"
#include "flashengine/flashengine.h"

#include <QByteArray>
#include <QList>

// The engine's packets as the chip sees them on the line, written out independently of the
// engine's own code, and a rig that puts the engine on a scripted line.

QByteArray be16(quint16 value);
QByteArray be32(quint32 value);
QByteArray bytes(std::initializer_list<int> values);
// Two's complement of the 8-bit sum.
quint8 sumComplement(const QByteArray &data);
// Length, body, check byte.
QByteArray framed(const QByteArray &body);
// The same packet with a check byte that does not add up.
QByteArray badlyFramed(const QByteArray &body);

const QByteArray kAckByte(1, '\x06');
const QByteArray kNakByte(1, '\x15');

struct Exchange
{
    QByteArray request;   // body
    QByteArray reply;     // body
};

// The request is acknowledged and answered; the host acknowledges the answer.
void expectExchange(ScriptedSerialBackend &line, const Exchange &exchange);
void expectExchanges(ScriptedSerialBackend &line, const QList<Exchange> &exchanges);
// The same exchange, times times in a row: a reply the engine finds wrong each time.
void expectRepeatedExchange(ScriptedSerialBackend &line, const Exchange &exchange, int times);

// How the chip can fail one attempt of an exchange.
enum class LineFault {
    NoAnswer,       // the request gets no answer byte
    Nak,            // the request is refused
    NoReply,        // acknowledged, then no reply
    BadCheckByte,   // the reply's check byte is wrong; the host answers NAK
};
// One attempt of the exchange on which the chip fails so, with the host's answer where it gives
// one.
void expectFailedAttempt(ScriptedSerialBackend &line, const Exchange &exchange, LineFault fault);

// A fresh flash engine on a scripted line.
class EngineRig : public ScriptedSerialLink
{
public:
    FlashEngine engine{link};
};
