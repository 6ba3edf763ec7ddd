/*
 * Merges captured queries into one list by cache code, with the newer query supplying a shared
 * cache's record. The caller alternates nextSelection(), a read with that selection, and add();
 * the codes kept so far and the room left pass from one add() to the next selection. query() and
 * fillRecords() then give the result.
 */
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

bool supersedesQuery(const std::optional<QueryDate> &laterAdded,
                     const std::optional<QueryDate> &earlierAdded)
{
    if (!earlierAdded)
        return true;
    // Equal dates let the later query win; an undated later query loses to a dated earlier one.
    return laterAdded && !isNewer(*earlierAdded, *laterAdded);
}

QueryMerge::QueryMerge(int cacheLimit, bool dropDuplicates)
    : limit(cacheLimit), skipDuplicates(dropDuplicates)
{
}

CacheSelection QueryMerge::nextSelection() const
{
    // Built from the current room and a pointer to keptCodes, both of which add() changes, so each
    // read needs a fresh selection.
    return CacheSelection(limit - static_cast<int>(records.size()),
                          skipDuplicates ? &keptCodes : nullptr);
}

bool QueryMerge::supersedes(int later, int earlier) const
{
    return supersedesQuery(queryDates.at(later), queryDates.at(earlier));
}

void QueryMerge::add(CapturedQuery &&captured, const QString &queryName,
                     const std::optional<QueryDate> &date)
{
    if (mergeCounts.files == 0)
        firstName = queryName;
    const int source = mergeCounts.files++;
    queryDates.append(date);
    mergeCounts.cachesRead += captured.wptCount;
    mergeCounts.duplicates += captured.duplicateCount;
    for (const CacheRecord &record : std::as_const(captured.records)) {
        // Code 0 means the record is not matched by code: it is appended even when duplicates are
        // skipped.
        const quint64 code = skipDuplicates ? cacheCodeKey(record) : 0;
        if (code != 0) {
            const auto kept = codePositions.constFind(code);
            if (kept != codePositions.cend()) {
                ++mergeCounts.duplicates;
                if (supersedes(source, recordSources.at(*kept))) {
                    records[*kept] = record;
                    // The new source is what a third query is compared with: queries of 10, 15 and
                    // 12 March leave the record of the 15th, still in its first place.
                    recordSources[*kept] = source;
                }
                continue;
            }
            codePositions.insert(code, records.size());
            keptCodes.insert(code);
        }
        records.append(record);
        recordSources.append(source);
    }
    mergeCounts.loaded = records.size();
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
    // Needs at least limit slots in database.records, as neither call grows it.
    std::fill_n(database.records.begin(), limit, CacheRecord());
    std::copy(records.cbegin(), records.cend(), database.records.begin());
}
