#include "sim/ptylineserver.h"

#include "sim/ptyterminal.h"
#include "sim/simtrace.h"

#include <QFile>

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace {
// Longest sleep between two looks at the line and the clock; the loop otherwise wakes exactly
// when a byte completes or the receiver has something due.
constexpr qint64 kIdlePollUs = 10000;
// Shortest sleep, so a receiver event due within the current millisecond does not spin the loop.
constexpr qint64 kMinimumPollUs = 50;
constexpr int kReadBlockSize = 4096;
}   // namespace

LineServer::LineServer(ReceiverModel &receiver, PseudoTerminal &pty, bool throttle,
                       const QString &link)
    : model(receiver), terminal(pty), linkPath(link), fromHost(throttle), toHost(throttle)
{
}

void LineServer::run(const std::function<bool()> &stopRequested)
{
    clock.start();
    model.hostSetBaudRate(modelHostRate);
    while (!stopRequested()) {
        pollOnce();
        const qint64 nowUs = clock.nsecsElapsed() / 1000;
        advanceModelClock(nowUs);
        if (terminal.isOpen())
            receiveFromHost(nowUs);
        deliverToModel(nowUs);
        toHost.send(model.takeOutput(), currentHostRate, nowUs);
        deliverToHost(nowUs);
        if (terminal.isOpen() && model.portVanished())
            vanish();
    }
}

void LineServer::pollOnce()
{
    const qint64 timeoutUs = microsecondsToSleep(clock.nsecsElapsed() / 1000);
    const timespec timeout{time_t(timeoutUs / kMicrosecondsPerSecond),
                           long(timeoutUs % kMicrosecondsPerSecond) * 1000};
    pollfd descriptor{terminal.master(), POLLIN, 0};
    ppoll(terminal.isOpen() ? &descriptor : nullptr, terminal.isOpen() ? 1 : 0, &timeout, nullptr);
}

qint64 LineServer::microsecondsToSleep(qint64 nowUs) const
{
    qint64 sleepUs = kIdlePollUs;
    for (const qint64 arrivalUs :
         {fromHost.microsecondsToNextArrival(nowUs), toHost.microsecondsToNextArrival(nowUs)}) {
        if (arrivalUs >= 0)
            sleepUs = std::min(sleepUs, arrivalUs);
    }
    const qint64 eventMs = model.millisecondsToNextEvent();
    if (eventMs >= 0)
        sleepUs =
            std::min(sleepUs, std::max(kMinimumPollUs, eventMs * 1000 - (nowUs - advancedToUs)));
    return sleepUs;
}

void LineServer::advanceModelClock(qint64 nowUs)
{
    const qint64 milliseconds = (nowUs - advancedToUs) / 1000;
    if (milliseconds > 0) {
        model.advanceTime(milliseconds);
        advancedToUs += milliseconds * 1000;
    }
}

void LineServer::receiveFromHost(qint64 nowUs)
{
    currentHostRate = terminal.hostRate(currentHostRate);
    char buffer[kReadBlockSize];
    for (;;) {
        const ssize_t count = ::read(terminal.master(), buffer, sizeof buffer);
        if (count <= 0)
            break;
        fromHost.send(QByteArray(buffer, int(count)), currentHostRate, nowUs);
    }
}

void LineServer::setModelHostRate(qint32 rate)
{
    if (rate == modelHostRate)
        return;
    modelHostRate = rate;
    model.hostSetBaudRate(rate);
    if (runModeStandIn.restartDue(rate, model.mode())) {
        qCDebug(lcSim, "virtual receiver: host back at the run-mode rate, standing in for the "
                       "run-mode lines");
        // The run-mode line sequence as the model knows it: both lines dropped, then RTS raised.
        model.hostSetLines(false, false);
        model.hostSetLines(false, true);
    }
}

void LineServer::deliverToModel(qint64 nowUs)
{
    for (const LineDirection::Burst &burst : fromHost.arrived(nowUs)) {
        setModelHostRate(burst.rate);
        runModeStandIn.noteHostBytes(burst.rate, model.mode());
        model.hostWrite(burst.bytes);
    }
    // A rate change without bytes still matters: the receiver's replies must match it.
    if (fromHost.isIdle())
        setModelHostRate(currentHostRate);
}

// What does not fit into the terminal's input buffer is lost, as on a real line with nobody
// reading: keeping it would hand stale bytes to the next opener after its purge.
void LineServer::deliverToHost(qint64 nowUs)
{
    for (const LineDirection::Burst &burst : toHost.arrived(nowUs)) {
        const ssize_t written =
            terminal.isOpen()
                ? ::write(terminal.master(), burst.bytes.constData(), size_t(burst.bytes.size()))
                : 0;
        lost += burst.bytes.size() - std::max<ssize_t>(written, 0);
    }
}

// The receiver's port disappears: the device goes away as an unplugged bridge would.
void LineServer::vanish()
{
    terminal.close();
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
}
