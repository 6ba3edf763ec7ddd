#include "loader/downloadimport.h"

#include "pocketquery/cachedatabase.h"
#include "pocketquery/cachelistmerge.h"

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

// The files to read, each opened once, and how many Pocket Queries they hold, an archive's
// among them. Every file is opened before any is read: whether duplicates are merged depends on
// how many queries there are. The first file that fails stops the opening: false, with the
// failure in result.
bool openFiles(const QStringList &paths, std::vector<OpenedFile> &files, int &queries,
               DownloadImport &result)
{
    // No file at all is refused as an empty choice is.
    const QStringList chosen = paths.isEmpty() ? QStringList(QString()) : paths;
    QList<FileIdentity> opened;
    queries = 0;
    for (const QString &path : chosen) {
        auto import = std::make_unique<PocketQueryImport>();
        result.outcome = import->open(path);
        if (result.outcome.status != ImportStatus::Ready) {
            result.failedFile = path;
            return false;
        }
        // The same file given again, by any name, is read once.
        if (opened.contains(import->identity()))
            continue;
        opened.append(import->identity());
        queries += import->queryCount();
        files.push_back({path, std::move(import)});
    }
    return true;
}

// Reads the opened files in order into merge, and into list when one is given. The first file
// that fails stops the reading: false, with the failure in result.
bool readFiles(const std::vector<OpenedFile> &files, QueryMerge &merge, CacheListMerge *list,
               DownloadImport &result)
{
    QStringList notes;
    for (const OpenedFile &file : files) {
        result.outcome = file.import->read(merge, list);
        if (result.outcome.status != ImportStatus::Ready) {
            result.failedFile = file.path;
            return false;
        }
        if (!result.outcome.note.isEmpty())
            notes.append(result.outcome.note);
    }
    result.outcome.note = notes.join(QLatin1Char('\n'));
    result.counts = merge.counts();
    const PocketQuery query = merge.query();
    result.title = query.name;
    result.date = query.date;
    return true;
}

void buildFrom(CacheDatabase &database, const PocketQuery &query, bool fifoOrder,
               DownloadImport &result)
{
    std::optional<QByteArray> image = buildImage(database, query, fifoOrder);
    if (!image) {
        result.outcome.status = ImportStatus::ImageFailed;
        result.outcome.message = imageFailedText();
        return;
    }
    result.image = std::move(*image);
}

}   // namespace

DownloadImport importForDownload(const QStringList &paths, bool fifoOrder)
{
    DownloadImport result;
    std::vector<OpenedFile> files;
    int queries = 0;
    if (!openFiles(paths, files, queries, result))
        return result;
    QueryMerge merge(cacheLimit(fifoOrder), queries > 1);
    if (!readFiles(files, merge, nullptr, result))
        return result;
    // 5001 records and the image buffer: too big for a thread's stack.
    auto database = std::make_unique<CacheDatabase>();
    merge.fillRecords(*database);
    buildFrom(*database, merge.query(), fifoOrder, result);
    return result;
}

DownloadImport importForDownload(const QStringList &paths, bool fifoOrder,
                                 const Selection &selection)
{
    DownloadImport result;
    std::vector<OpenedFile> files;
    int queries = 0;
    if (!openFiles(paths, files, queries, result))
        return result;
    QueryMerge merge(cacheLimit(fifoOrder), queries > 1);
    CacheListMerge list(queries > 1);
    if (!readFiles(files, merge, &list, result))
        return result;
    result.caches = list.take();
    result.chosen = selection.choose(result.caches, cacheLimit(fifoOrder));
    result.counts.duplicates = list.duplicates();
    result.counts.skipped = result.caches.size() - selection.eligibleCount(result.caches);
    result.counts.loaded = result.chosen.size();

    auto database = std::make_unique<CacheDatabase>();
    for (qsizetype slot = 0; slot < result.chosen.size(); ++slot)
        database->records[slot] = result.caches.record(result.chosen.at(slot));
    PocketQuery query = merge.query();
    query.cacheCount = static_cast<qint32>(result.chosen.size());
    buildFrom(*database, query, fifoOrder, result);
    if (result.chosen.isEmpty() && !result.caches.isEmpty())
        result.outcome.message = nothingChosenText();
    return result;
}

DownloadImport importChosen(const QStringList &paths, bool fifoOrder,
                            const std::optional<Selection> &choice)
{
    return choice ? importForDownload(paths, fifoOrder, *choice)
                  : importForDownload(paths, fifoOrder);
}
