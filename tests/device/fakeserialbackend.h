#pragma once

#include "device/serialbackend.h"
#include "device/wait.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A scripted port for tests. While it lives it is the serial layer's backend and the wait
// function, and it logs every call and every wait, in order, in calls:
// "open NAME", "configure RATE", "setBaudRate RATE", "dtr 0|1", "rts 0|1", "purge",
// "write HEX", "read COUNT INTERVAL TOTAL", "close", "wait MS".
class FakeSerialBackend final : public SerialBackend
{
public:
    FakeSerialBackend();
    ~FakeSerialBackend() override;
    FakeSerialBackend(const FakeSerialBackend &) = delete;
    FakeSerialBackend &operator=(const FakeSerialBackend &) = delete;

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
    qint64 writeLimit = -1;  // at most this many bytes per write are taken; -1: all
    int failingRead = 0;     // this read (counting from 1) fails; 0: none

private:
    bool portOpen = false;
    int readsSoFar = 0;
    WaitFunction previousWait;
};
