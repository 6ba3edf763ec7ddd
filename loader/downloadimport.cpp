#include "loader/downloadimport.h"

#include "pocketquery/cachedatabase.h"

#include <memory>

DownloadImport importForDownload(const QString &path, bool fifoOrder)
{
    DownloadImport result;
    PocketQueryImport import;
    result.outcome = import.open(path);
    if (result.outcome.status != ImportStatus::Ready)
        return result;

    // 5001 records and the image buffer: too big for a thread's stack.
    auto database = std::make_unique<CacheDatabase>();
    PocketQuery query;
    result.outcome = import.read(query, *database, fifoOrder);
    if (result.outcome.status != ImportStatus::Ready)
        return result;
    result.overLimit = result.outcome.overLimit;
    result.cachesInFile = result.outcome.cachesInFile;
    result.cachesLoaded = query.cacheCount;
    result.title = query.pqName;

    qint32 length = 0;
    if (!buildImage(*database, query, fifoOrder, &length)) {
        result.outcome.status = ImportStatus::ImageFailed;
        result.outcome.message = imageFailedText();
        return result;
    }
    result.image = QByteArray(reinterpret_cast<const char *>(database->image), length);
    return result;
}
