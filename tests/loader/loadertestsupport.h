#pragma once

#include "device/discovery.h"
#include "device/serialbackend.h"
#include "device/seriallink.h"
#include "device/wait.h"
#include "flashengine/engineprotocol.h"
#include "loader/receiverport.h"
#include "sim/receivermodel.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

// A port that opens and takes every setting but no byte.
class RefusingWriteBackend : public SerialBackend
{
public:
    bool open(const QString &) override
    {
        ++opens;
        return opened = true;
    }
    bool configure(qint32) override { return true; }
    bool setBaudRate(qint32) override { return true; }
    bool setDataTerminalReady(bool) override { return true; }
    bool setRequestToSend(bool) override { return true; }
    bool purge() override { return true; }
    qint64 write(const char *, qint64) override { return -1; }
    qint64 read(char *, qint64, int, int) override { return -1; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }

    int opens = 0;

private:
    bool opened = false;
};

// Counts the milliseconds waited instead of sleeping, for links without the virtual receiver.
class WaitCounter
{
public:
    WaitFunction function()
    {
        return [this](int milliseconds) { waited += milliseconds; };
    }

    qint64 waited = 0;
};

// A receiver whose replies to times requests of opcode in a row, from its occurrence-th on,
// meet fault; a failing status word says the cells are not erased.
inline ReceiverConfig withFaultTimes(ReceiverFault fault, int opcode, int times, int occurrence = 1)
{
    ReceiverConfig config;
    FaultInjection injection;
    injection.fault = fault;
    injection.opcode = opcode;
    injection.occurrence = occurrence;
    injection.status = BurnerStatus::NotErased;
    injection.times = times;
    config.faults.append(injection);
    return config;
}

// A receiver whose reply to the occurrence-th request of opcode fails that step. A damaged
// exchange meets the fault at every attempt, so the step fails despite its retries; a whole
// reply that reports a failure is not retried.
inline ReceiverConfig withFault(ReceiverFault fault, int opcode, int occurrence = 1)
{
    const bool answeredWhole =
        fault == ReceiverFault::NonZeroStatus || fault == ReceiverFault::WrongCrc;
    return withFaultTimes(fault, opcode, answeredWhole ? 1 : kExchangeAttempts, occurrence);
}

// A port as TREKORA_PORT names it: a name or a device path.
inline NamedPort portNamed(const QByteArray &name)
{
    NamedPort named;
    named.name = QFile::decodeName(name);
    return named;
}

// A device path that no system has.
inline QByteArray absentPortPath()
{
    return QByteArrayLiteral("/dev/trekora-no-such-port");
}

// Bytes that differ from one position to the next, so that a misplaced piece shows.
inline QByteArray patternBytes(int count)
{
    QByteArray bytes(count, '\0');
    quint32 state = 0x2545F491u;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Restarts into the firmware: RTS rising while DTR is low.
inline int runModeRestarts(const QList<LineEvent> &events)
{
    int restarts = 0;
    bool rts = false;
    for (const LineEvent &event : events) {
        if (event.rts && !rts && !event.dtr)
            ++restarts;
        rts = event.rts;
    }
    return restarts;
}
