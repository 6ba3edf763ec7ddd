/*
 * Hands the pause to the device layer's waitUnlessStopped and returns its answer.
 */
#include "loader/waiting.h"

#include "device/wait.h"

bool pauseUnlessStopped(const WaitFunction &wait, int milliseconds,
                        const std::function<bool()> &stopped)
{
    return waitUnlessStopped(wait, milliseconds, stopped);
}
