/*
 * Turns a drag into local paths, accepting it whole or not at all.
 */
#include "app/droppedquery.h"

#include <QMimeData>
#include <QUrl>

QStringList droppedPocketQueries(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        const QString path = url.toLocalFile();
        // One unsuitable entry empties the answer: a.gpx beside b.txt gives no files.
        if (!url.isLocalFile()
            || (!path.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)
                && !path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)))
            return {};
        paths.append(path);
    }
    return paths;
}
