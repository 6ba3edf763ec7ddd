#pragma once

#include "pocketquery/pocketquerycapture.h"

class QIODevice;

enum class ExpatReading {
    Accepted,   // the query is read
    Declined,   // Qt's reader must read the document
};

// Reads a Pocket Query with expat, several times faster than Qt's reader, where the two agree
// on what is well-formed and on every captured text: documents in UTF-8, ISO-8859-1 or UTF-16
// with a byte order mark, without a DOCTYPE, with ASCII names, nowhere near a read bound.
// Declines on any other document and on any expat error, leaving query alone; Qt's reader
// then reads it and words the error as the user has always seen it.
ExpatReading readWithExpat(QIODevice *device, const CacheSelection &selection, CapturedQuery *query);
