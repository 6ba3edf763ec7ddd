#pragma once

#include <functional>

// Every millisecond wait of the device link goes through here, so that tests and the
// virtual receiver can replace real sleeping with virtual time.
using WaitFunction = std::function<void(int milliseconds)>;

void waitMilliseconds(int milliseconds);

// Installs a replacement and returns the previous one; an empty function restores the real sleep.
WaitFunction setWaitFunction(WaitFunction replacement);
