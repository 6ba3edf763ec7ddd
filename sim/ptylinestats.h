#pragma once

#include <QtGlobal>

class LineDirection;

// Prints to stderr one "line-stats RATE HOST-BYTES RECEIVER-BYTES" line per rate used in either
// direction, then "line-lost BYTES" for the receiver's bytes nobody read.
void printLineStatistics(const LineDirection &fromHost, const LineDirection &toHost,
                         qint64 bytesLost);
