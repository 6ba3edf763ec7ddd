#include "device/wait.h"

#include <QThread>

namespace {
WaitFunction &installedWait()
{
    static WaitFunction wait;
    return wait;
}
} // namespace

void waitMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (const WaitFunction &wait = installedWait())
        wait(milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

WaitFunction setWaitFunction(WaitFunction replacement)
{
    WaitFunction previous = std::move(installedWait());
    installedWait() = std::move(replacement);
    return previous;
}
