#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/xmlparseerror.h"

class QIODevice;

// Reads a Pocket Query with Qt's XML reader, namespace processing on, keeping the caches
// selection chooses. It decides what is well-formed: its parse errors, with their line and
// column, are those QDomDocument::setContent gives, and past a read bound reading stops with
// the bound's reason at the place where the reader stopped.
bool readWithQtReader(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                      XmlParseError *error);
