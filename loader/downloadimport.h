#pragma once

#include "pocketquery/pocketqueryimport.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// What Download's import made of a file.
struct DownloadImport
{
    // Ready when an image was built; otherwise the failing step with the user's text (the window
    // shows NoFileChosen and CannotRead as warnings, the rest as information).
    ImportOutcome outcome;
    bool overLimit = false;      // more caches than the limit: the warning comes before programming
    qint32 cachesInFile = 0;
    qint32 cachesLoaded = 0;
    QString title;               // the query's name
    QByteArray image;            // the cache database image; empty unless outcome is Ready

    bool imageBuilt() const { return outcome.status == ImportStatus::Ready && !image.isEmpty(); }
};
Q_DECLARE_METATYPE(DownloadImport)

// Download's import and image build: the same checks and the same texts for the window and the
// command line. Touches no receiver, so it may run beside a probe.
DownloadImport importForDownload(const QString &path, bool fifoOrder);
