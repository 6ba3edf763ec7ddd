#pragma once

// The waits of the receiver work, for callers that pause between two of its steps: the wait
// function that tests replace with a virtual clock, and a wait that a stop cuts short.

#include "device/wait.h"
