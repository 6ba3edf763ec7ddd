#pragma once

#include "loader/receiverworker.h"

#include <cstdio>

class QJsonObject;

// The worker's slots run to their end when called directly; these return what they signalled.
ReceiverReport probeReceiver(ReceiverWorker &worker);

// A probe's texts for a script: status with its identifier detection, firmware, database,
// versionsKnown, portFound and port (null when none was found).
QJsonObject receiverReportJson(const ReceiverReport &report);

// The probe's note about the port (a named port refused, a port another program holds) on the
// stream as a message; nothing when there is none.
void printPortNote(FILE *stream, const ReceiverReport &report);
