#include "app/droppedquery.h"

#include <QMimeData>
#include <QUrl>

QString droppedPocketQuery(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    if (!path.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)
        && !path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return QString();
    return path;
}
