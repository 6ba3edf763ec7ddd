/*
 * Joins queries one after another, either copying every cache or looking each one up by its code
 * to append it, drop it or write it over the listed one. Replacing happens in place and nothing is
 * removed, so the positions held in byCode stay valid until take().
 */
#include "pocketquery/cachelistmerge.h"

#include "pocketquery/querymerge.h"

#include <utility>

CacheListMerge::CacheListMerge(bool merge) : mergeDuplicates(merge) {}

void CacheListMerge::add(CacheList &&query, const std::optional<QueryDate> &date)
{
    if (!mergeDuplicates) {
        if (list.isEmpty()) {
            list = std::move(query);
            return;
        }
        for (qsizetype i = 0; i < query.size(); ++i)
            list.appendFrom(query, i);
        return;
    }
    const int source = static_cast<int>(queryDates.size());
    queryDates.append(date);
    for (qsizetype i = 0; i < query.size(); ++i) {
        const quint64 key = cacheCodeKey(query.record(i));
        if (key == 0) {
            list.appendFrom(query, i);
            continue;
        }
        const auto found = byCode.find(key);
        if (found == byCode.end()) {
            // The size before appending is the index the cache is about to get.
            byCode.insert(key, Listed{list.size(), source});
            list.appendFrom(query, i);
            continue;
        }
        ++duplicateCount;
        if (found->source != source && supersedesQuery(date, queryDates.at(found->source))) {
            list.replaceFrom(found->index, query, i);
            found->source = source;
        }
    }
}

CacheList CacheListMerge::take()
{
    CacheList taken = std::move(list);
    list = CacheList();
    // These positions and query numbers belong to the list just handed out; the duplicate count
    // carries on.
    byCode.clear();
    queryDates.clear();
    taken.squeeze();
    return taken;
}
