#pragma once

#include <QList>
#include <QString>

// Writes generated Pocket Queries (Groundspeak GPX 1.0) for tests and the benchmark.

struct GeneratedCache
{
    double latitude = 0.0;   // degrees, as written in the file
    double longitude = 0.0;
    QString code;              // e.g. GC1A2B3
    double difficulty = 0.0;   // stars
    double terrain = 0.0;
    QString container;       // e.g. "Small", "Not chosen"
    bool available = true;   // some caches are disabled, fewer archived
    bool archived = false;
};

struct PocketQueryOptions
{
    int caches = 1;
    int firstCache = 0;   // index of the first cache: files of other ranges share no cache
    QString name = QStringLiteral("Generated query");
    QString time = QStringLiteral("2011-03-15T10:05:22Z");
    QString version = QStringLiteral("1.0");
    int descriptionLength = 0;   // characters of each long description
    int logsPerCache = 0;
    int logLength = 0;    // characters of each log text
    int nameLength = 0;   // characters of each cache's name, when longer than "Cache 1000000"
    int hintLength = 0;   // characters of each hint; 0: a short one
    // When not empty: the caches of these indices, in this order, instead of the range above.
    QList<int> cacheIndices;
};

// The cache the writer puts at a given index: the same for every file.
GeneratedCache generatedCache(int index);

// Writes the file; false when it could not be written.
bool writePocketQuery(const QString &path, const PocketQueryOptions &options);
