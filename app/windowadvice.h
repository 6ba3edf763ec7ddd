#pragma once

#include "loader/loadresult.h"
#include "pocketquery/pocketqueryimport.h"

#include <QString>

// What the user can do next, shown under a box's text (which stays as it is).

// Download found no receiver: the cable, the power switch, on Linux the permission to use serial
// ports and, when the bridge is on the bus without a port, the brltty advice; then Refresh.
QString noReceiverAdvice(bool bridgeUnclaimed);
// After a programming run failed; empty when the user stopped it.
QString loadFailureAdvice(const LoadResult &result);
// After the import refused a file.
QString importFailureAdvice(ImportStatus status);
// The question asked before the limit drops caches, short: loaded of the caches the files held
// (duplicates left out).
QString overLimitQuestion(qint64 loaded, qint64 total);
// Under that question: the import's warning and the two limits.
QString overLimitDetail();
