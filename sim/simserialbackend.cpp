/*
 * Plays a serial port in front of a receiver model that runs on virtual time. Calls that use the
 * port first check that it is open and has not vanished, then pass lines, rate and bytes to the
 * model. The model's output is moved into a local buffer, from which read() serves the host while
 * it steps the clock itself. open() notes the model's lines and rate so that close() can put them
 * back.
 */
#include "sim/simserialbackend.h"

#include "sim/receivermodel.h"

#include <algorithm>
#include <cstring>

SimSerialBackend::SimSerialBackend(ReceiverModel &receiver, const QString &name)
    : model(receiver), portName(name)
{
}

bool SimSerialBackend::open(const QString &name)
{
    refusal = BackendFailure::Other;
    if (!opened && names(name) && model.config().portHeldElsewhere)
        refusal = BackendFailure::InUse;
    else if (!opened && names(name) && model.config().portPermissionDenied)
        refusal = BackendFailure::NoPermission;
    // refusal doubles as a flag: anything but Other means one of the two tests above has already
    // refused the port. A wrong name or a second open is refused with Other.
    if (opened || !names(name) || model.portVanished() || refusal != BackendFailure::Other)
        return false;
    opened = true;
    ++opens;
    savedDtr = model.hostDtr();
    savedRts = model.hostRts();
    savedRate = model.hostBaudRate();
    // What the receiver sent while nobody listened is lost.
    model.takeOutput();
    received.clear();
    return true;
}

bool SimSerialBackend::configure(qint32 baudRate)
{
    if (!usable())
        return false;
    model.hostSetBaudRate(baudRate);
    model.hostSetLines(false, false);
    return true;
}

bool SimSerialBackend::setBaudRate(qint32 baudRate)
{
    if (!usable())
        return false;
    model.hostSetBaudRate(baudRate);
    return true;
}

bool SimSerialBackend::setDataTerminalReady(bool high)
{
    if (!usable())
        return false;
    // The model takes both lines together, so the one not being changed is passed back as it
    // stands.
    model.hostSetLines(high, model.hostRts());
    return true;
}

bool SimSerialBackend::setRequestToSend(bool high)
{
    if (!usable())
        return false;
    model.hostSetLines(model.hostDtr(), high);
    return true;
}

bool SimSerialBackend::purge()
{
    if (!usable())
        return false;
    model.takeOutput();
    received.clear();
    return true;
}

qint64 SimSerialBackend::write(const char *data, qint64 count)
{
    if (!usable() || count < 0)
        return -1;
    model.hostWrite(QByteArray(data, qsizetype(count)));
    return count;
}

qint64 SimSerialBackend::read(char *data, qint64 count, int intervalMs, int totalMs)
{
    if (!usable() || count < 0)
        return -1;
    received.append(model.takeOutput());
    qint64 elapsed = 0;
    qint64 lastArrival = 0;
    while (received.size() < count) {
        qint64 deadline = totalMs;
        // Once bytes are waiting the gap limit applies as well: with intervalMs 50 and totalMs
        // 1000, bytes arriving at 200 move the deadline to 250. Bytes already there on entry count
        // as arriving at 0.
        if (!received.isEmpty())
            deadline = std::min<qint64>(deadline, lastArrival + intervalMs);
        if (elapsed >= deadline)
            break;
        qint64 step = deadline - elapsed;
        // Steps stop at the model's next event so that an arrival is timed when it happens; a
        // negative value leaves the whole remaining wait as one step.
        const qint64 nextEvent = model.millisecondsToNextEvent();
        if (nextEvent >= 0)
            step = std::min(step, nextEvent);
        model.advanceTime(step);
        elapsed += step;
        const QByteArray arrived = model.takeOutput();
        if (!arrived.isEmpty()) {
            received.append(arrived);
            lastArrival = elapsed;
        }
        if (model.portVanished())
            return -1;
    }
    const qint64 delivered = std::min<qint64>(count, received.size());
    std::memcpy(data, received.constData(), size_t(delivered));
    received.remove(0, qsizetype(delivered));
    return delivered;
}

void SimSerialBackend::close()
{
    // Tests opened and not usable(), so a port that vanished is still closed, while a second close
    // does not restore the saved state again.
    if (!opened)
        return;
    opened = false;
    received.clear();
    model.hostSetBaudRate(savedRate);
    if (model.hostDtr() != savedDtr || model.hostRts() != savedRts)
        model.hostSetLines(savedDtr, savedRts);
}

bool SimSerialBackend::isOpen() const
{
    return opened;
}

int SimSerialBackend::openCount() const
{
    return opens;
}

bool SimSerialBackend::usable() const
{
    return opened && !model.portVanished();
}

bool SimSerialBackend::names(const QString &name) const
{
    // A separator must stand before the name: /dev/abc matches a port called abc, xabc does not.
    return name == portName || name.endsWith(QLatin1Char('/') + portName)
           || name.endsWith(QLatin1Char('\\') + portName);
}

BackendFailure SimSerialBackend::lastFailure() const
{
    if (model.portVanished())
        return BackendFailure::Gone;
    return refusal;
}

PortNameStatus SimSerialBackend::checkPortName(const QString &name) const
{
    return names(name) && !model.portVanished() ? PortNameStatus::SerialPort
                                                : PortNameStatus::Missing;
}

bool SimSerialBackend::isPseudoTerminal(const QString &name) const
{
    return onPseudoTerminal && checkPortName(name) == PortNameStatus::SerialPort;
}
