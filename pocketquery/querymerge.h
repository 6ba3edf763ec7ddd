#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querydate.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What a load made of its files, all of them together. Every cache read is loaded, a
// duplicate or dropped by the limit; a duplicate met once the limit was reached counts as one
// of the dropped when its first occurrence was dropped too.
struct MergeCounts
{
    int files = 0;
    qint64 cachesRead = 0;   // "wpt" elements of all the files
    qint64 duplicates = 0;   // left out because a cache of that name was kept before
    qint64 loaded = 0;
    qint64 skipped = 0;   // left out by the user's choices: filters and ticks

    qint64 droppedByLimit() const { return cachesRead - duplicates - skipped - loaded; }
};

// Several Pocket Queries as one list of caches, in the order the files are read. With
// duplicates skipped, a cache whose name was kept before is left out: the first occurrence
// stays. The limit applies to the merged list. Only the kept caches' records and names are
// held, never a file's caches beyond the room left.
class QueryMerge
{
public:
    QueryMerge(int limit, bool skipDuplicates);

    // What the next file's read is to keep.
    CacheSelection nextSelection() const;
    // The capture of a file that passed the checks, with its query's name and, when it has
    // one, its date.
    void add(CapturedQuery &&captured, const QString &queryName,
             const std::optional<QueryDate> &date);

    const MergeCounts &counts() const { return mergeCounts; }
    // The first file's name, followed by " +N" when N more files were merged; the newest of
    // the files' dates, missing when none had one.
    PocketQuery query() const;
    // Clears the first limit slots (the records rely on them cleared) and fills them.
    void fillRecords(CacheDatabase &database) const;

private:
    const int limit;
    const bool skipDuplicates;
    MergeCounts mergeCounts;
    QList<CacheRecord> records;
    QSet<QString> keptNames;
    QString firstName;
    std::optional<QueryDate> newestDate;
};
