/*
 * Decides which caches of a list are loaded, from a filter, ticks and an order the user can
 * change. A cache is named by its index in the CacheList, while a place is a position in
 * orderOfCaches. resetOrder() sets up the order and the ticks for a list; after that moveTo(),
 * step() and setTicked() change them, and choose() reads them together with the filter.
 */
#include "pocketquery/selection.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// An empty list sets no condition; otherwise one entry has to match the whole text, whatever its
// case.
bool listed(const QStringList &texts, QStringView text)
{
    return texts.isEmpty()
           || std::any_of(texts.cbegin(), texts.cend(), [text](const QString &wanted) {
                  return text.compare(wanted, Qt::CaseInsensitive) == 0;
              });
}

bool inRange(const std::optional<CacheFilter::Range> &range, int halfStars)
{
    return !range || (halfStars >= range->lowest && halfStars <= range->highest);
}

}   // namespace

bool CacheFilter::accepts(const CacheList &caches, qsizetype i) const
{
    if (skipUnavailable && (!caches.isAvailable(i) || caches.isArchived(i)))
        return false;
    const CacheRecord &record = caches.record(i);
    return listed(types, caches.type(i)) && listed(containers, caches.container(i))
           && inRange(difficulty, record.difficulty) && inRange(terrain, record.terrain);
}

bool Selection::eligible(const CacheList &caches, qsizetype i) const
{
    return isTicked(i) && filter.accepts(caches, i);
}

qsizetype Selection::eligibleCount(const CacheList &caches) const
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < caches.size(); ++i)
        count += eligible(caches, i) ? 1 : 0;
    return count;
}

QList<qsizetype> Selection::inUserOrder(const CacheList &caches) const
{
    // An order of another length does not fit this list, or was not set up yet, so file order
    // stands in.
    if (orderOfCaches.size() == caches.size())
        return orderOfCaches;
    QList<qsizetype> fileOrder(caches.size());
    std::iota(fileOrder.begin(), fileOrder.end(), qsizetype(0));
    return fileOrder;
}

QList<qsizetype> Selection::choose(const CacheList &caches, int limit) const
{
    QList<qsizetype> chosen;
    // Without a home position, Nearest falls through to the user's order.
    if (order == ChoiceOrder::Nearest && home) {
        QList<std::pair<double, qsizetype>> byDistance;
        for (qsizetype i = 0; i < caches.size(); ++i) {
            if (eligible(caches, i))
                byDistance.append({distanceMetres(*home, recordPosition(caches.record(i))), i});
        }
        // Pairs compare by distance, then by index: ties go in file order.
        const qsizetype kept = qMin<qsizetype>(limit, byDistance.size());
        // Only the first kept pairs get sorted. With limit 2 and distances 500, 100, 100, 50, the
        // pairs of caches 3 and 1 come first, and chosen ends as 1, 3. limit must not be negative,
        // or the middle iterator would lie before begin().
        std::partial_sort(byDistance.begin(), byDistance.begin() + kept, byDistance.end());
        for (qsizetype i = 0; i < kept; ++i)
            chosen.append(byDistance.at(i).second);
        // Which caches, not their order: the receiver gets them in file order.
        std::sort(chosen.begin(), chosen.end());
        return chosen;
    }
    for (const qsizetype i : inUserOrder(caches)) {
        if (chosen.size() >= limit)
            break;
        if (eligible(caches, i))
            chosen.append(i);
    }
    return chosen;
}

void Selection::resetOrder(qsizetype size)
{
    orderOfCaches.resize(size);
    std::iota(orderOfCaches.begin(), orderOfCaches.end(), qsizetype(0));
    unticked = QList<bool>(size, false);
}

void Selection::moveTo(qsizetype cache, qsizetype place)
{
    const qsizetype from = orderOfCaches.indexOf(cache);
    if (from < 0 || place < 0 || place >= orderOfCaches.size())
        return;
    // The caches in between shift by one: in 0, 1, 2, 3, moving cache 3 to place 1 gives 0, 3, 1,
    // 2.
    orderOfCaches.move(from, place);
}

void Selection::step(const CacheList &caches, qsizetype cache, int direction)
{
    const qsizetype from = orderOfCaches.indexOf(cache);
    if (from < 0)
        return;
    for (qsizetype place = from + direction; place >= 0 && place < orderOfCaches.size();
         place += direction) {
        // Caches the filter rejects are jumped over and keep their places: with 1 filtered out of
        // 0, 1, 2, moving 0 down gives 2, 1, 0. Ticks play no part.
        if (filter.accepts(caches, orderOfCaches.at(place))) {
            orderOfCaches.swapItemsAt(from, place);
            return;
        }
    }
}

void Selection::moveUp(const CacheList &caches, qsizetype cache)
{
    step(caches, cache, -1);
}

void Selection::moveDown(const CacheList &caches, qsizetype cache)
{
    step(caches, cache, 1);
}

void Selection::setTicked(qsizetype cache, bool ticked)
{
    if (cache >= 0 && cache < unticked.size())
        unticked[cache] = !ticked;
}

bool Selection::isTicked(qsizetype cache) const
{
    // A cache beyond the list, as before any resetOrder(), counts as ticked.
    return cache >= unticked.size() || !unticked.at(cache);
}

QString nothingChosenText()
{
    return QCoreApplication::translate("Selection",
                                       "No cache is left to load once the choices are applied.");
}
