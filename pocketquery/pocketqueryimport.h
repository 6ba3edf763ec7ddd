#pragma once

#include "pocketquery/cachedatabase.h"
#include "pocketquery/querydate.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class CacheListMerge;
class QueryMerge;
class ZippedQuery;

// What the import learns of a Pocket Query file.
struct PocketQuery
{
    QString name;
    std::optional<QueryDate> date;   // none when the time stamp gave no year, month and day
    qint32 cacheCount = 0;
};

enum class ImportStatus {
    Ready,            // this step passed
    NoFileChosen,     // "Please pick a file first..."            (warning)
    CannotRead,       // "Cannot read file %1:\n%2."              (warning)
    ParseError,       // "PQ File parse error at line ..."        (information)
    NotPocketQuery,   // "The file is not in pocket query ..."     (information)
    NotGpx10,         // "The file is not an GPX version 1.0 file." (information)
    ImageFailed,      // "The compression routine was unable ..."  (information)
};

struct ImportOutcome
{
    ImportStatus status = ImportStatus::Ready;
    QString
        message;    // the user's text (translated, context "PocketQueryImport"); empty when Ready
    QString note;   // what the user should know beside the outcome (the queries of an archive)
};

// The file behind an opened path, whatever names or links led to it: its device and inode where
// the system has them, its canonical path elsewhere.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    QString canonicalPath;

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode
               && canonicalPath == other.canonicalPath;
    }
};

// The Download command's import, in the steps the window needs between them
// (the wait cursor goes on after open; the limit warning comes before the build).
class PocketQueryImport
{
public:
    PocketQueryImport();
    ~PocketQueryImport();

    // Checks the choice and opens the file: NoFileChosen, CannotRead or Ready. Only a regular
    // file is read, as the opened file itself says. A zip archive is opened on the Pocket
    // Queries inside it; one that cannot give them is CannotRead.
    ImportOutcome open(const QString &selectedFile);
    // The opened file.
    FileIdentity identity() const { return openedIdentity; }
    // How many Pocket Queries the opened file holds: 1, or those of an archive.
    int queryCount() const;
    // Parses each Pocket Query of the opened file, checks it and takes name and date: CannotRead
    // (nothing opened), ParseError, NotPocketQuery, NotGpx10 or Ready. Each query that passed is
    // added to merge as a file of its own, and merge counts what it held; a query that fails
    // leaves merge alone, though it may follow others of its archive that were added. The file
    // is closed afterwards. With a list, every cache of each query added is also added to it.
    ImportOutcome read(QueryMerge &merge, CacheListMerge *list = nullptr);

private:
    ImportOutcome openFile();

    QString path;
    QFile file;
    FileIdentity openedIdentity;
    std::unique_ptr<ZippedQuery> zipped;   // set while an archive is open
    QString note;
};

// The most caches one download loads.
int cacheLimit(bool fifoOrder);

// Sets the image parameters from the query and the display option and writes the image of the
// database's first query.cacheCount records; none when no image could be built. Without a
// date the image takes today's, and the database keeps the date of its last dated build.
std::optional<QByteArray> buildImage(CacheDatabase &database, const PocketQuery &query,
                                     bool fifoOrder);

// "As a warning, the number of caches in the file is greater than what will be loaded onto the
// device."
QString overLimitWarningText();
// The message of a failed build.
QString imageFailedText();
