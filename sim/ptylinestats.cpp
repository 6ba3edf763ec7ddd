#include "sim/ptylinestats.h"

#include "sim/ptylinedirection.h"

#include <QMap>
#include <QPair>

#include <cstdio>

void printLineStatistics(const LineDirection &fromHost, const LineDirection &toHost,
                         qint64 bytesLost)
{
    QMap<qint32, QPair<qint64, qint64>> perRate;
    for (auto it = fromHost.statistics().cbegin(); it != fromHost.statistics().cend(); ++it)
        perRate[it.key()].first += it.value();
    for (auto it = toHost.statistics().cbegin(); it != toHost.statistics().cend(); ++it)
        perRate[it.key()].second += it.value();
    for (auto it = perRate.cbegin(); it != perRate.cend(); ++it)
        std::fprintf(stderr, "line-stats %d %lld %lld\n", it.key(), it.value().first,
                     it.value().second);
    std::fprintf(stderr, "line-lost %lld\n", bytesLost);
}
