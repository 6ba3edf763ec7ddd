#include "device/serialport.h"

#include "device/serialbackend.h"
#include "device/wait.h"

#include <QString>
#include <algorithm>
#include <limits>
#include <optional>

namespace {
// Lets the driver finish with the old rate before the new one is applied.
constexpr int kBaudChangeSettleMs = 1;

constexpr int kRunModeLinesLowMs = 400;
constexpr int kRunModeRtsHighMs = 500;
constexpr int kBootModeDtrHighMs = 1000;
constexpr int kBootModeRtsHighMs = 1000;

// The process's one port: the backend that holds it, and the rate in force when known.
struct PortRecord
{
    SerialBackend *backend = nullptr;
    std::optional<qint32> activeRate;
};

PortRecord &port()
{
    static PortRecord record;
    return record;
}

// Line requests of the sequences: their results are not looked at, and without a port they
// are skipped while the waits still run.
void setDataTerminalReady(bool high)
{
    if (SerialBackend *backend = port().backend)
        backend->setDataTerminalReady(high);
}

void setRequestToSend(bool high)
{
    if (SerialBackend *backend = port().backend)
        backend->setRequestToSend(high);
}

int readTotalTimeoutMs(int count)
{
    const qint64 total = kReadTotalConstantMs + qint64(kReadTotalPerByteMs) * count;
    return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}
} // namespace

bool serialOpen(const QByteArray &name, qint32 rate)
{
    serialClose();
    if (name.isEmpty())
        return false;
    SerialBackend *backend = serialBackend();
    if (!backend->open(QString::fromLocal8Bit(name)))
        return false;
    port().backend = backend;
    // A port that cannot be set up is handed back at once rather than left held.
    if (!backend->configure(rate) || !backend->purge()) {
        serialClose();
        return false;
    }
    port().activeRate = rate;
    return true;
}

bool serialSetBaud(qint32 rate)
{
    PortRecord &record = port();
    if (!record.backend)
        return false;
    if (rate == record.activeRate)
        return true;
    waitMilliseconds(kBaudChangeSettleMs);
    // After a failed change the rate in force is unknown, so the next request applies again.
    const bool applied = record.backend->setBaudRate(rate);
    record.activeRate = applied ? std::optional<qint32>(rate) : std::nullopt;
    return applied;
}

int serialRead(unsigned char *buffer, int count, int *received)
{
    if (received)
        *received = 0;
    SerialBackend *backend = port().backend;
    if (!backend || !buffer || count < 0)
        return 0;
    const qint64 got = backend->read(reinterpret_cast<char *>(buffer), count, kReadIntervalTimeoutMs,
                                     readTotalTimeoutMs(count));
    if (got < 0)
        return 0;
    if (received)
        *received = static_cast<int>(got);
    return 1;
}

int serialWrite(const unsigned char *buffer, int count, int *sent)
{
    if (sent)
        *sent = 0;
    SerialBackend *backend = port().backend;
    if (!backend || !buffer || count < 0)
        return 0;
    const qint64 written = backend->write(reinterpret_cast<const char *>(buffer), count);
    if (written < 0)
        return 0;
    if (sent)
        *sent = static_cast<int>(written);
    return 1;
}

void serialClose()
{
    PortRecord &record = port();
    if (!record.backend)
        return;
    record.backend->close();
    record = PortRecord();
}

int dropLinesRaiseRts()
{
    setDataTerminalReady(false);
    setRequestToSend(false);
    waitMilliseconds(kRunModeLinesLowMs);
    setRequestToSend(true);
    waitMilliseconds(kRunModeRtsHighMs);
    return 1;
}

int raiseDtrThenRts()
{
    setDataTerminalReady(true);
    waitMilliseconds(kBootModeDtrHighMs);
    setRequestToSend(true);
    waitMilliseconds(kBootModeRtsHighMs);
    return 1;
}
