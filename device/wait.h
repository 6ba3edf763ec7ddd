#pragma once

#include <functional>

// A millisecond wait. Every wait of the device side goes through one of these, owned by the
// serial link, so that tests and the virtual receiver can replace real sleeping with virtual time.
using WaitFunction = std::function<void(int milliseconds)>;

// Sleeps the calling thread for real; nothing for 0 or less.
void sleepMilliseconds(int milliseconds);
