#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/querydate.h"

#include <QHash>

#include <optional>

// The caches of several Pocket Queries as one list, in the order the files are read. With
// duplicates merged, a cache is its encoded code: one met again (in a later file or later in
// the same one) keeps its first place, and takes the data of the newer file when its file's
// date is newer than that of the data held; a file without a date is older than any with one.
// A cache without a code is never a duplicate. Without merging, every cache read is listed.
class CacheListMerge
{
public:
    explicit CacheListMerge(bool mergeDuplicates);

    void add(CacheList &&file, const std::optional<QueryDate> &date);

    // Caches left out or merged because their code was listed before.
    qint64 duplicates() const { return duplicateCount; }
    // The list so far, its spare room given back; the merge's list starts again empty.
    CacheList take();

private:
    struct Listed
    {
        qsizetype index = 0;
        qint64 date = -1;   // of the file whose data is held: year, month and day as one number
    };

    const bool mergeDuplicates;
    CacheList list;
    QHash<quint64, Listed> byCode;
    qint64 duplicateCount = 0;
};
