#include "pocketquery/pocketqueryreader.h"

#include "pocketquery/expatreader.h"
#include "pocketquery/qtxmlreader.h"

#include <QIODevice>

bool readPocketQuery(QIODevice *device, const std::function<bool()> &restart, const CacheSelection &selection,
                     CapturedQuery *query, XmlParseError *error)
{
    if (readWithExpat(device, selection, query) == ExpatReading::Accepted)
        return true;
    if (!restart()) {
        error->message = device->errorString();
        return false;
    }
    return readWithQtReader(device, selection, query, error);
}

bool readPocketQuery(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                     XmlParseError *error)
{
    // Expat needs a second look at the document when it declines, which a pipe cannot give.
    if (device->isSequential())
        return readWithQtReader(device, selection, query, error);
    const qint64 start = device->pos();
    return readPocketQuery(device, [device, start] { return device->seek(start); }, selection, query, error);
}
