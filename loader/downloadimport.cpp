#include "loader/downloadimport.h"

#include "pocketquery/cachedatabase.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A file to read, opened.
struct OpenedFile
{
    QString path;
    std::unique_ptr<PocketQueryImport> import;
};

}   // namespace

DownloadImport importForDownload(const QStringList &paths, bool fifoOrder)
{
    DownloadImport result;
    // No file at all is refused as an empty choice is.
    const QStringList chosen = paths.isEmpty() ? QStringList(QString()) : paths;
    // Every file is opened before any is read: whether duplicates are dropped depends on how
    // many Pocket Queries there are, an archive's among them.
    std::vector<OpenedFile> files;
    QList<FileIdentity> opened;
    int queries = 0;
    for (const QString &path : chosen) {
        auto import = std::make_unique<PocketQueryImport>();
        result.outcome = import->open(path);
        if (result.outcome.status != ImportStatus::Ready) {
            result.failedFile = path;
            return result;
        }
        // The same file given again, by any name, is read once.
        if (opened.contains(import->identity()))
            continue;
        opened.append(import->identity());
        queries += import->queryCount();
        files.push_back({path, std::move(import)});
    }
    QueryMerge merge(cacheLimit(fifoOrder), queries > 1);
    QStringList notes;
    for (const OpenedFile &file : files) {
        result.outcome = file.import->read(merge);
        if (result.outcome.status != ImportStatus::Ready) {
            result.failedFile = file.path;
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
