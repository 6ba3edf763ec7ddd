/*
 * Writes one PDF at a time on a pool thread: save() starts writeSheet(), and when the watcher
 * finishes, report() turns the returned text into saved or failed.
 */
#include "app/fieldsheetsaver.h"

#include "pocketquery/fieldsheetpdf.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// The returned text is all that report() goes by: empty means written.
QString writeSheet(const QString &path, const std::shared_ptr<const CacheList> &caches,
                   const QList<qsizetype> &chosen, const FieldSheetHeading &heading)
{
    QString error;
    if (!writeFieldSheetPdf(path, fieldSheetHtml(*caches, chosen, heading), heading.title,
                            heading.paper, &error))
        return error;
    return QString();
}

}   // namespace

FieldSheetSaver::FieldSheetSaver(QObject *parent) : QObject(parent)
{
    connect(&watcher, &QFutureWatcherBase::finished, this, &FieldSheetSaver::report);
}

FieldSheetSaver::~FieldSheetSaver()
{
    watcher.waitForFinished();
}

void FieldSheetSaver::save(const QString &path, std::shared_ptr<const CacheList> caches,
                           const QList<qsizetype> &chosen, const FieldSheetHeading &heading)
{
    // A second write would replace savingTo and the watched future while the first still runs.
    if (busy())
        return;
    savingTo = path;
    // The task shares ownership of the list, so the caller may drop its own pointer meanwhile.
    watcher.setFuture(QtConcurrent::run(writeSheet, path, std::move(caches), chosen, heading));
}

void FieldSheetSaver::report()
{
    const QString reason = watcher.result();
    if (reason.isEmpty())
        emit saved(savingTo);
    else
        emit failed(savingTo, reason);
}
