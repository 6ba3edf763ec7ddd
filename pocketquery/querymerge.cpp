#include "pocketquery/querymerge.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

bool isNewer(const QueryDate &date, const QueryDate &than)
{
    return std::tie(date.year, date.month, date.day) > std::tie(than.year, than.month, than.day);
}

}   // namespace

QueryMerge::QueryMerge(int cacheLimit, bool dropDuplicates)
    : limit(cacheLimit), skipDuplicates(dropDuplicates)
{
}

CacheSelection QueryMerge::nextSelection() const
{
    return CacheSelection(limit - static_cast<int>(records.size()),
                          skipDuplicates ? &keptNames : nullptr);
}

void QueryMerge::add(CapturedQuery &&captured, const QString &queryName,
                     const std::optional<QueryDate> &date)
{
    if (mergeCounts.files == 0)
        firstName = queryName;
    ++mergeCounts.files;
    mergeCounts.cachesRead += captured.wptCount;
    mergeCounts.duplicates += captured.duplicateCount;
    mergeCounts.loaded += captured.records.size();
    records.append(std::move(captured.records));
    keptNames.unite(captured.keptNames);
    if (date && (!newestDate || isNewer(*date, *newestDate)))
        newestDate = date;
}

PocketQuery QueryMerge::query() const
{
    PocketQuery merged;
    merged.name = firstName;
    if (mergeCounts.files > 1)
        merged.name += QStringLiteral(" +%1").arg(mergeCounts.files - 1);
    merged.date = newestDate;
    merged.cacheCount = static_cast<qint32>(records.size());
    return merged;
}

void QueryMerge::fillRecords(CacheDatabase &database) const
{
    std::fill_n(database.records.begin(), limit, CacheRecord());
    std::copy(records.cbegin(), records.cend(), database.records.begin());
}
