#include "app/cachesortkeys.h"

#include <algorithm>
#include <numeric>

namespace {

// The rank of each cache by one of its texts; equal texts share a rank.
std::vector<quint32> ranksBy(const CacheList &caches,
                             QStringView (CacheList::*text)(qsizetype) const)
{
    const qsizetype size = caches.size();
    // Folded once, so that the sort compares plain texts.
    std::vector<QString> folded(static_cast<size_t>(size));
    for (qsizetype i = 0; i < size; ++i)
        folded[size_t(i)] = (caches.*text)(i).toString().toCaseFolded();
    std::vector<quint32> order(static_cast<size_t>(size));
    std::iota(order.begin(), order.end(), quint32(0));
    std::sort(order.begin(), order.end(),
              [&folded](quint32 a, quint32 b) { return folded[a] < folded[b]; });
    std::vector<quint32> ranks(static_cast<size_t>(size));
    quint32 rank = 0;
    for (size_t place = 0; place < order.size(); ++place) {
        if (place > 0 && folded[order[place]] != folded[order[place - 1]])
            ++rank;
        ranks[order[place]] = rank;
    }
    return ranks;
}

}   // namespace

CacheSortKeys CacheSortKeys::of(const CacheList &caches)
{
    return {ranksBy(caches, &CacheList::code), ranksBy(caches, &CacheList::name),
            ranksBy(caches, &CacheList::type), ranksBy(caches, &CacheList::container)};
}
