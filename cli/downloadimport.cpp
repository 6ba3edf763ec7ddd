/*
 * Imports one file and builds its image in the caller's database, collecting the texts for the
 * user on the way.
 */
#include "cli/downloadimport.h"

#include "pocketquery/pocketqueryimport.h"

void printTextLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

DownloadImport importForDownload(const QString &path, bool fifoOrder, CacheDatabase &database)
{
    DownloadImport result;
    PocketQueryImport import;
    PocketQuery query;
    ImportOutcome outcome = import.open(path);
    // Reading needs an opened file; outcome holds the result of the last step run, so the check
    // below covers both.
    if (outcome.status == ImportStatus::Ready)
        outcome = import.read(query, database, fifoOrder);
    if (outcome.status != ImportStatus::Ready) {
        result.messages << outcome.message;
        return result;
    }
    if (outcome.overLimit)
        result.messages << overLimitWarningText();
    result.imageBuilt = buildImage(database, query, fifoOrder, &result.imageLength);
    if (!result.imageBuilt) {
        result.messages << imageFailedText();
        return result;
    }
    // Counts are filled in only after a successful build; the earlier returns leave them at 0.
    result.cachesInFile = outcome.cachesInFile;
    result.cachesLoaded = query.cacheCount;
    return result;
}
