/*
 * Builds a CacheList from plain descriptions: each position is written out as text and parsed back
 * by readCache, and the resulting record is appended together with its texts. Codes can then be
 * picked out by index for comparison.
 */
#include "cachelistbuilder.h"

CacheList cacheListOf(const QList<ListedCache> &caches)
{
    CacheList list;
    for (const ListedCache &cache : caches) {
        WaypointTexts wpt;
        // Fixed notation keeps tiny values free of exponents: 8.25 becomes "8.250000".
        wpt.latitude = QByteArray::number(cache.latitude, 'f', 6);
        wpt.longitude = QByteArray::number(cache.longitude, 'f', 6);
        wpt.name = cache.code.toUtf8();
        wpt.container = cache.container.toUtf8();
        wpt.difficulty = cache.difficulty.toUtf8();
        wpt.terrain = cache.terrain.toUtf8();
        ListingTexts listing;
        listing.name = cache.name.toUtf8();
        listing.type = cache.type.toUtf8();
        listing.hint = cache.hint.toUtf8();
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
