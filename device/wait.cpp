#include "device/wait.h"

#include <QThread>

#include <algorithm>

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool waitUnlessStopped(const WaitFunction &wait, int milliseconds, const StopCheck &stopped,
                       const WaitFunction &sleepSlice, const QElapsedTimer *since)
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
    // The slices count against the clock as well as against their own sum, so that their
    // overshoots do not add up: a pause of many slices lasts as long as one sleep of the whole.
    QElapsedTimer clock;
    clock.start();
    if (since && since->isValid())
        clock = *since;
    // What passed before the pause began, then the slices slept on top of it.
    qint64 slept = clock.elapsed();
    for (qint64 left = milliseconds - slept; left > 0;
         left = milliseconds - std::max(slept, clock.elapsed())) {
        if (stopRequested())
            return false;
        const int slice = static_cast<int>(std::min<qint64>(left, kStopCheckSliceMs));
        sleepSlice(slice);
        slept += slice;
    }
    return !stopRequested();
}
