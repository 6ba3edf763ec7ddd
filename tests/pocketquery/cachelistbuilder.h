#pragma once

#include "pocketquery/cachelist.h"

#include <QList>
#include <QString>

// Caches for tests of the list and the choice, read as the import reads a waypoint's texts.
struct ListedCache
{
    QString code;
    double latitude = 0.0;   // degrees
    double longitude = 0.0;
    QString difficulty = QStringLiteral("1.5");
    QString terrain = QStringLiteral("2");
    QString container = QStringLiteral("Small");
    QString type = QStringLiteral("Traditional Cache");
    bool available = true;
    bool archived = false;
    QString name = QStringLiteral("A cache");
    QString hint;
};

CacheList cacheListOf(const QList<ListedCache> &caches);
// The codes of the given caches of a list, in the order given.
QStringList codesOf(const CacheList &list, const QList<qsizetype> &indices);
