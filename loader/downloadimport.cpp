#include "loader/downloadimport.h"

#include "pocketquery/cachedatabase.h"

#include <memory>
#include <utility>

DownloadImport importForDownload(const QStringList &paths, bool fifoOrder)
{
    DownloadImport result;
    // No file at all is refused as an empty choice is.
    const QStringList files = paths.isEmpty() ? QStringList(QString()) : paths;
    QueryMerge merge(cacheLimit(fifoOrder), files.size() > 1);
    QStringList notes;
    for (const QString &path : files) {
        PocketQueryImport import;
        result.outcome = import.open(path);
        if (result.outcome.status == ImportStatus::Ready)
            result.outcome = import.read(merge);
        if (result.outcome.status != ImportStatus::Ready) {
            result.failedFile = path;
            return result;
        }
        if (!result.outcome.note.isEmpty())
            notes.append(result.outcome.note);
    }
    result.outcome.note = notes.join(QLatin1Char('\n'));
    result.counts = merge.counts();

    const PocketQuery query = merge.query();
    result.title = query.name;
    result.date = query.date;

    // 5001 records and the image buffer: too big for a thread's stack.
    auto database = std::make_unique<CacheDatabase>();
    merge.fillRecords(*database);
    std::optional<QByteArray> image = buildImage(*database, query, fifoOrder);
    if (!image) {
        result.outcome.status = ImportStatus::ImageFailed;
        result.outcome.message = imageFailedText();
        return result;
    }
    result.image = std::move(*image);
    return result;
}
