#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querydate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What a load made of its Pocket Queries, all of them together (each query of an archive counts
// as one). Every cache read is loaded, a duplicate or dropped by the limit; a duplicate met once
// the limit was reached counts as one of the dropped when its first occurrence was dropped too.
struct MergeCounts
{
    int files = 0;           // Pocket Queries merged
    qint64 cachesRead = 0;   // "wpt" elements of all the queries
    qint64 duplicates = 0;   // left out because a cache of that code was read before
    qint64 loaded = 0;
    qint64 skipped = 0;   // left out by the user's choices: filters and ticks

    qint64 droppedByLimit() const { return cachesRead - duplicates - skipped - loaded; }
};

// Whether a query added after another supplies the data of a cache both hold: the newer one, by
// date, and of equal dates (or none) the one added later; a query without a date is older than
// any with one.
bool supersedesQuery(const std::optional<QueryDate> &laterAdded,
                     const std::optional<QueryDate> &earlierAdded);

// Several Pocket Queries as one list of caches. A cache is its code (cacheCodeKey): it keeps the
// place where it first appears, in the order the queries are added, and the record of the newest
// query that holds it (supersedesQuery). Within one query the first
// occurrence stays. With duplicates kept, as a single Pocket Query is read, every cache is a
// place of its own. The limit applies to the merged list. Only the kept caches' records are held,
// never a query's caches beyond the room left.
class QueryMerge
{
public:
    QueryMerge(int limit, bool skipDuplicates);

    // What the next query's read is to keep.
    CacheSelection nextSelection() const;
    // The capture of a query that passed the checks, with its name and, when it has one, its
    // date.
    void add(CapturedQuery &&captured, const QString &queryName,
             const std::optional<QueryDate> &date);

    const MergeCounts &counts() const { return mergeCounts; }
    // The first query's name, followed by " +N" when N more were merged; the newest of the
    // queries' dates, missing when none had one.
    PocketQuery query() const;
    // Clears the first limit slots (the records rely on them cleared) and fills them.
    void fillRecords(CacheDatabase &database) const;

private:
    // Whether the query added as number `later` is newer than the earlier one `earlier`.
    bool supersedes(int later, int earlier) const;

    const int limit;
    const bool skipDuplicates;
    MergeCounts mergeCounts;
    QList<CacheRecord> records;
    QList<int> recordSources;                  // the query each record came from
    QHash<quint64, qsizetype> codePositions;   // the records' codes, when duplicates are skipped
    QSet<quint64> keptCodes;                   // the same codes, for the next read
    QList<std::optional<QueryDate>> queryDates;
    QString firstName;
    std::optional<QueryDate> newestDate;
};
