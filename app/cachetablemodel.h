#pragma once

#include "app/cachesortkeys.h"
#include "pocketquery/cachelist.h"
#include "pocketquery/coordinates.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

// Every cache read, one row each, in the order given (file order, or the user's in file-order
// mode): its listing, its distance and bearing from the home point when one is set, and whether
// it will be loaded. The list is shared with the window's other views and never changed here.
class CacheTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        LoadColumn,
        CodeColumn,
        NameColumn,
        TypeColumn,
        ContainerColumn,
        DifficultyColumn,
        TerrainColumn,
        StateColumn,
        DistanceColumn,
        BearingColumn,
        ColumnCount
    };
    // The cache index in the list of a row, for the views beside the table.
    static constexpr int kCacheIndexRole = Qt::UserRole;

    explicit CacheTableModel(QObject *parent = nullptr);

    // A new list, shown in file order, with its texts' ranks (CacheSortKeys::of when not given);
    // nothing loaded until setLoaded says.
    void setCaches(std::shared_ptr<const CacheList> list);
    void setCaches(std::shared_ptr<const CacheList> list,
                   std::shared_ptr<const CacheSortKeys> keys);
    const CacheList *caches() const { return list.get(); }
    // The rows in this order of cache indices (each index of the list once).
    void setRowOrder(const QList<qsizetype> &order);
    qsizetype cacheAt(int row) const { return rowOrder.at(row); }
    int rowOf(qsizetype cache) const;

    void setHome(const std::optional<GeoPoint> &point);
    const std::optional<GeoPoint> &home() const { return homePoint; }
    // The caches that will be loaded, in any order.
    void setLoaded(const QList<qsizetype> &chosen);
    bool isLoaded(qsizetype cache) const { return loaded.at(size_t(cache)); }
    // The load column can be ticked by the user (file-order mode); a tick is reported, not kept.
    void setTickable(bool tickable);

    // Whether row left comes before row right by a column, comparing the values themselves
    // (numbers as numbers) rather than their texts.
    bool lessThan(int column, int left, int right) const;

    // Checks its bounds without calling rowCount and columnCount: sorting asks for two indices
    // each comparison.
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The user ticked or unticked a cache in the load column.
    void tickRequested(qsizetype cache, bool ticked);

private:
    enum class CacheState { Available, Disabled, Archived };
    CacheState stateOf(qsizetype cache) const;
    QString stateText(qsizetype cache) const;
    QVariant displayText(qsizetype cache, int column) const;

    std::shared_ptr<const CacheList> list;
    std::shared_ptr<const CacheSortKeys> sortKeys;
    QList<qsizetype> rowOrder;
    std::vector<bool> loaded;
    bool tickable = false;
    bool homeSet = false;
    std::optional<GeoPoint> homePoint;
    // From the home point, computed once each time it is set: sorting compares them often.
    std::vector<float> distances;   // metres
    std::vector<float> bearings;    // degrees
};
