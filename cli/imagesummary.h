#pragma once

#include <QString>
#include <QtGlobal>

struct MergeCounts;

// "25 caches loaded, 0 dropped by the limit of 5001, image 762 bytes". The counts come from
// the file, so they are taken and subtracted in 64 bits.
QString imageSummaryText(qint64 cachesLoaded, qint64 cachesInFile, qint64 limit, qint64 imageBytes);

// "3 files: 75 caches read, 10 duplicates dropped, 65 caches loaded, 0 dropped by the limit of
// 5001"
QString mergeSummaryText(const MergeCounts &counts, qint64 limit);
// What an import with the user's choices (--near, --skip-unavailable) took, for the summary.
QString choiceSummaryText(const MergeCounts &counts, qint64 limit);
