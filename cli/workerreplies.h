#pragma once

#include "loader/receiverworker.h"

#include <cstdio>

class QJsonObject;

// The worker's slots run to their end when called directly; these return what they signalled.
ReceiverReport probeReceiver(ReceiverWorker &worker);

// A probe's texts for a script: status, firmware, database, versionsKnown, portFound.
QJsonObject receiverReportJson(const ReceiverReport &report);

// The probe's note about the port (a TREKORA_PORT refused, a port another program holds) on
// the stream; nothing when there is none.
void printPortNote(FILE *stream, const ReceiverReport &report);
