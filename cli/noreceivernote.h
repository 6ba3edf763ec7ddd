#pragma once

#include <QString>

struct CliContext;
struct ReceiverReport;

// "No receiver found: no USB bridge 10C4:EA60 is attached."
QString noBridgeText();

// After a probe that found no port, why, on the error stream: the refused named port's note is
// said already (printPortNote); otherwise that the receiver's bridge is on the USB bus without a
// serial port and how to mend it, or that no bridge is attached.
void noteNoReceiver(const CliContext &context, const ReceiverReport &report);
