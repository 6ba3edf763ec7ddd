/*
 * Supplies the port named in the environment and the advice shown when a port is refused or
 * missing. The texts are translated at each call, so they follow the translators installed by
 * then.
 */
#include "loader/receiverport.h"

#include <QCoreApplication>

NamedPort portNamedByEnvironment()
{
    NamedPort named;
    // Unset and empty both give an empty name, which searchReceiverPort takes as a cue to search;
    // origin keeps its default.
    named.name = qEnvironmentVariable(kPortEnvironmentVariable);
    return named;
}

// The platform is chosen at compile time, so a build carries just one of the two texts.
QString portPermissionAdvice()
{
#ifdef Q_OS_LINUX
    return QCoreApplication::translate(
        "ReceiverPort",
        "To use the receiver's port, add yourself to the dialout group "
        "(sudo usermod -aG dialout $USER, then log out and in again), or install the utility's "
        "udev rule "
        "(sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ && sudo udevadm control --reload, "
        "then plug the receiver in again).");
#else
    return QCoreApplication::translate(
        "ReceiverPort",
        "Ask the computer's administrator for access to the receiver's serial port.");
#endif
}

QString unclaimedBridgeAdvice()
{
    // In the window's language; the command line installs no translation and stays English.
    return QCoreApplication::translate(
        "UnclaimedBridge",
        "The receiver's USB bridge (10C4:EA60) is plugged in, but no serial port belongs to it: "
        "the braille display daemon brltty has probably claimed it. Remove brltty "
        "(sudo apt remove brltty) or disable its udev rule for this device, then plug the receiver "
        "in again.");
}
