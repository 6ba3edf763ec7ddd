/*
 * Words the summary lines of an import: one for a plain file, one for user choices and one for
 * merged files. Callers pass in the limit that applied, as the counts do not supply it here.
 */
#include "cli/imagesummary.h"

#include "pocketquery/querymerge.h"

QString imageSummaryText(qint64 cachesLoaded, qint64 cachesInFile, qint64 limit, qint64 imageBytes)
{
    // The dropped number is derived: 5040 caches in the file and 5001 loaded give 39.
    return QStringLiteral("%1 caches loaded, %2 dropped by the limit of %3, image %4 bytes")
        .arg(cachesLoaded)
        .arg(cachesInFile - cachesLoaded)
        .arg(limit)
        .arg(imageBytes);
}

QString choiceSummaryText(const MergeCounts &counts, qint64 limit)
{
    // Placeholders are filled in ascending order, so the arg calls must follow the order of the
    // numbers in the text.
    return QStringLiteral("%1 caches read, %2 duplicates dropped, %3 skipped by the choices, "
                          "%4 caches loaded, %5 dropped by the limit of %6")
        .arg(counts.cachesRead)
        .arg(counts.duplicates)
        .arg(counts.skipped)
        .arg(counts.loaded)
        .arg(counts.droppedByLimit())
        .arg(limit);
}

QString mergeSummaryText(const MergeCounts &counts, qint64 limit)
{
    return QStringLiteral("%1 files: %2 caches read, %3 duplicates dropped, %4 caches loaded, "
                          "%5 dropped by the limit of %6")
        .arg(counts.files)
        .arg(counts.cachesRead)
        .arg(counts.duplicates)
        .arg(counts.loaded)
        .arg(counts.droppedByLimit())
        .arg(limit);
}
