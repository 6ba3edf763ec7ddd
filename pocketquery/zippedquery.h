#pragma once

#include "pocketquery/pocketquerycapture.h"
#include "pocketquery/xmlparseerror.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;
class QuaZip;
class QuaZipFile;

// An entry that would unpack to more than this is refused before it is read: a real Pocket
// Query is a few MiB, anything near this is a zip bomb.
constexpr qint64 kMaxZippedQueryBytes = 256 * 1024 * 1024;
// A Pocket Query archive holds one or two entries; its directory is read only below this.
constexpr int kMaxZipEntries = 64;
// Real Pocket Queries pack about 6:1; far tighter is a bomb.
constexpr qint64 kMaxCompressionRatio = 100;

enum class ZipProblem {
    None,
    Damaged,         // the archive or the entry's data cannot be read back whole
    NoPocketQuery,   // no .gpx entry but waypoint files ("-wpts.gpx"), or no entry at all
    Encrypted,
    TooLarge,         // declares more than kMaxZippedQueryBytes
    TooManyEntries,   // more than kMaxZipEntries
    TooCompressed,    // packed more than kMaxCompressionRatio to 1
};

// Whether the device holds a zip archive, by its first bytes; the device's position stays.
bool startsLikeZip(QIODevice *device);

// The caches' GPX inside a zip archive, as the geocaching site sends a Pocket Query (beside
// it may lie the "-wpts.gpx" of its additional waypoints). The entry is streamed once, never
// unpacked to disk.
class ZippedQuery
{
public:
    explicit ZippedQuery(const QString &archivePath);
    ~ZippedQuery();

    // Reads the archive's directory and picks the entry: the largest of the candidates.
    ZipProblem choose();
    QString entryName() const { return chosenName; }
    int candidateCount() const { return candidates; }

    // Reads the chosen entry as readPocketQuery does. Damaged wins over what the reader said,
    // since a cut or corrupted stream also makes the document look cut.
    ZipProblem read(const CacheSelection &selection, CapturedQuery *query, XmlParseError *error,
                    bool *wellFormed);

private:
    std::unique_ptr<QuaZip> archive;
    QString chosenName;
    int candidates = 0;
};
