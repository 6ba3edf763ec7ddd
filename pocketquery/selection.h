#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/coordinates.h"

#include <QList>
#include <QStringList>

#include <optional>

// Which caches of a list may be loaded at all.
struct CacheFilter
{
    // Leaves out caches that are not available (disabled) or archived.
    bool skipUnavailable = false;
    // Only these types and containers, compared without regard to case; empty: every one.
    QStringList types;
    QStringList containers;
    // Ratings in half stars, both ends included; none: every rating, 0 (missing) too.
    struct Range
    {
        int lowest = 2;
        int highest = 10;
    };
    std::optional<Range> difficulty;
    std::optional<Range> terrain;

    bool accepts(const CacheList &caches, qsizetype i) const;
};

// Which caches go onto the receiver, and in which order, when not all of them fit.
enum class ChoiceOrder {
    FileOrder,   // the first in the order of the files (or the user's order)
    Nearest,     // the nearest to the home point (ties in file order), written in file order
};

// The user's choice of the caches to load from a list: filters, a home point, the order, and in
// file order the user's own order and ticks. The caches chosen are written into the image as
// they are; nothing of the encoding changes.
class Selection
{
public:
    CacheFilter filter;
    ChoiceOrder order = ChoiceOrder::FileOrder;
    // Needed for ChoiceOrder::Nearest, which falls back to file order without it.
    std::optional<GeoPoint> home;

    // The caches to load, at most limit of them, in the order they are written: indices into
    // caches.
    QList<qsizetype> choose(const CacheList &caches, int limit) const;
    // The caches that pass the filter and are ticked, whether or not they fit.
    qsizetype eligibleCount(const CacheList &caches) const;

    // The user's order of the list's caches (file order until changed) and ticks (all ticked
    // until changed). Both are kept for a list of size caches; a cache index outside it is
    // ignored.
    void resetOrder(qsizetype size);
    const QList<qsizetype> &userOrder() const { return orderOfCaches; }
    // Moves a cache to a place in the user's order, the caches between moving one place.
    void moveTo(qsizetype cache, qsizetype place);
    // Moves a cache one place up or down among the caches that pass the filter.
    void moveUp(const CacheList &caches, qsizetype cache);
    void moveDown(const CacheList &caches, qsizetype cache);
    void setTicked(qsizetype cache, bool ticked);
    bool isTicked(qsizetype cache) const;

private:
    bool eligible(const CacheList &caches, qsizetype i) const;
    QList<qsizetype> inUserOrder(const CacheList &caches) const;
    void step(const CacheList &caches, qsizetype cache, int direction);

    QList<qsizetype> orderOfCaches;   // empty: file order
    QList<bool> unticked;             // empty: every cache ticked
};

// The message when the filters leave no cache to load.
QString nothingChosenText();
