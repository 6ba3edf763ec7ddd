#pragma once

#include "app/cachesortkeys.h"
#include "pocketquery/cachelist.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <memory>

// The caches of the chosen files as the window shows them.
struct ListedCaches
{
    std::shared_ptr<const CacheList> caches;   // none read when a file could not be read
    std::shared_ptr<const CacheSortKeys> keys;
    QString title;   // the image's: the first query's name, " +N" for N more
};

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
    // The caches of these files, in file order.
    void listed(const QStringList &paths, const ListedCaches &list);

private:
    void takeList();

    static ListedCaches listOf(const QStringList &paths);

    QFutureWatcher<ListedCaches> watcher;
    QStringList reading;   // the files of the read under way
    QStringList wanted;    // the files chosen last
};
