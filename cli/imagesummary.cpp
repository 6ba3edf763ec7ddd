#include "cli/imagesummary.h"

QString imageSummaryText(qint64 cachesLoaded, qint64 cachesInFile, qint64 limit, qint64 imageBytes)
{
    return QStringLiteral("%1 caches loaded, %2 dropped by the limit of %3, image %4 bytes")
        .arg(cachesLoaded)
        .arg(cachesInFile - cachesLoaded)
        .arg(limit)
        .arg(imageBytes);
}
