#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class CacheTableModel;

// The table's view of the caches: sorted by any column as its values compare (numbers as
// numbers), and only the caches whose code or name holds the searched text. Ties keep the
// model's order.
class CacheSortFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CacheSortFilter(CacheTableModel *caches, QObject *parent = nullptr);

    // Case does not matter; an empty text shows every cache.
    void setSearchText(const QString &text);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    CacheTableModel *model;
    QString search;
};
