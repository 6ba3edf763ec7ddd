#include "device/wait.h"

#include <QThread>

#include <algorithm>

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool waitUnlessStopped(const WaitFunction &wait, int milliseconds, const StopCheck &stopped,
                       const WaitFunction &sleepSlice)
{
    const auto stopRequested = [&stopped] { return stopped && stopped(); };
    if (stopRequested())
        return false;
    if (milliseconds <= 0)
        return true;
    if (wait) {
        wait(milliseconds);
        return !stopRequested();
    }
    for (int left = milliseconds; left > 0; left -= kStopCheckSliceMs) {
        if (stopRequested())
            return false;
        sleepSlice(std::min(left, kStopCheckSliceMs));
    }
    return !stopRequested();
}
