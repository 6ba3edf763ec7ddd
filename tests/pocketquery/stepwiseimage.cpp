#include "stepwiseimage.h"

#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"

#include <memory>

QByteArray stepwiseImage(const QString &path, bool fifoOrder)
{
    // 5001 records and the image buffer: too big for the stack.
    auto database = std::make_unique<CacheDatabase>();
    PocketQuery query;
    PocketQueryImport import;
    if (import.open(path).status != ImportStatus::Ready
        || import.read(query, *database, fifoOrder).status != ImportStatus::Ready)
        return QByteArray();
    qint32 length = 0;
    if (!buildImage(*database, query, fifoOrder, &length))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(database->image), length);
}
