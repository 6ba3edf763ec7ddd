#pragma once

// The waits of the receiver work, for callers that pause between two of its steps: the wait
// function that tests replace with a virtual clock, and a wait that a stop cuts short.

#include <functional>

// A millisecond wait: real sleeping, or a test's virtual clock. The same function type as the
// waits of the receiver's link, so that one clock serves both.
using WaitFunction = std::function<void(int milliseconds)>;

// Waits milliseconds unless stopped: with a wait function (a virtual clock) that function is
// called with the whole pause; without one it sleeps for real in slices short enough that a
// stop ends it within 20 ms. Returns false when a stop cut the wait short or came before it.
bool pauseUnlessStopped(const WaitFunction &wait, int milliseconds,
                        const std::function<bool()> &stopped);
