#include "loader/ctrekdevice.h"

#include "device/queryprotocol.h"
#include "device/serialport.h"
#include "device/trace.h"
#include "device/wait.h"
#include "loader/loaderresult.h"
#include "loader/portname.h"

namespace {
// Message id of the command that sends the running receiver into its boot loader.
constexpr char kFlashUpdateMessageId = '\x94';
// Time the receiver needs after the flash-update command before its boot loader listens.
constexpr int kFlashUpdateSettleMs = 1500;

// Opens the receiver's port at the run-mode rate; a port that opened half-way is released.
bool openModeSwitchPort(const QString &portName)
{
    QByteArray name;
    if (portNameForSerialLayer(portName, name) && serialOpen(name, kQueryBaudRate))
        return true;
    serialClose();
    qCDebug(lcLoader, "Cannot open port %s for a mode switch", qPrintable(portName));
    return false;
}

int applyLineSequence(const QString &portName, int (*sequence)())
{
    if (!openModeSwitchPort(portName))
        return CannotOpenPort;
    sequence();
    serialClose();
    return Success;
}
} // namespace

int CTrekDevice::sendFlashUpdateCommand(const QString &portName)
{
    if (!openModeSwitchPort(portName))
        return CannotOpenPort;
    const QByteArray frame = sirfFrame(QByteArray(1, kFlashUpdateMessageId));
    int sent = 0;
    const bool written = serialWrite(reinterpret_cast<const unsigned char *>(frame.constData()),
                                     static_cast<int>(frame.size()), &sent) == 1
                         && sent == frame.size();
    waitMilliseconds(kFlashUpdateSettleMs);
    serialClose();
    return written ? Success : WriteFailure;
}

int CTrekDevice::bootModeReset(const QString &portName)
{
    return applyLineSequence(portName, raiseDtrThenRts);
}

int CTrekDevice::runModeReset(const QString &portName)
{
    return applyLineSequence(portName, dropLinesRaiseRts);
}
