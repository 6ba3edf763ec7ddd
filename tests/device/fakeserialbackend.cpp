/*
 * Plays a serial port from a script that a test fills in beforehand. Calls that act on the port
 * are logged first, and then flags, limits and queued replies decide what they return. What the
 * far end sends gathers in input, which write fills and read drains, so an answer is there as soon
 * as the request has been written and no real time passes.
 */
#include "fakeserialbackend.h"

#include <algorithm>
#include <cstring>

WaitFunction FakeSerialBackend::waitRecorder()
{
    // The returned function holds a pointer to this backend, so it must not be called after the
    // backend is gone.
    return [this](int milliseconds) { calls << QStringLiteral("wait %1").arg(milliseconds); };
}

bool FakeSerialBackend::open(const QString &name)
{
    calls << QStringLiteral("open ") + name;
    portOpen = openSucceeds && !heldElsewhere;
    return portOpen;
}

bool FakeSerialBackend::configure(qint32 baudRate)
{
    calls << QStringLiteral("configure %1").arg(baudRate);
    return configureSucceeds;
}

bool FakeSerialBackend::setBaudRate(qint32 baudRate)
{
    calls << QStringLiteral("setBaudRate %1").arg(baudRate);
    return setBaudRateSucceeds;
}

bool FakeSerialBackend::setDataTerminalReady(bool high)
{
    calls << QStringLiteral("dtr %1").arg(int(high));
    return true;
}

bool FakeSerialBackend::setRequestToSend(bool high)
{
    calls << QStringLiteral("rts %1").arg(int(high));
    return true;
}

bool FakeSerialBackend::purge()
{
    calls << QStringLiteral("purge");
    return purgeSucceeds;
}

qint64 FakeSerialBackend::write(const char *data, qint64 count)
{
    const QByteArray bytes(data, count);
    // Logged in full before any failure or limit applies, so a refused or short write still shows
    // what was asked for.
    calls << QStringLiteral("write ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
    if (writeFails || gone)
        return -1;
    const qint64 taken = writeLimit < 0 ? count : std::min(count, writeLimit);
    written.append(bytes.left(taken));
    // The echo goes in ahead of the reply, the order in which a looped-back line would deliver
    // them.
    if (echoes)
        input.append(bytes.left(taken));
    // An accepted write, even a short one, uses up one reply; an empty entry therefore stands for
    // a request left unanswered.
    if (!replies.isEmpty())
        input.append(replies.takeFirst());
    return taken;
}

qint64 FakeSerialBackend::read(char *data, qint64 count, int intervalMs, int totalMs)
{
    calls << QStringLiteral("read %1 %2 %3").arg(count).arg(intervalMs).arg(totalMs);
    ++readsSoFar;
    // Once set, gone stays set, unlike failingRead, which spoils a single read and leaves input as
    // it was.
    gone = gone || readsSoFar == vanishingRead;
    if (readsSoFar == failingRead || gone)
        return -1;
    // Returns what is there without waiting: 3 bytes in input and a count of 4 give 3, and an
    // empty input gives 0, not -1.
    const qint64 taken = std::min<qint64>(count, input.size());
    std::memcpy(data, input.constData(), size_t(taken));
    input.remove(0, taken);
    return taken;
}

void FakeSerialBackend::close()
{
    calls << QStringLiteral("close");
    portOpen = false;
}

bool FakeSerialBackend::isOpen() const
{
    return portOpen;
}

BackendFailure FakeSerialBackend::lastFailure() const
{
    // The order matters: a port held elsewhere or gone is reported as such before openRefusal is
    // considered.
    if (heldElsewhere)
        return BackendFailure::InUse;
    if (gone)
        return BackendFailure::Gone;
    return portOpen ? BackendFailure::Other : openRefusal;
}

PortNameStatus FakeSerialBackend::checkPortName(const QString &name) const
{
    Q_UNUSED(name);
    return nameStatus;
}
