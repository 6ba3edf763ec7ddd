#pragma once

#include "loader/receiverworker.h"

class QJsonObject;

// The worker's slots run to their end when called directly; these return what they signalled.
ReceiverReport probeReceiver(ReceiverWorker &worker);

// A probe's texts for a script: status, firmware, database, versionsKnown, portFound.
QJsonObject receiverReportJson(const ReceiverReport &report);
