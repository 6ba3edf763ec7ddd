#pragma once

#include "pocketquery/cachelist.h"

#include <vector>

// Each cache's place among the list's caches by code, name, type and container, compared
// without regard to case: the table sorts by these numbers instead of comparing texts. Worked
// out once, with the list, off the window's thread.
struct CacheSortKeys
{
    std::vector<quint32> code;
    std::vector<quint32> name;
    std::vector<quint32> type;
    std::vector<quint32> container;

    static CacheSortKeys of(const CacheList &caches);
};
