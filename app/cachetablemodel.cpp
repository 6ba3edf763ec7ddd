/*
 * Feeds a table view from a shared cache list through one level of indirection. rowOrder turns a
 * row into a cache index, while loaded, distances, bearings and the sort ranks are indexed by
 * cache, so reordering the rows leaves them untouched. setCaches resets what depends on the list
 * and ends in setHome, which measures the distances again. Methods that are given a row translate
 * it first and then read those arrays. A tick by the user is only signalled; the load column
 * changes when setLoaded is called.
 */
#include "app/cachetablemodel.h"

#include <numeric>

namespace {

// Ratings count half stars, so 3 gives "1.5" and 4 gives "2.0".
QString starsText(int halfStars)
{
    // A missing rating is 0: shown empty rather than as no stars.
    return halfStars > 0 ? QString::number(halfStars / 2.0, 'f', 1) : QString();
}

}   // namespace

CacheTableModel::CacheTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void CacheTableModel::setCaches(std::shared_ptr<const CacheList> caches)
{
    // The ranks are made while caches still holds the list, before it is moved on below. A null
    // list gets empty ranks, which no row will ask for.
    auto keys = std::make_shared<const CacheSortKeys>(caches ? CacheSortKeys::of(*caches)
                                                             : CacheSortKeys());
    setCaches(std::move(caches), std::move(keys));
}

void CacheTableModel::setCaches(std::shared_ptr<const CacheList> caches,
                                std::shared_ptr<const CacheSortKeys> keys)
{
    // List, ranks, order and load marks change together inside the reset, so that no view reads a
    // new list through an order of the old length.
    beginResetModel();
    list = std::move(caches);
    sortKeys = std::move(keys);
    const qsizetype size = list ? list->size() : 0;
    rowOrder.resize(size);
    // Row n shows cache n until setRowOrder says otherwise.
    std::iota(rowOrder.begin(), rowOrder.end(), qsizetype(0));
    loaded.assign(size_t(size), false);
    endResetModel();
    // The distances of the new caches from the same home point.
    setHome(homePoint);
}

void CacheTableModel::setRowOrder(const QList<qsizetype> &order)
{
    // The order must cover the whole list, so one of another length is ignored. An equal order
    // sends no signals.
    if (order.size() != rowOrder.size() || order == rowOrder)
        return;
    // The rows stay; what they show moves. Views keep their selection by row, so it is told as
    // a change of layout.
    emit layoutAboutToBeChanged();
    // Persistent indexes are tied to caches here, while the old order still stands, and looked up
    // again in the new one. With the order 0, 1, 2 becoming 2, 0, 1, an index on row 0 held cache
    // 0 and moves to row 1.
    const QModelIndexList before = persistentIndexList();
    QList<qsizetype> cachesBefore;
    for (const QModelIndex &index : before)
        cachesBefore.append(rowOrder.at(index.row()));
    rowOrder = order;
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOf(cachesBefore.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// A linear search, giving -1 for a cache that is not in the order; index() turns that into an
// invalid index.
int CacheTableModel::rowOf(qsizetype cache) const
{
    return int(rowOrder.indexOf(cache));
}

void CacheTableModel::setHome(const std::optional<GeoPoint> &point)
{
    homeSet = point.has_value();
    // setCaches passes homePoint itself, so point may refer to this very member; it must not be
    // cleared before the loop reads it.
    homePoint = point;
    // Without a home point or a list both arrays stay empty, which is why their readers test
    // homeSet first.
    distances.clear();
    bearings.clear();
    if (homeSet && list) {
        distances.reserve(size_t(list->size()));
        bearings.reserve(size_t(list->size()));
        for (qsizetype i = 0; i < list->size(); ++i) {
            const GeoPoint position = recordPosition(list->record(i));
            distances.push_back(float(distanceMetres(*point, position)));
            bearings.push_back(float(bearingDegrees(*point, position)));
        }
    }
    // With no rows, the last row would be -1 and the range invalid.
    if (!rowOrder.isEmpty())
        emit dataChanged(index(0, DistanceColumn), index(rowCount() - 1, BearingColumn));
    emit headerDataChanged(Qt::Horizontal, DistanceColumn, BearingColumn);
}

void CacheTableModel::setLoaded(const QList<qsizetype> &chosen)
{
    // Built from nothing, so a cache left out of chosen becomes unloaded. Repeated indices do no
    // harm, and at() throws on one outside the list.
    std::vector<bool> next(loaded.size(), false);
    for (const qsizetype cache : chosen)
        next.at(size_t(cache)) = true;
    if (next == loaded)
        return;
    loaded = std::move(next);
    if (!rowOrder.isEmpty())
        emit dataChanged(index(0, LoadColumn), index(rowCount() - 1, LoadColumn),
                         {Qt::CheckStateRole, Qt::DisplayRole});
}

void CacheTableModel::setTickable(bool canTick)
{
    if (tickable == canTick)
        return;
    // The flag shows through flags(), so the views are told to ask about the column again.
    tickable = canTick;
    if (!rowOrder.isEmpty())
        emit dataChanged(index(0, LoadColumn), index(rowCount() - 1, LoadColumn));
}

CacheTableModel::CacheState CacheTableModel::stateOf(qsizetype cache) const
{
    // Archived is tested first and wins whatever isAvailable says.
    if (list->isArchived(cache))
        return CacheState::Archived;
    return list->isAvailable(cache) ? CacheState::Available : CacheState::Disabled;
}

QString CacheTableModel::stateText(qsizetype cache) const
{
    switch (stateOf(cache)) {
    case CacheState::Available:
        return tr("available");
    case CacheState::Disabled:
        return tr("disabled");
    case CacheState::Archived:
        return tr("archived");
    }
    return QString();
}

bool CacheTableModel::lessThan(int column, int left, int right) const
{
    // Both rows become cache indices, since everything compared below is stored by cache.
    const qsizetype a = rowOrder.at(left);
    const qsizetype b = rowOrder.at(right);
    const auto rankLess = [a, b](const std::vector<quint32> &ranks) {
        // Equal texts share a rank, so neither comes before the other.
        return ranks[size_t(a)] < ranks[size_t(b)];
    };
    switch (column) {
    case LoadColumn:
        return loaded.at(size_t(a)) && !loaded.at(size_t(b));   // those loaded first
    case CodeColumn:
        return rankLess(sortKeys->code);
    case NameColumn:
        return rankLess(sortKeys->name);
    case TypeColumn:
        return rankLess(sortKeys->type);
    case ContainerColumn:
        return rankLess(sortKeys->container);
    case DifficultyColumn:
        return list->record(a).difficulty < list->record(b).difficulty;
    case TerrainColumn:
        return list->record(a).terrain < list->record(b).terrain;
    case StateColumn:
        // Follows the order of the CacheState enumerators: available, then disabled, then
        // archived.
        return stateOf(a) < stateOf(b);
    case DistanceColumn:
        // With no home point all rows count as equal, and the empty array is not read.
        return homeSet && distances.at(size_t(a)) < distances.at(size_t(b));
    case BearingColumn:
        return homeSet && bearings.at(size_t(a)) < bearings.at(size_t(b));
    default:
        return false;
    }
}

QModelIndex CacheTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children, here as in rowCount and columnCount.
    if (parent.isValid() || row < 0 || row >= rowOrder.size() || column < 0
        || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

int CacheTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rowOrder.size());
}

int CacheTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CacheTableModel::displayText(qsizetype cache, int column) const
{
    const CacheRecord &record = list->record(cache);
    switch (column) {
    case CodeColumn:
        return list->code(cache).toString();
    case NameColumn:
        return list->name(cache).toString();
    case TypeColumn:
        return list->type(cache).toString();
    case ContainerColumn:
        return list->container(cache).toString();
    case DifficultyColumn:
        return starsText(record.difficulty);
    case TerrainColumn:
        return starsText(record.terrain);
    case StateColumn:
        return stateText(cache);
    case DistanceColumn:
        return homeSet ? distanceText(distances.at(size_t(cache))) : QString();
    case BearingColumn:
        // Closer to the home point than kNoBearingMetres no direction is shown, though lessThan
        // still sorts the row by its stored bearing.
        return homeSet && distances.at(size_t(cache)) >= kNoBearingMetres
                   ? compassPoint(bearings.at(size_t(cache)))
                   : QString();
    // The load column ends here: it has a check mark and no text.
    default:
        return QVariant();
    }
}

QVariant CacheTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !list)
        return QVariant();
    const qsizetype cache = rowOrder.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(cache, index.column());
    case Qt::CheckStateRole:
        if (index.column() == LoadColumn)
            return loaded.at(size_t(cache)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        // Relies on the order of Column: difficulty and everything after it is aligned right,
        // except the state.
        if (index.column() >= DifficultyColumn && index.column() != StateColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case kCacheIndexRole:
        return QVariant::fromValue(cache);
    default:
        return QVariant();
    }
}

QVariant CacheTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles are left to Qt, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case LoadColumn:
        return tr("Load");
    case CodeColumn:
        return tr("Code");
    case NameColumn:
        return tr("Name");
    case TypeColumn:
        return tr("Type");
    case ContainerColumn:
        return tr("Container");
    case DifficultyColumn:
        //: Short for difficulty, a column of a few characters
        return tr("D");
    case TerrainColumn:
        //: Short for terrain, a column of a few characters
        return tr("T");
    case StateColumn:
        return tr("State");
    case DistanceColumn:
        return tr("Distance");
    case BearingColumn:
        return tr("Bearing");
    default:
        return QVariant();
    }
}

Qt::ItemFlags CacheTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the load column gets a check box the user can change, and only while tickable is set.
    if (index.isValid() && index.column() == LoadColumn && tickable)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool CacheTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != LoadColumn || role != Qt::CheckStateRole || !tickable)
        return false;
    // The chooser decides what is loaded and comes back with setLoaded.
    emit tickRequested(rowOrder.at(index.row()), value.value<Qt::CheckState>() == Qt::Checked);
    // True means the request was passed on. The model has stored nothing itself, so data() reports
    // the old mark until setLoaded changes it.
    return true;
}
