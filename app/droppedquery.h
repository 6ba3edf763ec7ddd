#pragma once

#include <QStringList>

class QMimeData;

// The Pocket Queries a drag carries: local .gpx or .zip files (any letter case), in the drag's
// order, or none when the drag holds anything else, even beside them.
QStringList droppedPocketQueries(const QMimeData *mime);
