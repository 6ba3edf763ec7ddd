#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QString>

class ReceiverModel;

// A serial port whose far end is a ReceiverModel. Reads never sleep: when fewer bytes than
// asked are there, the model's virtual clock runs on to the read's time-out (or until the
// bytes arrive) and the read returns short.
class SimSerialBackend : public SerialBackend
{
public:
    // Answers only to portName (or a device path ending in it).
    SimSerialBackend(ReceiverModel &model, const QString &portName);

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
    // InUse after an open refused because another program holds the port, NoPermission after
    // one refused for want of permission, Gone once the model's port vanished.
    BackendFailure lastFailure() const override;
    // The model's port is the one serial port there is.
    PortNameStatus checkPortName(const QString &name) const override;
    // The model's port is served as trekora-sim serves it, on a pseudo-terminal, unless it is
    // made to stand for a receiver on a serial device.
    bool isPseudoTerminal(const QString &name) const override;
    void setServedOnPseudoTerminal(bool pseudoTerminal) { onPseudoTerminal = pseudoTerminal; }

    // How often open() was called and succeeded, for tests that check the port was released.
    int openCount() const;

private:
    bool usable() const;
    bool names(const QString &name) const;

    ReceiverModel &model;
    QString portName;
    bool opened = false;
    bool onPseudoTerminal = true;
    int opens = 0;
    // Bytes the receiver sent that the host has not read yet.
    QByteArray received;
    // Line states and rate found at open, handed back by close() like a real port.
    bool savedDtr = false;
    bool savedRts = false;
    qint32 savedRate = 0;
    BackendFailure refusal = BackendFailure::Other;   // why the last open was refused
};
