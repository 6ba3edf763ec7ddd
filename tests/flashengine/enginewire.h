#pragma once

#include "scriptedserialbackend.h"

#include "device/wait.h"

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

// Puts the engine on a scripted line with an empty engine state and waits that do not sleep;
// restores the real line and waits when it goes.
class EngineRig
{
public:
    EngineRig();
    ~EngineRig();
    EngineRig(const EngineRig &) = delete;
    EngineRig &operator=(const EngineRig &) = delete;

    ScriptedSerialBackend line;
    QList<int> waits;

private:
    WaitFunction previousWait;
};
