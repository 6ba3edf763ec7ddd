/*
 * Moves the receiver between its firmware and its boot loader, over a port opened for that one
 * switch. One path writes a framed command, the others run a control-line sequence of the link.
 * Each gives up when the port does not open, and otherwise closes it before returning, so that the
 * next step can open it again.
 */
#include "loader/receivermodeswitch.h"

#include "device/seriallink.h"
#include "device/sirfframe.h"
#include "device/versionquery.h"
#include "loader/loadertrace.h"

#include <QByteArray>

namespace {
// Time the receiver needs after the flash-update command before its boot loader listens.
constexpr int kFlashUpdateSettleMs = 1500;

bool openModeSwitchPort(SerialLink &link, const QString &portName)
{
    if (link.open(portName, kQueryBaudRate) == SerialResult::Ok)
        return true;
    qCDebug(lcLoader, "Cannot open port %s for a mode switch", qPrintable(portName));
    return false;
}

// Done says only that the sequence was run: it returns nothing, so no answer from the receiver is
// checked here.
ModeSwitchResult applyLineSequence(SerialLink &link, const QString &portName,
                                   void (SerialLink::*sequence)())
{
    if (!openModeSwitchPort(link, portName))
        return ModeSwitchResult::CannotOpenPort;
    (link.*sequence)();
    link.close();
    return ModeSwitchResult::Done;
}
}   // namespace

ModeSwitchResult sendFlashUpdateCommand(SerialLink &link, const QString &portName)
{
    if (!openModeSwitchPort(link, portName))
        return ModeSwitchResult::CannotOpenPort;
    const QByteArray frame = sirfFrame(QByteArray(1, char(sirf::kFlashUpdate)));
    // Kept instead of returned at once, so that a failed write still passes through the wait and
    // the close.
    const bool written = link.write(reinterpret_cast<const unsigned char *>(frame.constData()),
                                    static_cast<int>(frame.size()))
                         == SerialResult::Ok;
    link.wait(kFlashUpdateSettleMs);
    link.close();
    return written ? ModeSwitchResult::Done : ModeSwitchResult::WriteFailure;
}

ModeSwitchResult restartReceiverIntoBootLoader(SerialLink &link, const QString &portName)
{
    return applyLineSequence(link, portName, &SerialLink::restartIntoBootLoader);
}

void restartReceiverIntoFirmware(SerialLink &link, const QString &portName)
{
    applyLineSequence(link, portName, &SerialLink::restartIntoFirmware);
}

void endRunInFirmware(SerialLink &link, const QString &portName)
{
    // Has to exist before the restart begins; it lasts until the function returns, so it spans the
    // open, the sequence and the close.
    const SerialLink::StopHeldOff closingRestart(link);
    restartReceiverIntoFirmware(link, portName);
}
