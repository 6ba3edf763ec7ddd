#pragma once

#include <QString>
#include <QtGlobal>

// Why the last failed open, read, write or rate change of a backend failed, as far as the
// system's own error tells.
enum class BackendFailure {
    Other,
    InUse,           // open: another program holds the port
    NoPermission,    // open: the user may not open the port
    NotSerialPort,   // open: the device is no terminal
    Gone,   // the device went away while open (unplugged, or the far end of the line closed)
};

// What a port name leads to, looked at without opening the port.
enum class PortNameStatus {
    SerialPort,      // a serial port, or a name the backend cannot look at before opening it
    Missing,         // nothing by that name
    NotSerialPort,   // a regular file or a device of another kind (/dev/null)
    Directory,
    SystemConsole,         // the system console (/dev/console)
    ControllingTerminal,   // the process's own terminal (/dev/tty)
    VirtualTerminal,       // a text console of the screen (/dev/tty0 to /dev/tty63)
};

// Whether the name leads to something other than a serial port: never to be opened as one.
inline bool isOtherThanSerialPort(PortNameStatus status)
{
    return status != PortNameStatus::SerialPort && status != PortNameStatus::Missing;
}

// What a serial link needs from a port. The real implementation is built on QSerialPort;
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

    // Why the last failed call failed; a backend that cannot tell answers Other.
    virtual BackendFailure lastFailure() const { return BackendFailure::Other; }
    // The system's words for the last failure; empty when the backend has none.
    virtual QString failureReason() const { return QString(); }
    // Whether name leads to a serial port; a backend that cannot tell takes every name.
    virtual PortNameStatus checkPortName(const QString &) const
    {
        return PortNameStatus::SerialPort;
    }
    // Whether name leads to a pseudo-terminal, the kind of port the virtual receiver serves on:
    // told by the device itself, not by its name. A backend that cannot tell answers false.
    virtual bool isPseudoTerminal(const QString &) const { return false; }
};
