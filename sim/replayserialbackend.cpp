/*
 * Puts the replay behind the serial port interface: a write asks the replay for its answer at once
 * and queues it, and reads drain that queue from the front.
 */
#include "sim/replayserialbackend.h"

#include "sim/tracereplay.h"

#include <algorithm>
#include <cstring>

ReplaySerialBackend::ReplaySerialBackend(TraceReplay &recording) : replay(recording) {}

bool ReplaySerialBackend::open(const QString &)
{
    if (opened)
        return false;
    opened = true;
    return true;
}

bool ReplaySerialBackend::configure(qint32)
{
    return opened;
}

bool ReplaySerialBackend::setBaudRate(qint32)
{
    return opened;
}

bool ReplaySerialBackend::setDataTerminalReady(bool)
{
    return opened;
}

bool ReplaySerialBackend::setRequestToSend(bool)
{
    return opened;
}

bool ReplaySerialBackend::purge()
{
    // Drops nothing: replies already queued stay readable, as they do across a close.
    return opened;
}

qint64 ReplaySerialBackend::write(const char *data, qint64 count)
{
    if (!opened)
        return -1;
    pending += replay.answer(QByteArray(data, int(count)));
    return count;
}

qint64 ReplaySerialBackend::read(char *data, qint64 count, int, int)
{
    if (!opened)
        return -1;
    // Takes no more than is queued: with 3 bytes pending, a read of 10 returns 3 and one after it
    // returns 0.
    const qint64 taken = std::min<qint64>(count, pending.size());
    std::memcpy(data, pending.constData(), size_t(taken));
    pending.remove(0, int(taken));
    return taken;
}

void ReplaySerialBackend::close()
{
    opened = false;
}

bool ReplaySerialBackend::isOpen() const
{
    return opened;
}
