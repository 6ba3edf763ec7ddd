#pragma once

#include <QString>
#include <QtGlobal>

// What the serial layer needs from a port. The real implementation is built on QSerialPort;
// tests and the virtual receiver plug in their own so that no hardware is needed.
class SerialBackend
{
public:
    virtual ~SerialBackend() = default;

    // Opens the port for exclusive use: a bare name (ttyUSB0, COM3) or a full device path.
    virtual bool open(const QString &name) = 0;
    // Applies rate, 8N1, no flow control, DTR and RTS dropped. The settings the port had
    // before open are remembered and handed back by close().
    virtual bool configure(qint32 baudRate) = 0;
    virtual bool setBaudRate(qint32 baudRate) = 0;
    virtual bool setDataTerminalReady(bool high) = 0;
    virtual bool setRequestToSend(bool high) = 0;
    // Discards pending input and output.
    virtual bool purge() = 0;
    // Returns the number of bytes written, or -1 on failure.
    virtual qint64 write(const char *data, qint64 count) = 0;
    // Reads up to count bytes. Returns when count bytes have arrived, when intervalMs pass
    // without a byte after the first one, or when totalMs have passed since the call.
    // Returns the number of bytes read (possibly fewer than count), or -1 on failure.
    virtual qint64 read(char *data, qint64 count, int intervalMs, int totalMs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// The backend the serial layer uses. Defaults to the QSerialPort backend.
SerialBackend *serialBackend();
// Installs a backend (not owned); nullptr restores the QSerialPort backend. A port open on the
// backend in use is closed first, so that no port is left with a backend that may go away.
void setSerialBackend(SerialBackend *backend);
