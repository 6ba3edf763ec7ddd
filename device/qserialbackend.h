#pragma once

#include "device/portclaim.h"
#include "device/serialbackend.h"

#include <QSerialPort>

#include <memory>

// The serial backend on QSerialPort: the one real ports go through. The QSerialPort is made
// by open() and destroyed by close(), so it belongs to the thread that opens the port.
class QSerialBackend final : public SerialBackend
{
public:
    QSerialBackend();
    ~QSerialBackend() override;
    QSerialBackend(const QSerialBackend &) = delete;
    QSerialBackend &operator=(const QSerialBackend &) = delete;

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
    BackendFailure lastFailure() const override;
    QString failureReason() const override { return reason; }
    // Looks at the device the name leads to without opening it.
    PortNameStatus checkPortName(const QString &name) const override;
    bool isPseudoTerminal(const QString &name) const override;

private:
    bool setLine(bool (QSerialPort::*setter)(bool), bool high);
    void rememberLines();
    bool failedBeyondTimeout();
    // Takes the port's error, noting whether the device went away.
    void noteFailure();

    std::unique_ptr<QSerialPort> port;   // only while open
    PortClaim claim;                     // held while the port is open
    // DTR and RTS as found at open; pseudo-terminals have no modem lines to report.
    bool linesKnown = false;
    bool foundDtr = false;
    bool foundRts = false;
    BackendFailure failure = BackendFailure::Other;
    QString reason;   // QSerialPort's words for the last failure
};
