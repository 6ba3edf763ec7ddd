/*
 * Runs the table, map, filters and ordering with which the user decides what is loaded. A finished
 * read arrives in showList, which replaces the list, resets the order and refills the menus.
 * Filters, ticks, moves, the home point and the order then change choice and end in updateChosen,
 * which works out the loaded caches and hands them to the model and the count. The table shows
 * model through sorted, so a table row has to be mapped back before it names a cache. A pick on
 * the map selects the table's row, and the selection in turn moves the map's ring.
 */
#include "app/cachechooser.h"

#include "app/cachemap.h"
#include "pocketquery/pocketqueryimport.h"
#include "ui_cachechooser.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

// A spin box's stars as the filter's half stars.
int halfStars(double stars)
{
    // Rounding keeps a value just under 3.5 at 7 half stars, where cutting off would give 6.
    return int(std::lround(stars * 2.0));
}

// A range of the filter, or none when it takes every rating (a missing one too).
std::optional<CacheFilter::Range> rangeOf(double lowest, double highest)
{
    // In half stars 2 is one star and 10 is five, so 1.0 to 5.0 gives none, while 1.0 to 4.5 gives
    // {2, 9}.
    if (halfStars(lowest) <= 2 && halfStars(highest) >= 10)
        return std::nullopt;
    return CacheFilter::Range{halfStars(lowest), halfStars(highest)};
}

}   // namespace

// The constructor of sorted already uses model as its source, so model must stay declared before
// it in the class.
CacheChooser::CacheChooser(QWidget *parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::CacheChooser>()),
      sorted(&model),
      map(new CacheMap(this)),
      typesMenu(new QMenu(this)),
      containersMenu(new QMenu(this))
{
    ui->setupUi(this);
    map->setObjectName(QStringLiteral("cacheMap"));
    // The map gets model itself, not sorted: a search hides rows in the table but no dots on the
    // map.
    map->setModel(&model);
    ui->cachesSplitter->addWidget(map);
    ui->cachesSplitter->setStretchFactor(0, 3);
    ui->cachesSplitter->setStretchFactor(1, 2);
    ui->cacheTable->setModel(&sorted);
    // File order until the user sorts by a column.
    ui->cacheTable->sortByColumn(-1, Qt::AscendingOrder);
    ui->cacheTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->cacheTable->horizontalHeader()->setStretchLastSection(true);
    ui->cacheTable->verticalHeader()->hide();
    ui->cacheTable->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    ui->typesButton->setMenu(typesMenu);
    ui->containersButton->setMenu(containersMenu);
    ui->moveUpButton->hide();
    ui->moveDownButton->hide();
    // A scroll area's mouse events go to its viewport, so a filter on the table itself would not
    // see them.
    ui->cacheTable->viewport()->installEventFilter(this);
    hide();

    connect(&listing, &CacheListing::listed, this, &CacheChooser::showList);
    connect(ui->searchEdit, &QLineEdit::textChanged, &sorted, &CacheSortFilter::setSearchText);
    connect(ui->skipUnavailableCheck, &QCheckBox::toggled, this, &CacheChooser::applyFilters);
    for (QDoubleSpinBox *spin : {ui->difficultyLowestSpin, ui->difficultyHighestSpin,
                                 ui->terrainLowestSpin, ui->terrainHighestSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CacheChooser::applyFilters);
    connect(&model, &CacheTableModel::tickRequested, this, [this](qsizetype cache, bool ticked) {
        choice.setTicked(cache, ticked);
        updateChosen();
    });
    connect(ui->moveUpButton, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(ui->moveDownButton, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // The view makes its selection model when its model is set, so this connection has to come
    // after setModel.
    connect(ui->cacheTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { map->setCurrentCache(currentCache()); });
    connect(map, &CacheMap::cachePicked, this, &CacheChooser::selectCache);
    // A right click makes its row the current one first.
    ui->cacheTable->addAction(ui->setHomeAction);
    connect(ui->setHomeAction, &QAction::triggered, this, [this] {
        if (const qsizetype cache = currentCache(); cache >= 0)
            emit homePointPicked(recordPosition(caches().record(cache)));
    });
}

// Defined here, where Ui::CacheChooser is complete: the unique_ptr could not delete the type that
// the header only declares.
CacheChooser::~CacheChooser() = default;

void CacheChooser::readFiles(const QStringList &paths)
{
    listing.read(paths);
}

bool CacheChooser::lists(const QStringList &paths) const
{
    // A read that listed no caches counts too, since list is set all the same. The same files in
    // another order do not match.
    return list && listedPaths == paths;
}

void CacheChooser::showList(const QStringList &paths, const ListedCaches &listed)
{
    listedPaths = paths;
    listTitle = listed.title;
    list = listed.caches;
    // An answer given for the files before does not carry over, so the order starts from the same
    // default as in setHome.
    orderAnswered = false;
    choice.resetOrder(list->size());
    choice.order = choice.home ? ChoiceOrder::Nearest : ChoiceOrder::FileOrder;
    model.setCaches(list, listed.keys);
    fillChoiceMenu(typesMenu, &CacheList::type, listed.keys->type);
    fillChoiceMenu(containersMenu, &CacheList::container, listed.keys->container);
    // Comes after the menus are filled, whose checked entries it reads, and after setCaches,
    // because setLoaded is given indexes into the new list.
    applyFilters();
    ui->cacheTable->resizeColumnsToContents();
    if (list->isEmpty()) {
        hide();
        return;
    }
    show();
    emit cachesShown();
}

// The member pointer text picks the column to list, and ranks holds one rank per cache. Each rank
// is an index into seen, so it must be below ranks.size(). Ranks 1, 0, 1 take the names of caches
// 0 and 1 and skip cache 2.
void CacheChooser::fillChoiceMenu(QMenu *menu, QStringView (CacheList::*text)(qsizetype) const,
                                  const std::vector<quint32> &ranks)
{
    // Deletes the menu's own actions and their connections with them, so a new list starts with
    // every entry checked.
    menu->clear();
    // Texts of the same rank differ only in case: the first one met names them.
    QStringList names;
    std::vector<bool> seen(ranks.size(), false);
    for (qsizetype i = 0; i < list->size(); ++i) {
        const quint32 rank = ranks[size_t(i)];
        if (!seen[rank]) {
            seen[rank] = true;
            names.append((list.get()->*text)(i).toString());
        }
    }
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        QAction *action = menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this, [this, menu, action](bool on) {
            // At least one stays: no choice at all would load every cache.
            if (!on && checkedChoices(menu).isEmpty()) {
                // Checking it again emits toggled with on true, and that inner call runs
                // applyFilters. An empty result can only mean none checked here, as this action
                // has just been switched off.
                action->setChecked(true);
                return;
            }
            applyFilters();
        });
    }
}

QStringList CacheChooser::checkedChoices(const QMenu *menu) const
{
    QStringList checked;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isChecked())
            checked.append(action->text());
    }
    // All of them: no filter, so that the choice reads as none.
    return checked.size() == actions.size() ? QStringList() : checked;
}

void CacheChooser::applyFilters()
{
    // A reference into choice: on a copy the assignments below would never reach the selection.
    CacheFilter &filter = choice.filter;
    filter.skipUnavailable = ui->skipUnavailableCheck->isChecked();
    filter.types = checkedChoices(typesMenu);
    filter.containers = checkedChoices(containersMenu);
    filter.difficulty =
        rangeOf(ui->difficultyLowestSpin->value(), ui->difficultyHighestSpin->value());
    filter.terrain = rangeOf(ui->terrainLowestSpin->value(), ui->terrainHighestSpin->value());
    updateChosen();
}

void CacheChooser::setFileOrder(bool on)
{
    fileOrder = on;
    model.setTickable(on);
    ui->moveUpButton->setVisible(on);
    ui->moveDownButton->setVisible(on);
    if (on) {
        // The rows in the user's order, as they are loaded.
        ui->cacheTable->sortByColumn(-1, Qt::AscendingOrder);
        sorted.sort(-1);
    }
    // The limit depends on fileOrder, so the loaded caches and the count change with the mode.
    updateChosen();
}

void CacheChooser::setHome(const std::optional<GeoPoint> &home)
{
    choice.home = home;
    // Until the user answers, the order follows the home point, and clearing the point brings file
    // order back. An answer holds until showList gets the next list.
    if (!orderAnswered)
        choice.order = home ? ChoiceOrder::Nearest : ChoiceOrder::FileOrder;
    model.setHome(home);
    updateChosen();
}

void CacheChooser::setOrder(ChoiceOrder order)
{
    orderAnswered = true;
    choice.order = order;
    updateChosen();
}

const CacheList &CacheChooser::caches() const
{
    // Static, so the reference returned stays valid and callers need no null check before the
    // first list arrives.
    static const CacheList none;
    return list ? *list : none;
}

QList<qsizetype> CacheChooser::chosen() const
{
    return choice.choose(caches(), limit());
}

qsizetype CacheChooser::remaining() const
{
    return choice.eligibleCount(caches());
}

int CacheChooser::limit() const
{
    return cacheLimit(fileOrder);
}

void CacheChooser::updateChosen()
{
    // The home point, the mode and the order can be set before any list is there; showList applies
    // them later.
    if (!list)
        return;
    const QList<qsizetype> loaded = chosen();
    model.setLoaded(loaded);
    // Here tr fills %n with the list's size and picks the plural form by it; arg fills in the
    // other two.
    ui->countLabel->setText(
        tr("%1 of %n caches will be loaded (at most %2).", nullptr, int(list->size()))
            .arg(loaded.size())
            .arg(limit()));
}

qsizetype CacheChooser::currentCache() const
{
    const QModelIndex current = ui->cacheTable->currentIndex();
    if (!current.isValid())
        return -1;
    // Three numberings meet here: the table's row, which sorting and searching change, the model's
    // row, which follows the user's order, and the cache's index in the list.
    return model.cacheAt(sorted.mapToSource(current).row());
}

qsizetype CacheChooser::cacheAtRowOf(const QPoint &viewportPosition) const
{
    const QModelIndex row = ui->cacheTable->indexAt(viewportPosition);
    return row.isValid() ? model.cacheAt(sorted.mapToSource(row).row()) : -1;
}

// Follows a drag over three events: the press notes the cache and the place, a move that is long
// enough sets dragging, and the release drops the cache. Each event is also passed on, so the
// table still selects rows as usual.
bool CacheChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->cacheTable->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // Only where the rows stand in the order they are loaded in.
        draggedCache = fileOrder && sorted.sortColumn() < 0 && mouse->button() == Qt::LeftButton
                           ? cacheAtRowOf(mouse->position().toPoint())
                           : -1;
        pressedAt = mouse->position().toPoint();
        dragging = false;
        break;
    case QEvent::MouseMove:
        // The distance is the sum of both directions: if dragging starts at 10 pixels, 6 across
        // and 4 down are enough, while a slip of 2 during a click is not.
        if (draggedCache >= 0 && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - pressedAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
            dragging = true;
            ui->cacheTable->viewport()->setCursor(Qt::ClosedHandCursor);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging) {
            ui->cacheTable->viewport()->unsetCursor();
            const qsizetype target = cacheAtRowOf(mouse->position().toPoint());
            // A release below the last row gives -1, and one on the dragged row itself leaves the
            // order alone.
            if (target >= 0 && target != draggedCache) {
                // The target's place is looked up before anything moves: in the order 5, 6, 7, 8,
                // cache 5 dropped on cache 7 is sent to place 2.
                choice.moveTo(draggedCache, choice.userOrder().indexOf(target));
                // The model must have the new order before selectCache asks it for the cache's
                // row.
                model.setRowOrder(choice.userOrder());
                selectCache(draggedCache);
                updateChosen();
            }
        }
        // Cleared on every release, so that a later move cannot start a drag without a new press
        // on a row.
        draggedCache = -1;
        dragging = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CacheChooser::selectCache(qsizetype cache)
{
    const QModelIndex row = sorted.mapFromSource(model.index(model.rowOf(cache), 0));
    if (!row.isValid())
        return;   // left out by the search
    ui->cacheTable->setCurrentIndex(row);
    ui->cacheTable->scrollTo(row);
}

void CacheChooser::moveCurrent(int direction)
{
    const qsizetype cache = currentCache();
    if (cache < 0)
        return;
    if (direction < 0)
        choice.moveUp(caches(), cache);
    else
        choice.moveDown(caches(), cache);
    model.setRowOrder(choice.userOrder());
    // The selection follows the cache and not the row, so repeated clicks carry the same cache
    // further.
    selectCache(cache);
    updateChosen();
}
