#pragma once

#include "pocketquery/cachedatabase.h"

#include <QFile>
#include <QString>

#include <memory>

class QueryMerge;
class ZippedQuery;

// What the import learns of a Pocket Query file.
struct PocketQuery
{
    QString pqName;
    qint32 pqYear = 0;
    qint32 pqMonth = 0;
    qint32 pqDay = 0;
    qint32 pqDateMissing = 0;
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
    QString message;           // the user's text (translated, context "trekoraGui"); empty when Ready
    bool overLimit = false;    // the file held more caches than the limit (read step only)
    qint32 cachesInFile = 0;   // "wpt" elements walked, limit or not, at most the qint32 range (read step only)
    QString note;              // what the user should know beside the outcome (which entry of an archive was read)
};

// The Download command's import, in the steps the window needs between them
// (the wait cursor goes on after open; the limit warning comes before the build).
class PocketQueryImport
{
public:
    PocketQueryImport();
    ~PocketQueryImport();

    // Checks the choice and opens the file: NoFileChosen, CannotRead or Ready. A zip archive
    // is opened on the Pocket Query inside it; one that cannot give it is CannotRead.
    ImportOutcome open(const QString &selectedFile);
    // Parses the opened file, checks it, takes name and date and fills the records:
    // CannotRead (nothing opened), ParseError, NotPocketQuery, NotGpx10 or Ready. The file
    // is closed afterwards. query's members change only once the file parsed; its name and
    // date only once the checks have passed.
    ImportOutcome read(PocketQuery &query, CacheDatabase &database, bool fifoOrder);
    // The same read and checks, adding the file's caches to merge once they have passed
    // (merge is left alone on failure); merge counts what the file held.
    ImportOutcome read(QueryMerge &merge);

private:
    QFile file;
    std::unique_ptr<ZippedQuery> zipped;   // set while an archive is open
    QString note;
};

// The most caches one download loads.
int cacheLimit(bool fifoOrder);

// Sets the image parameters from the query and the display option and writes the image.
// Returns false when no image could be built; the image length is stored in imageLength.
bool buildImage(CacheDatabase &database, const PocketQuery &query, bool fifoOrder, qint32 *imageLength);

// "As a warning, the number of caches in the file is greater than what will be loaded onto the device."
QString overLimitWarningText();
// The message of a failed build.
QString imageFailedText();
