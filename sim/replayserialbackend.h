#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QString>

class TraceReplay;

// A serial port whose far end is a recorded trace: what the host writes goes to the replay, and
// the replies it gives are read back. Rates and lines are taken without effect; reads never
// wait, so a request the replay does not know ends in a short read at once.
class ReplaySerialBackend : public SerialBackend
{
public:
    explicit ReplaySerialBackend(TraceReplay &replay);

    bool open(const QString &name) override;
    bool configure(qint32 baudRate) override;
    bool setBaudRate(qint32 baudRate) override;
    bool setDataTerminalReady(bool high) override;
    bool setRequestToSend(bool high) override;
    bool purge() override;
    qint64 write(const char *data, qint64 count) override;
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override;
    void close() override;
    bool isOpen() const override;
    // A replay reaches no chip: it stands where trekora-sim --replay serves it, on a
    // pseudo-terminal, so that a recorded run with the stand-ins replays as it was made.
    bool isPseudoTerminal(const QString &) const override { return true; }

private:
    TraceReplay &replay;
    bool opened = false;
    // Replies not read yet. They outlive a close: the recording holds only what the host read,
    // and a host that reads the same way finds them where it found them then.
    QByteArray pending;
};
