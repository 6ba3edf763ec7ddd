#pragma once

#include "app/cachelisting.h"
#include "app/cachesortfilter.h"
#include "app/cachetablemodel.h"
#include "pocketquery/selection.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class CacheMap;
class QMenu;

namespace Ui {
class CacheChooser;
}

// The caches of the chosen files, seen and chosen: a table and a map of every cache read, the
// filters, and in file-order mode the user's order and ticks. What it shows as loaded is what
// Download loads with its selection. Hidden until the files' caches are listed.
class CacheChooser : public QWidget
{
    Q_OBJECT

public:
    explicit CacheChooser(QWidget *parent = nullptr);
    ~CacheChooser() override;

    // Reads the files' caches off the window's thread; the chooser shows once they are listed.
    void readFiles(const QStringList &paths);
    // Whether the caches shown are those of exactly these files.
    bool lists(const QStringList &paths) const;

    // At most 20 caches in the user's order, ticked one by one; else the receiver's full limit.
    void setFileOrder(bool on);
    void setHome(const std::optional<GeoPoint> &home);
    // Which caches are loaded when more remain than fit: the user's answer, kept for these files.
    void setOrder(ChoiceOrder order);

    // The choice Download loads with, and what it makes of the caches listed.
    const Selection &selection() const { return choice; }
    const CacheList &caches() const;
    std::shared_ptr<const CacheList> sharedCaches() const { return list; }
    // The name the image and the field sheet take: the first query's, " +N" for N more.
    const QString &title() const { return listTitle; }
    QList<qsizetype> chosen() const;
    qsizetype remaining() const;
    int limit() const;

    // The caches selected in the table, in the list.
    qsizetype currentCache() const;

signals:
    // A new list is shown (the window makes room for it).
    void cachesShown();
    // "Set as Home Point" on a cache.
    void homePointPicked(const GeoPoint &point);

private:
    void showList(const QStringList &paths, const ListedCaches &listed);
    void fillChoiceMenu(QMenu *menu, QStringView (CacheList::*text)(qsizetype) const,
                        const std::vector<quint32> &ranks);
    QStringList checkedChoices(const QMenu *menu) const;
    void applyFilters();
    // The caches loaded with the choice as it stands, into the table, the map and the count.
    void updateChosen();
    void moveCurrent(int direction);
    void selectCache(qsizetype cache);
    // In file-order mode with the rows in the user's order, a row dragged onto another takes
    // its place.
    bool eventFilter(QObject *watched, QEvent *event) override;
    qsizetype cacheAtRowOf(const QPoint &viewportPosition) const;

    std::unique_ptr<Ui::CacheChooser> ui;
    CacheListing listing;
    CacheTableModel model;
    CacheSortFilter sorted;
    qsizetype draggedCache = -1;   // the cache under a press in file-order mode
    QPoint pressedAt;
    bool dragging = false;
    CacheMap *map;
    QMenu *typesMenu;
    QMenu *containersMenu;
    std::shared_ptr<const CacheList> list;
    QStringList listedPaths;
    QString listTitle;
    Selection choice;
    bool fileOrder = false;
    bool orderAnswered = false;   // the user chose the order for these files
};
