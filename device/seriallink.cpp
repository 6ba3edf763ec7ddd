/*
 * Runs one serial port through a backend, turning the backend's plain failures into results a
 * caller can tell apart and reporting the steps to an optional observer. A successful open sets
 * portOpen, openName and activeRate, on which the later calls rely; without an open port, reads,
 * writes and rate changes answer NotOpen. Refused calls pass through refused(), which remembers a
 * vanished device in a flag that outlives close and later opens. The stop check is shared by
 * waits, reads, writes and opens, and is ignored while stopHeldOff is set.
 */
#include "device/seriallink.h"

#include "device/linkobserver.h"
#include "device/qserialbackend.h"
#include "device/trace.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {
// Lets the driver finish with the old rate before the new one is applied.
constexpr int kRateChangeSettleMs = 1;

constexpr int kRunModeLinesLowMs = 400;
constexpr int kRunModeRtsHighMs = 500;
constexpr int kBootModeDtrHighMs = 1000;
constexpr int kBootModeRtsHighMs = 1000;

// Large enough that a discarding read ends on the quiet time, not on a full buffer, at any rate
// the receiver uses (230400 bit/s brings some 2300 bytes in 100 ms).
constexpr int kDiscardChunkBytes = 4096;

// The result of an open the backend refused, by the reason it gives.
SerialResult openRefusal(BackendFailure failure)
{
    // Other and Gone say nothing about the open that a user could act on, so both become
    // CannotOpen, the one result that makes openPort look for a vanished port.
    switch (failure) {
    case BackendFailure::InUse:
        return SerialResult::InUse;
    case BackendFailure::NoPermission:
        return SerialResult::NoPermission;
    case BackendFailure::NotSerialPort:
        return SerialResult::NotSerialPort;
    case BackendFailure::Other:
    case BackendFailure::Gone:
        break;
    }
    return SerialResult::CannotOpen;
}

int readTotalTimeoutMs(int count)
{
    // For 91 bytes this gives 2000 + 4 * 91 = 2364 ms. The sum is made in 64 bits and capped, as a
    // very large count would overflow an int.
    const qint64 total = kReadTotalConstantMs + qint64(kReadTotalPerByteMs) * count;
    return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}
}   // namespace

QString portInUseText(const QString &portName)
{
    return QStringLiteral("port %1 is in use by another program").arg(portName);
}

QString portOpenFailureText(SerialResult result, const QString &portName)
{
    switch (result) {
    case SerialResult::InUse:
        return portInUseText(portName);
    case SerialResult::NoPermission:
        return QStringLiteral("you may not open port %1 (permission denied)").arg(portName);
    case SerialResult::NotSerialPort:
        return QStringLiteral("%1 is not a serial port").arg(portName);
    default:
        return QString();
    }
}

// The initialisers rely on ownedBackend being declared before backend in the class: members are
// built in that order, and the pointer is taken from the finished object.
SerialLink::SerialLink()
    : ownedBackend(std::make_unique<QSerialBackend>()), backend(ownedBackend.get())
{
}

SerialLink::SerialLink(SerialBackend &port, WaitFunction wait)
    : backend(&port), waitFunction(std::move(wait))
{
}

// Closing a port that is still open calls both the backend and the observer, so both must outlive
// the link in that case.
SerialLink::~SerialLink()
{
    close();
}

SerialResult SerialLink::open(const QString &name, qint32 rate)
{
    // Stored before the observer is told, for early refusals and stops as well, so lastOpenResult
    // always speaks of the latest attempt.
    openResult = openPort(name, rate);
    if (observer)
        observer->portOpened(name, rate, openResult);
    return openResult;
}

SerialResult SerialLink::openPort(const QString &name, qint32 rate)
{
    // Done before any check, so that a refused or stopped open also leaves no port open.
    close();
    if (stopRequested())
        return SerialResult::Stopped;
    // The whole name in the file system's encoding: a shortened one would name another device.
    const QByteArray encoded = QFile::encodeName(name);
    // The limit counts encoded bytes, not characters: in UTF-8, 128 two-byte letters make 256
    // bytes and are refused.
    if (encoded.isEmpty() || encoded.size() > kMaxPortNameBytes)
        return SerialResult::CannotOpen;
    // Opening a console or a virtual terminal would write the receiver's requests onto a screen.
    if (isOtherThanSerialPort(backend->checkPortName(name))) {
        qCDebug(lcDevice, "%s", qPrintable(portOpenFailureText(SerialResult::NotSerialPort, name)));
        return SerialResult::NotSerialPort;
    }
    // A missing name gets this far too, since only names known to lead elsewhere are refused
    // above; its failed open then leads to the disconnection check below.
    if (!backend->open(QFile::decodeName(encoded))) {
        const SerialResult refusal = openRefusal(backend->lastFailure());
        if (refusal != SerialResult::CannotOpen) {
            qCDebug(lcDevice, "%s", qPrintable(portOpenFailureText(refusal, name)));
            return refusal;
        }
        // The port this link had open before is no longer there: unplugged between two steps.
        if (name == openName && backend->checkPortName(name) == PortNameStatus::Missing)
            noteDisconnection();
        return SerialResult::CannotOpen;
    }
    // Set before the port is configured, because close() does nothing while portOpen is false and
    // would leave the port held after a refused setting. openName is kept after close, so that a
    // later open can recognise the same port.
    portOpen = true;
    openName = name;
    // A port that cannot be set up is handed back at once rather than left held.
    if (!backend->configure(rate) || !backend->purge()) {
        close();
        return SerialResult::CannotOpen;
    }
    activeRate = rate;
    return SerialResult::Ok;
}

SerialResult SerialLink::setRate(qint32 rate)
{
    if (!portOpen)
        return SerialResult::NotOpen;
    // After an open at 57600, a request for 57600 ends here without a wait, a backend call or a
    // word to the observer.
    if (rate == activeRate)
        return SerialResult::Ok;
    // The result is not looked at: a stop shortens the pause but does not keep the rate from being
    // changed.
    wait(kRateChangeSettleMs);
    // After a failed change the rate in force is unknown, so the next request applies again.
    const bool applied = backend->setBaudRate(rate);
    // An empty value equals no rate, which is what lets the next request past the shortcut above.
    activeRate = applied ? std::optional<qint32>(rate) : std::nullopt;
    const SerialResult result = applied ? SerialResult::Ok : refused();
    if (observer)
        observer->rateChanged(rate, result);
    return result;
}

SerialResult SerialLink::read(unsigned char *buffer, int count)
{
    int received = 0;
    return read(buffer, count, &received);
}

SerialResult SerialLink::read(unsigned char *buffer, int count, int *received)
{
    // Cleared first, so that every early return and every failed read reports 0 bytes.
    if (received)
        *received = 0;
    if (!portOpen)
        return SerialResult::NotOpen;
    if (!buffer || count < 0)
        return SerialResult::Failed;
    bool stopped = false;
    // Slicing is needed only when a stop could cut the read short; with the stop held off, the
    // backend gets the whole time-outs in one call.
    const qint64 got = stopCheck && !stopHeldOff
                           ? readInSlices(reinterpret_cast<char *>(buffer), count, &stopped)
                           : backend->read(reinterpret_cast<char *>(buffer), count,
                                           kReadIntervalTimeoutMs, readTotalTimeoutMs(count));
    // The order matters: a complete read is Ok, and only an incomplete one is told apart as
    // Stopped or Short. After a stop, received still counts the bytes that came before it.
    const SerialResult result = got < 0        ? refused()
                                : got == count ? SerialResult::Ok
                                : stopped      ? SerialResult::Stopped
                                               : SerialResult::Short;
    if (received && got >= 0)
        *received = static_cast<int>(got);
    if (observer)
        observer->bytesRead(
            QByteArray(reinterpret_cast<const char *>(buffer), int(std::max<qint64>(got, 0))),
            count, result);
    return result;
}

// The gap between two bytes is counted from the end of the slice that brought the last one,
// so it may run up to one slice longer than kReadIntervalTimeoutMs; the total limit is kept.
qint64 SerialLink::readInSlices(char *buffer, int count, bool *stopped)
{
    // Time is counted in slices rather than measured: each call that leaves the buffer unfilled is
    // charged its whole slice. Take 1000 bytes, with a total limit of 6000 ms: if the last byte
    // came in a slice ending at 1000 ms, the read gives up at 3000 ms, after 2000 quiet ones. If
    // nothing comes at all, it runs the full 6000 ms, because the gap limit applies only after a
    // first byte.
    const int totalMs = readTotalTimeoutMs(count);
    int elapsedMs = 0;
    int quietMs = 0;   // since the slice that brought the last byte
    qint64 got = 0;
    while (got < count) {
        if (stopRequested()) {
            *stopped = true;
            break;
        }
        // The slice is trimmed to whichever limit is nearest, so the last one ends exactly on it;
        // the next round then finds no time left and leaves the loop.
        int slice = std::min(kStopCheckSliceMs, totalMs - elapsedMs);
        if (got > 0)
            slice = std::min(slice, kReadIntervalTimeoutMs - quietMs);
        if (slice <= 0)
            break;
        const qint64 more = backend->read(buffer + got, count - got, kReadIntervalTimeoutMs, slice);
        // A failure outweighs what earlier slices brought: their bytes stay in the buffer but are
        // not counted.
        if (more < 0)
            return more;
        elapsedMs += slice;
        quietMs = more > 0 ? 0 : quietMs + slice;
        got += more;
    }
    return got;
}

SerialResult SerialLink::write(const unsigned char *data, int count, const QString &what)
{
    if (!portOpen)
        return SerialResult::NotOpen;
    if (!data || count < 0)
        return SerialResult::Failed;
    if (stopRequested())
        return SerialResult::Stopped;
    // The stop check is asked once, before this call, and the request is handed over whole, so a
    // stop does not cut it in half.
    const qint64 written = backend->write(reinterpret_cast<const char *>(data), count);
    const SerialResult result = written < 0        ? refused()
                                : written == count ? SerialResult::Ok
                                                   : SerialResult::Short;
    if (observer)
        observer->bytesWritten(
            QByteArray(reinterpret_cast<const char *>(data), int(std::max<qint64>(written, 0))),
            count, result, what);
    return result;
}

SerialResult SerialLink::discardInput(int *discarded, int quietMs)
{
    if (discarded)
        *discarded = 0;
    if (!portOpen)
        return SerialResult::NotOpen;
    std::array<char, kDiscardChunkBytes> chunk;
    for (int reads = 0; reads < kDiscardMaxReads; ++reads) {
        if (stopRequested())
            return SerialResult::Stopped;
        // With both limits at quietMs, a read that returns nothing proves the line was quiet that
        // long. Even a silent line therefore costs one full read, and a tail arriving over two
        // reads needs a third, empty one before the result is Ok.
        const qint64 got = backend->read(chunk.data(), qint64(chunk.size()), quietMs, quietMs);
        // The observer sees plain Failed here even when the caller is then told Disconnected.
        if (observer)
            observer->inputDiscarded(QByteArray(chunk.data(), int(std::max<qint64>(got, 0))),
                                     got < 0 ? SerialResult::Failed : SerialResult::Ok);
        if (got < 0)
            return refused();
        if (discarded)
            *discarded += int(got);
        if (got == 0)
            return SerialResult::Ok;
    }
    return SerialResult::Short;
}

SerialResult SerialLink::refused()
{
    // Must follow the failed call directly, since the backend describes only its latest failure.
    // The port still counts as open after a disconnection, and close() remains due.
    if (backend->lastFailure() != BackendFailure::Gone)
        return SerialResult::Failed;
    noteDisconnection();
    return SerialResult::Disconnected;
}

void SerialLink::noteDisconnection()
{
    // Traced once until the flag is cleared, however many calls fail on the vanished device.
    if (!disconnected)
        qCDebug(lcDevice, "port %s was disconnected", qPrintable(openName));
    disconnected = true;
}

void SerialLink::close()
{
    if (!portOpen)
        return;
    backend->close();
    portOpen = false;
    // The next open sets its own rate; the disconnection flag is deliberately not touched here.
    activeRate.reset();
    if (observer)
        observer->portClosed();
}

bool SerialLink::isOpen() const
{
    return portOpen;
}

SerialResult SerialLink::lastOpenResult() const
{
    return openResult;
}

bool SerialLink::wasDisconnected() const
{
    return disconnected;
}

void SerialLink::clearDisconnected()
{
    disconnected = false;
}

PortNameStatus SerialLink::checkPortName(const QString &name) const
{
    return backend->checkPortName(name);
}

bool SerialLink::isPseudoTerminal(const QString &name) const
{
    return backend->isPseudoTerminal(name);
}

void SerialLink::restartIntoFirmware()
{
    if (stopRequested())
        return;
    note(QStringLiteral("restart"), QStringLiteral("firmware"));
    setDataTerminalReady(false);
    setRequestToSend(false);
    // A stop in this pause leaves RTS low and skips the rest; the later pause needs no check, as
    // nothing follows it.
    if (!wait(kRunModeLinesLowMs))
        return;
    setRequestToSend(true);
    wait(kRunModeRtsHighMs);
}

void SerialLink::restartIntoBootLoader()
{
    if (stopRequested())
        return;
    note(QStringLiteral("restart"), QStringLiteral("boot loader"));
    // DTR stays high to the end, unlike in the firmware restart. RTS is not lowered first, so its
    // rise depends on the line being low already, as a fresh open leaves it.
    setDataTerminalReady(true);
    if (!wait(kBootModeDtrHighMs))
        return;
    setRequestToSend(true);
    wait(kBootModeRtsHighMs);
}

bool SerialLink::wait(int milliseconds, const QElapsedTimer *since)
{
    // Told before the pause begins and with its full length, even if a stop or the time already
    // counted from since then shortens it.
    if (observer && milliseconds > 0)
        observer->waited(milliseconds);
    return waitUnlessStopped(
        waitFunction, milliseconds, [this] { return stopRequested(); }, sleepMilliseconds, since);
}

void SerialLink::setStopCheck(StopCheck check)
{
    stopCheck = std::move(check);
}

bool SerialLink::stopRequested() const
{
    // While the stop is held off the check is not even called, and a link without a check never
    // stops.
    return !stopHeldOff && stopCheck && stopCheck();
}

// Line requests of the restart sequences: their results are not looked at, and without a port
// they are skipped while the waits still run.
void SerialLink::setDataTerminalReady(bool high)
{
    if (!portOpen)
        return;
    backend->setDataTerminalReady(high);
    if (observer)
        observer->lineSet("dtr", high);
}

void SerialLink::setRequestToSend(bool high)
{
    if (!portOpen)
        return;
    backend->setRequestToSend(high);
    if (observer)
        observer->lineSet("rts", high);
}

void SerialLink::note(const QString &event, const QString &detail)
{
    if (observer)
        observer->noted(event, detail);
}

QString SerialLink::failureReason() const
{
    return backend->failureReason();
}

const char *serialResultName(SerialResult result)
{
    switch (result) {
    case SerialResult::Ok:
        return "ok";
    case SerialResult::CannotOpen:
        return "cannot-open";
    case SerialResult::NotOpen:
        return "not-open";
    case SerialResult::Failed:
        return "failed";
    case SerialResult::Short:
        return "short";
    case SerialResult::InUse:
        return "in-use";
    case SerialResult::NoPermission:
        return "no-permission";
    case SerialResult::NotSerialPort:
        return "not-serial-port";
    case SerialResult::Disconnected:
        return "disconnected";
    case SerialResult::Stopped:
        return "stopped";
    }
    // Reached only for a value outside the enum, as each enumerator returns above.
    return "failed";
}
