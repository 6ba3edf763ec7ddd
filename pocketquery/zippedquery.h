#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/xmlparseerror.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;
class QuaZip;

// The markup an archive may unpack to, all its Pocket Queries together. Several queries are read
// with every cache's code compared, and 32 MiB of nothing but tiny caches costs about a second
// and a half of CPU on a small PC; reading any archive stays within two seconds. A real Pocket
// Query of 1000 caches with their logs is about 7 MiB.
constexpr qint64 kMaxZippedQueryBytes = 32 * 1024 * 1024;
// A Pocket Query archive holds one or two entries; its directory is read only below this.
constexpr int kMaxZipEntries = 64;
// Real Pocket Queries pack about 6:1; far tighter is a bomb.
constexpr qint64 kMaxCompressionRatio = 100;

enum class ZipProblem {
    None,
    Damaged,         // the archive or the entry's data cannot be read back whole
    NoPocketQuery,   // no .gpx entry but waypoint files ("-wpts.gpx"), or no entry at all
    SameName,        // two Pocket Query entries of one name
    Encrypted,
    UnknownMethod,      // packed with a method other than stored or deflated
    TooLarge,           // an entry declares more than kMaxZippedQueryBytes
    TooLargeTogether,   // the entries declare more than kMaxZippedQueryBytes together
    TooManyEntries,     // more than kMaxZipEntries
    TooCompressed,      // packed more than kMaxCompressionRatio to 1
};

// Whether the device holds a zip archive, by its first bytes; the device's position stays.
bool startsLikeZip(QIODevice *device);

// The Pocket Queries inside a zip archive, as the geocaching site sends them (beside each may
// lie the "-wpts.gpx" of its additional waypoints, which is not read). Each entry is streamed
// once, never unpacked to disk, and read as a file of its own.
class ZippedQuery
{
public:
    // The archive is read from the device, which must stay open as long as this.
    explicit ZippedQuery(QIODevice *archive);
    ~ZippedQuery();

    // Reads the archive's directory and checks every Pocket Query entry in it; on a problem,
    // faultyEntry() names the entry it concerns.
    ZipProblem check();
    int queryCount() const { return static_cast<int>(queries.size()); }
    QString entryName(int query) const { return queries.at(query).name; }
    QString faultyEntry() const { return faulty; }
    // The method an UnknownMethod entry is packed with, as the archive numbers it.
    quint16 faultyMethod() const { return faultyMethodNumber; }

    // Reads the entry found as the query-th by check(), from the place in the directory that
    // check() looked at, as readPocketQuery does. Damaged wins over what the reader said, since a
    // cut or corrupted stream also makes the document look cut.
    ZipProblem read(int query, const CacheSelection &selection, CapturedQuery *captured,
                    XmlParseError *error, bool *wellFormed);

private:
    // A Pocket Query entry and the place of its record in the archive's directory.
    struct Entry
    {
        QString name;
        int place = 0;
    };

    ZipProblem fault(ZipProblem problem, const QString &entry);

    QIODevice *const device;
    std::unique_ptr<QuaZip> archive;
    QList<Entry> queries;
    QString faulty;
    quint16 faultyMethodNumber = 0;
};
