#include "cachelistbuilder.h"

CacheList cacheListOf(const QList<ListedCache> &caches)
{
    CacheList list;
    for (const ListedCache &cache : caches) {
        WaypointTexts wpt;
        wpt.latitude = QString::number(cache.latitude, 'f', 6);
        wpt.longitude = QString::number(cache.longitude, 'f', 6);
        wpt.name = cache.code;
        wpt.container = cache.container;
        wpt.difficulty = cache.difficulty;
        wpt.terrain = cache.terrain;
        ListingTexts listing;
        listing.name = cache.name;
        listing.type = cache.type;
        listing.hint = cache.hint;
        listing.available = cache.available;
        listing.archived = cache.archived;
        CacheRecord record;
        readCache(wpt, record);
        list.append(record, wpt, listing);
    }
    return list;
}

QStringList codesOf(const CacheList &list, const QList<qsizetype> &indices)
{
    QStringList codes;
    for (const qsizetype i : indices)
        codes.append(list.code(i).toString());
    return codes;
}
