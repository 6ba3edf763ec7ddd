#pragma once

struct CliContext;
struct ReceiverReport;

// After a probe that found no port: when the receiver's bridge is on the USB bus without a
// serial port, what happened and how to mend it, on the error stream.
void noteUnclaimedBridge(const CliContext &context, const ReceiverReport &report);
