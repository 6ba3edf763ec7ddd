#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/querydate.h"

#include <QHash>
#include <QList>

#include <optional>

// The caches of several Pocket Queries as one list, in the order the queries are added. With
// duplicates merged, caches are one as the load merges them: by their code (cacheCodeKey), a
// cache keeping its first place and taking the data of the query that supersedes the others
// (supersedesQuery); within one query the first occurrence stays. A cache without a code is
// never a duplicate. Without merging, every cache read is listed.
class CacheListMerge
{
public:
    explicit CacheListMerge(bool mergeDuplicates);

    // The caches of the next query, with its date when it has one.
    void add(CacheList &&query, const std::optional<QueryDate> &date);

    // Caches left out or merged because their code was listed before.
    qint64 duplicates() const { return duplicateCount; }
    // The list so far, its spare room given back; the merge's list starts again empty.
    CacheList take();

private:
    struct Listed
    {
        qsizetype index = 0;
        int source = 0;   // the query whose data is held
    };

    const bool mergeDuplicates;
    CacheList list;
    QHash<quint64, Listed> byCode;
    QList<std::optional<QueryDate>> queryDates;
    qint64 duplicateCount = 0;
};
