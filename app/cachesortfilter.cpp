#include "app/cachesortfilter.h"

#include "app/cachetablemodel.h"

CacheSortFilter::CacheSortFilter(CacheTableModel *caches, QObject *parent)
    : QSortFilterProxyModel(parent), model(caches)
{
    setSourceModel(caches);
}

void CacheSortFilter::setSearchText(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted == search)
        return;
    search = wanted;
    invalidateRowsFilter();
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
