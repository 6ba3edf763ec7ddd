#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querydate.h"
#include "pocketquery/querymerge.h"
#include "pocketquery/selection.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// What Download's import made of its files.
struct DownloadImport
{
    // Ready when an image was built; otherwise the failing step with the user's text (the window
    // shows NoFileChosen and CannotRead as warnings, the rest as information). Its note names,
    // one line per archive of several Pocket Queries, the queries read from it.
    ImportOutcome outcome;
    MergeCounts counts;   // once every file was read; all 0 when one failed
    QString title;        // the query's name, " +N" when N more queries were merged
    std::optional<QueryDate>
        date;             // the newest of the files' dates; none: the image takes today's
    QString failedFile;   // the path whose import failed
    QByteArray image;     // the cache database image; empty unless outcome is Ready
    // Only for an import with choices: every cache read (duplicates merged when several queries
    // were read), and the ones the image holds, in the order written.
    CacheList caches;
    QList<qsizetype> chosen;

    // More caches than the limit: the warning comes before programming.
    bool overLimit() const { return counts.droppedByLimit() > 0; }
    bool imageBuilt() const { return outcome.status == ImportStatus::Ready && !image.isEmpty(); }
};
Q_DECLARE_METATYPE(DownloadImport)

// Download's import and image build: the same checks and the same texts for the window and the
// command line. The files, and each Pocket Query of an archive, are merged in the order given
// (see QueryMerge); a file given again under any name is read once. One Pocket Query loads as it
// always has, duplicates and all. Every file is opened first, then read: the first that fails
// stops the import. Touches no receiver, so it may run beside a probe.
DownloadImport importForDownload(const QStringList &paths, bool fifoOrder);
// The same with the user's choices: every cache of the files is listed, selection chooses the
// ones to load from the list (at most the limit), and the image holds those in the chosen
// order, encoded as always. A choice that leaves no cache fails as ImageFailed with its own
// text. Reads the whole of every file, so only for a caller that needs the list or a choice.
DownloadImport importForDownload(const QStringList &paths, bool fifoOrder,
                                 const Selection &selection);
// The import with the user's choices when there are any, the plain one otherwise.
DownloadImport importChosen(const QStringList &paths, bool fifoOrder,
                            const std::optional<Selection> &choice);
