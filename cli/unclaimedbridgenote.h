#pragma once

struct CliContext;

// After a search that found no port: when the receiver's bridge is on the USB bus without a
// serial port, what happened and how to mend it, on the error stream.
void noteUnclaimedBridge(const CliContext &context);
