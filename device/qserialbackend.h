#pragma once

#include "device/serialbackend.h"

#include <QSerialPort>

// The serial backend on QSerialPort: the one real ports go through.
class QSerialBackend final : public SerialBackend
{
public:
    // Bounds a write: all bytes must be out within this constant part plus the per-byte part.
    static constexpr int kWriteTimeoutConstantMs = 2000;
    static constexpr int kWriteTimeoutPerByteMs = 1;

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

private:
    bool setLine(bool (QSerialPort::*setter)(bool), bool high);
    void rememberLines();
    bool failedBeyondTimeout();

    QSerialPort port;
    // DTR and RTS as found at open; pseudo-terminals have no modem lines to report.
    bool linesKnown = false;
    bool foundDtr = false;
    bool foundRts = false;
};
