#include "pocketquery/cachelistmerge.h"

#include <cstring>
#include <utility>

namespace {

// The five code bytes as one key; 0 for a cache without a code.
quint64 codeKey(const CacheRecord &record)
{
    quint64 key = 0;
    static_assert(sizeof(record.code) < sizeof(key));
    std::memcpy(&key, record.code, sizeof(record.code));
    return key;
}

qint64 dateOrder(const std::optional<QueryDate> &date)
{
    if (!date)
        return -1;
    return (qint64(date->year) * 100 + date->month) * 100 + date->day;
}

}   // namespace

CacheListMerge::CacheListMerge(bool merge) : mergeDuplicates(merge) {}

void CacheListMerge::add(CacheList &&file, const std::optional<QueryDate> &date)
{
    if (!mergeDuplicates) {
        if (list.isEmpty()) {
            list = std::move(file);
            return;
        }
        for (qsizetype i = 0; i < file.size(); ++i)
            list.appendFrom(file, i);
        return;
    }
    const qint64 fileDate = dateOrder(date);
    for (qsizetype i = 0; i < file.size(); ++i) {
        const quint64 key = codeKey(file.record(i));
        if (key == 0) {
            list.appendFrom(file, i);
            continue;
        }
        const auto found = byCode.find(key);
        if (found == byCode.end()) {
            byCode.insert(key, Listed{list.size(), fileDate});
            list.appendFrom(file, i);
            continue;
        }
        ++duplicateCount;
        if (fileDate > found->date) {
            list.replaceFrom(found->index, file, i);
            found->date = fileDate;
        }
    }
}

CacheList CacheListMerge::take()
{
    CacheList taken = std::move(list);
    list = CacheList();
    byCode.clear();
    taken.squeeze();
    return taken;
}
