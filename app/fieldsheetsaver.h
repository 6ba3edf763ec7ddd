#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/fieldsheet.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>

// File > Save Field Sheet: prints the caches that will be loaded into a PDF off the window's
// thread, as trekora-cli sheet prints them.
class FieldSheetSaver : public QObject
{
    Q_OBJECT

public:
    explicit FieldSheetSaver(QObject *parent = nullptr);
    // Waits for a sheet being written: the file is then whole or untouched.
    ~FieldSheetSaver() override;

    bool busy() const { return watcher.isRunning(); }
    // Starts writing the chosen caches, in the order given; ignored while a sheet is written.
    void save(const QString &path, std::shared_ptr<const CacheList> caches,
              const QList<qsizetype> &chosen, const FieldSheetHeading &heading);

signals:
    // The sheet was written, or why not.
    void saved(const QString &path);
    void failed(const QString &path, const QString &reason);

private:
    void report();

    QFutureWatcher<QString> watcher;   // the reason of a failure; empty when written
    QString savingTo;
};
