#pragma once

#include <QString>

class QMimeData;

// The Pocket Query a drag carries: a single local .gpx or .zip file (any letter case), or an
// empty text when the drag holds anything else.
QString droppedPocketQuery(const QMimeData *mime);
