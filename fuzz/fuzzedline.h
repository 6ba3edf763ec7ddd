#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// A serial port whose far end says what the fuzzer's input says. The input is a series of
// bursts, each a 16-bit big-endian length and that many bytes (the last one cut short where the
// input ends). Each write brings the next burst, behind what is still unread, so that a reply
// follows its request as on a real line. Writes and settings always succeed.
class FuzzedLine : public SerialBackend
{
public:
    FuzzedLine(const uint8_t *data, size_t size);

    bool open(const QString &) override;
    bool configure(qint32) override { return portOpen; }
    bool setBaudRate(qint32) override { return portOpen; }
    bool setDataTerminalReady(bool) override { return portOpen; }
    bool setRequestToSend(bool) override { return portOpen; }
    bool purge() override;
    qint64 write(const char *data, qint64 count) override;
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override;
    void close() override { portOpen = false; }
    bool isOpen() const override { return portOpen; }

private:
    // Makes the next burst of the input readable.
    void releaseBurst();

    const uint8_t *input;
    size_t inputSize;
    size_t nextBurst = 0;   // where the next burst's length field starts
    QByteArray pending;     // released and not read yet
    bool portOpen = false;
};
