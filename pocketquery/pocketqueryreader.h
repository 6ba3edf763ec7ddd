#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/xmlparseerror.h"

#include <functional>

class QIODevice;

// Reads a Pocket Query in one pass (two when expat declines), keeping the caches selection
// chooses. What it accepts, what it captures and every parse error with its line and column are
// those of QDomDocument::setContent with namespace processing, except that a document past a
// read bound stops there with the bound's reason. On failure query is left untouched.
bool readPocketQuery(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                     XmlParseError *error);
// The same for a device that cannot seek but can be read once more from its start: restart
// makes it so (a zip entry is opened again) and returns false when it cannot.
bool readPocketQuery(QIODevice *device, const std::function<bool()> &restart, const CacheSelection &selection,
                     CapturedQuery *query, XmlParseError *error);
