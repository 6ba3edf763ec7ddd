#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/xmlparseerror.h"

class QIODevice;

// Reads a Pocket Query with expat in one pass over the device's bytes as they are, keeping the
// caches selection chooses. Every parse error comes with expat's message, line and column
// (both from 1); a document past a read bound stops there with the bound's reason instead.
// On failure query is left untouched.
bool readPocketQuery(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                     XmlParseError *error);
