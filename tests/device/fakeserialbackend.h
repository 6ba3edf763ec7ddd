#pragma once

#include "device/serialbackend.h"
#include "device/seriallink.h"
#include "device/wait.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A scripted port for tests. It logs every call, and every wait of a link made with
// waitRecorder(), in order, in calls:
// "open NAME", "configure RATE", "setBaudRate RATE", "dtr 0|1", "rts 0|1", "purge",
// "write HEX", "read COUNT INTERVAL TOTAL", "close", "wait MS".
class FakeSerialBackend final : public SerialBackend
{
public:
    FakeSerialBackend() = default;
    FakeSerialBackend(const FakeSerialBackend &) = delete;
    FakeSerialBackend &operator=(const FakeSerialBackend &) = delete;

    // Logs each wait in calls instead of sleeping.
    WaitFunction waitRecorder();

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
    BackendFailure lastFailure() const override;
    PortNameStatus checkPortName(const QString &name) const override;

    QStringList calls;
    QByteArray written;      // every byte accepted by write, in order
    QByteArray input;        // bytes the far end has sent and reads have not yet taken
    // The far end's answer to each write, in order: taken into input after a write.
    QList<QByteArray> replies;

    bool openSucceeds = true;
    bool configureSucceeds = true;
    bool purgeSucceeds = true;
    bool setBaudRateSucceeds = true;
    bool writeFails = false;
    bool echoes = false;     // every byte written comes back first, as from a loop-back plug
    qint64 writeLimit = -1;  // at most this many bytes per write are taken; -1: all
    int failingRead = 0;     // this read (counting from 1) fails; 0: none
    // From this read on (counting from 1) the device is gone, as an unplugged one: reads and
    // writes fail and say so; 0: never.
    int vanishingRead = 0;
    bool heldElsewhere = false;   // open fails because another program holds the port
    // Why an open fails when openSucceeds is false.
    BackendFailure openRefusal = BackendFailure::Other;
    PortNameStatus nameStatus = PortNameStatus::SerialPort;   // what checkPortName answers

private:
    bool portOpen = false;
    bool gone = false;
    int readsSoFar = 0;
};

// A serial link over a scripted port, for the code under test; the link is made after the port
// and closes it before the port goes away.
struct FakeSerialLink
{
    FakeSerialBackend backend;
    SerialLink link{backend, backend.waitRecorder()};
};
