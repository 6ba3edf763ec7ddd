/*
 * Reads the chosen files on a worker thread, one read at a time, and announces only a list that
 * still matches the files wanted last.
 */
#include "app/cachelisting.h"

#include "loader/downloadimport.h"

#include <QtConcurrent/QtConcurrentRun>

ListedCaches CacheListing::listOf(const QStringList &paths)
{
    DownloadImport import = importForDownload(paths, false, Selection());
    // A failed image keeps its caches, since the table can still show them.
    if (import.outcome.status != ImportStatus::Ready
        && import.outcome.status != ImportStatus::ImageFailed)
        import.caches = CacheList();
    // Made before the next line moves the caches away.
    auto keys = std::make_shared<const CacheSortKeys>(CacheSortKeys::of(import.caches));
    return {std::make_shared<const CacheList>(std::move(import.caches)), std::move(keys),
            import.title};
}

CacheListing::CacheListing(QObject *parent) : QObject(parent)
{
    connect(&watcher, &QFutureWatcherBase::finished, this, &CacheListing::takeList);
}

CacheListing::~CacheListing()
{
    watcher.waitForFinished();
}

void CacheListing::read(const QStringList &paths)
{
    wanted = paths;
    // One read at a time: the files chosen last are read once the one under way has ended.
    if (watcher.isRunning())
        return;
    reading = paths;
    watcher.setFuture(QtConcurrent::run(listOf, paths));
}

void CacheListing::takeList()
{
    const ListedCaches list = watcher.result();
    // Other files were chosen during the read, so this list is dropped and theirs is read instead.
    if (reading != wanted) {
        read(wanted);
        return;
    }
    emit listed(reading, list);
}
