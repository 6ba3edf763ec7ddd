#include "app/cachesortfilter.h"

#include "app/cachetablemodel.h"

CacheSortFilter::CacheSortFilter(CacheTableModel *caches, QObject *parent)
    : QSortFilterProxyModel(parent), model(caches)
{
    setSourceModel(caches);
    // A change of the sorted column (what is loaded, the distances) sorts again in one new
    // layout; left to the view, every changed row of tens of thousands would move on its own.
    setDynamicSortFilter(false);
    connect(caches, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (sortColumn() >= topLeft.column() && sortColumn() <= bottomRight.column())
                    invalidate();
            });
}

void CacheSortFilter::setSearchText(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted == search)
        return;
    search = wanted;
    // Laid out again in one step: removing the rows left out range by range costs the views a
    // pass over every row for each range.
    invalidate();
}

bool CacheSortFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The model compares its own values: no text is made for a comparison.
    return model->lessThan(left.column(), left.row(), right.row());
}

bool CacheSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (search.isEmpty())
        return true;
    const CacheList *caches = model->caches();
    const qsizetype cache = model->cacheAt(sourceRow);
    return caches->code(cache).contains(search, Qt::CaseInsensitive)
           || caches->name(cache).contains(search, Qt::CaseInsensitive);
}
