#pragma once

#include "pocketquery/cachelist.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <memory>

// Reads every cache of the chosen Pocket Queries for the window's table, off the window's
// thread, merged as Download merges them. A file that cannot be read lists nothing: Download
// tells why.
class CacheListing : public QObject
{
    Q_OBJECT

public:
    explicit CacheListing(QObject *parent = nullptr);
    // Waits for a read under way: its files stay open until it ends.
    ~CacheListing() override;

    // Starts reading the files; the list of files chosen before is no longer wanted.
    void read(const QStringList &paths);

signals:
    // The caches of these files, in file order, and the title their image takes; no cache when a
    // file could not be read.
    void listed(const QStringList &paths, std::shared_ptr<const CacheList> caches,
                const QString &title);

private:
    void takeList();

    struct Listed
    {
        std::shared_ptr<const CacheList> caches;
        QString title;
    };
    static Listed listOf(const QStringList &paths);

    QFutureWatcher<Listed> watcher;
    QStringList reading;   // the files of the read under way
    QStringList wanted;    // the files chosen last
};
