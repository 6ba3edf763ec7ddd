#include "device/qserialbackend.h"

#include "device/serialdevicecheck.h"
#include "device/trace.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <limits>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {
int remainingOf(int limitMs, const QElapsedTimer &timer)
{
    return static_cast<int>(std::max<qint64>(0, limitMs - timer.elapsed()));
}

// What QSerialPort's refusal of an open means once the claim has passed. The system let this
// program at the device, so a permission error is another program's: its lock file on Unix, its
// open handle on Windows, where a port has one user at a time.
BackendFailure failureOfPortError(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::PermissionError ? BackendFailure::InUse : BackendFailure::Other;
}

// A device that went away (unplugged, or a pseudo-terminal whose other end closed) leaves its
// descriptor hung up. QSerialPort reports that as a read error, sometimes with a stale reason,
// so the descriptor itself is asked.
bool hasHungUp(QSerialPort &port)
{
#ifdef Q_OS_UNIX
    pollfd descriptor = {port.handle(), 0, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLNVAL)) != 0;
#else
    Q_UNUSED(port);
    return false;
#endif
}
}   // namespace

QSerialBackend::QSerialBackend() = default;

QSerialBackend::~QSerialBackend()
{
    close();
}

bool QSerialBackend::open(const QString &name)
{
    close();
    failure = BackendFailure::Other;
    reason.clear();   // a reason of an earlier failure must not stand for this open's
    // The claim opens the device first: its refusal carries the system's own reason.
    if (!claim.claim(serialDevicePath(name))) {
        failure = claim.failure();
        if (claim.systemError() != 0)
            reason = qt_error_string(claim.systemError());
        qCDebug(lcDevice, "serial: cannot open %s: %s", qPrintable(name), qPrintable(reason));
        return false;
    }
    port = std::make_unique<QSerialPort>();
    // A full path is taken as it stands; on Unix a bare name means /dev/NAME.
    port->setPortName(name);
    if (!port->open(QIODevice::ReadWrite)) {
        qCDebug(lcDevice, "serial: cannot open %s: %s", qPrintable(name),
                qPrintable(port->errorString()));
        failure = failureOfPortError(port->error());
        reason = port->errorString();
        port.reset();
        claim.release();
        return false;
    }
    rememberLines();
    return true;
}

void QSerialBackend::rememberLines()
{
    const QSerialPort::PinoutSignals lines = port->pinoutSignals();
    linesKnown = port->error() == QSerialPort::NoError;
    port->clearError();
    foundDtr = linesKnown && lines.testFlag(QSerialPort::DataTerminalReadySignal);
    foundRts = linesKnown && lines.testFlag(QSerialPort::RequestToSendSignal);
}

bool QSerialBackend::configure(qint32 baudRate)
{
    if (!isOpen())
        return false;
    const bool applied = port->setBaudRate(baudRate) && port->setDataBits(QSerialPort::Data8)
                         && port->setParity(QSerialPort::NoParity)
                         && port->setStopBits(QSerialPort::OneStop)
                         && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        port->clearError();
        return false;
    }
    // Line requests fail on ports without modem lines (pseudo-terminals); the port stays usable.
    setLine(&QSerialPort::setDataTerminalReady, false);
    setLine(&QSerialPort::setRequestToSend, false);
    return true;
}

bool QSerialBackend::setBaudRate(qint32 baudRate)
{
    if (!isOpen())
        return false;
    if (port->setBaudRate(baudRate))
        return true;
    noteFailure();
    return false;
}

bool QSerialBackend::setDataTerminalReady(bool high)
{
    return setLine(&QSerialPort::setDataTerminalReady, high);
}

bool QSerialBackend::setRequestToSend(bool high)
{
    return setLine(&QSerialPort::setRequestToSend, high);
}

bool QSerialBackend::setLine(bool (QSerialPort::*setter)(bool), bool high)
{
    if (!isOpen())
        return false;
    if ((port.get()->*setter)(high))
        return true;
    port->clearError();
    return false;
}

bool QSerialBackend::purge()
{
    if (!isOpen())
        return false;
    if (port->clear(QSerialPort::AllDirections))
        return true;
    port->clearError();
    return false;
}

qint64 QSerialBackend::write(const char *data, qint64 count)
{
    if (!isOpen())
        return -1;
    const qint64 queued = port->write(data, count);
    if (queued < 0) {
        noteFailure();
        return -1;
    }
    const int limitMs = static_cast<int>(std::min<qint64>(
        std::numeric_limits<int>::max(), kWriteTimeoutConstantMs + kWriteTimeoutPerByteMs * count));
    QElapsedTimer timer;
    timer.start();
    while (port->bytesToWrite() > 0) {
        const int remaining = remainingOf(limitMs, timer);
        if (remaining == 0)
            break;
        if (!port->waitForBytesWritten(remaining)) {
            if (failedBeyondTimeout())
                return -1;
            break;
        }
    }
    // What did not go out in time is dropped, so the count reported is what the line got.
    const qint64 unsent = port->bytesToWrite();
    if (unsent > 0)
        port->clear(QSerialPort::Output);
    return queued - unsent;
}

qint64 QSerialBackend::read(char *data, qint64 count, int intervalMs, int totalMs)
{
    if (!isOpen())
        return -1;
    QElapsedTimer sinceCall;
    sinceCall.start();
    QElapsedTimer sinceLastByte;
    qint64 received = 0;
    while (received < count) {
        // waitForReadyRead does not count bytes already buffered, so take those first.
        if (port->bytesAvailable() > 0) {
            const qint64 got = port->read(data + received, count - received);
            if (got < 0) {
                noteFailure();
                return -1;
            }
            received += got;
            sinceLastByte.start();
            continue;
        }
        int remaining = remainingOf(totalMs, sinceCall);
        // The gap limit runs only once the first byte is in, as with Win32 interval time-outs.
        if (received > 0)
            remaining = std::min(remaining, remainingOf(intervalMs, sinceLastByte));
        if (remaining == 0)
            break;
        if (!port->waitForReadyRead(remaining) && failedBeyondTimeout())
            return -1;
    }
    return received;
}

bool QSerialBackend::failedBeyondTimeout()
{
    // A time-out only ends the wait; the caller's limits decide what it means. A hung-up line
    // may end it with no error at all.
    const QSerialPort::SerialPortError error = port->error();
    if (error == QSerialPort::TimeoutError
        || (error == QSerialPort::NoError && !hasHungUp(*port))) {
        port->clearError();
        return false;
    }
    noteFailure();
    return true;
}

void QSerialBackend::noteFailure()
{
    const QSerialPort::SerialPortError error = port->error();
    reason = port->errorString();
    port->clearError();
    const bool gone = error == QSerialPort::ResourceError || hasHungUp(*port);
    failure = gone ? BackendFailure::Gone : BackendFailure::Other;
    // A hung-up terminal refuses the port's own requests with "Inappropriate ioctl for device",
    // which says nothing of what happened: the device is gone.
    if (gone)
        reason = qt_error_string(ENODEV);
    if (gone)
        qCDebug(lcDevice, "serial: %s went away", qPrintable(port->portName()));
}

void QSerialBackend::close()
{
    if (isOpen()) {
        // Qt restores the termios settings itself; the modem lines are ours to hand back.
        if (linesKnown) {
            setLine(&QSerialPort::setDataTerminalReady, foundDtr);
            setLine(&QSerialPort::setRequestToSend, foundRts);
        }
        port.reset();
        linesKnown = false;
    }
    // After the port: the lock ends once the port is handed back.
    claim.release();
}

bool QSerialBackend::isOpen() const
{
    return port && port->isOpen();
}

BackendFailure QSerialBackend::lastFailure() const
{
    return failure;
}

PortNameStatus QSerialBackend::checkPortName(const QString &name) const
{
    return checkSerialPortName(name);
}

bool QSerialBackend::isPseudoTerminal(const QString &name) const
{
    return isPseudoTerminalDevice(name);
}
