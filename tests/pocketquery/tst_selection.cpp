/*
 * Checks how Selection turns a cache list, a filter, an order and a limit into the caches to load.
 * The tests share one sample list of six caches, set up a Selection, call choose() through
 * chosenCodes and compare the resulting codes, order included. Filtering comes before the limit,
 * so a cache filtered out leaves its place to the next one. Rows name caches by code, which makes
 * a failure readable without knowing indexes.
 */
#include "cachelistbuilder.h"
#include "pocketquery/selection.h"

#include <QtTest>

// The user's choice of the caches to load: filters, the nearest or the first, order and ticks.
class SelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void keepsTheNearest_data();
    void keepsTheNearest();
    void keepsTheFirstInFileOrder();
    void ordersAndTicksInFileOrder_data();
    void ordersAndTicksInFileOrder();
};

namespace {

// Six caches in a row going east from 47 N 8 E, the third and fourth at the same place; one with
// every state, size, type and rating.
CacheList sampleList()
{
    // Fields not set below keep the defaults of ListedCache, and the expected results depend on
    // them: the filter rows need a Traditional Cache of size Small with difficulty 1.5 and terrain
    // 2.
    QList<ListedCache> caches(6);
    const char *const codes[] = {"GC0001", "GC0002", "GC0003", "GC0004", "GC0005", "GC0006"};
    for (int i = 0; i < 6; ++i) {
        caches[i].code = QLatin1String(codes[i]);
        caches[i].latitude = 47.0;
        caches[i].longitude = 8.0 + i * 0.01;
    }
    caches[1].available = false;   // disabled
    caches[2].archived = true;     // archived (and not available)
    caches[2].available = false;
    // Moves GC0004 from 8.03 back to 8.02, giving the tie that the nearest rows need.
    caches[3].longitude = caches[2].longitude;
    caches[3].container = QStringLiteral("Micro");
    caches[3].type = QStringLiteral("Multi-cache");
    // Ranges count in half stars: 4.5 is 9, and the terrain of 5 below is 10.
    caches[4].difficulty = QStringLiteral("4.5");
    caches[4].terrain = QStringLiteral("5");
    caches[4].container = QStringLiteral("Not chosen");
    caches[5].difficulty = QString();   // no rating: 0
    caches[5].type = QStringLiteral("Unknown Cache");
    return cacheListOf(caches);
}

QStringList chosenCodes(const Selection &selection, const CacheList &list, int limit)
{
    // choose() yields the caches in loading order and codesOf names them, so comparisons cover the
    // order as well as the members.
    return codesOf(list, selection.choose(list, limit));
}

}   // namespace

void SelectionTest::filters_data()
{
    QTest::addColumn<bool>("skipUnavailable");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("containers");
    QTest::addColumn<QList<int>>("difficulty");   // lowest and highest half stars, or none
    QTest::addColumn<QList<int>>("terrain");
    QTest::addColumn<QStringList>("chosen");
    const QStringList every = {"GC0001", "GC0002", "GC0003", "GC0004", "GC0005", "GC0006"};
    QTest::newRow("no filter") << false << QStringList() << QStringList() << QList<int>()
                               << QList<int>() << every;
    QTest::newRow("skip not available or archived")
        << true << QStringList() << QStringList() << QList<int>() << QList<int>()
        << QStringList{"GC0001", "GC0004", "GC0005", "GC0006"};
    QTest::newRow("types, any case")
        << false << QStringList{"multi-cache", "UNKNOWN CACHE"} << QStringList() << QList<int>()
        << QList<int>() << QStringList{"GC0004", "GC0006"};
    // "Not chosen" is matched like any other size and does not mean that the size is ignored.
    QTest::newRow("containers") << false << QStringList() << QStringList{"micro", "Not chosen"}
                                << QList<int>() << QList<int>() << QStringList{"GC0004", "GC0005"};
    // Both ends are hit: the default rating is 3 half stars and GC0005 has 9. GC0006 has no
    // rating, counts as 0 and falls below the range.
    QTest::newRow("difficulty range, ends included, missing rating out")
        << false << QStringList() << QStringList() << QList<int>{3, 9} << QList<int>()
        << QStringList{"GC0001", "GC0002", "GC0003", "GC0004", "GC0005"};
    QTest::newRow("terrain range") << false << QStringList() << QStringList() << QList<int>()
                                   << QList<int>{10, 10} << QStringList{"GC0005"};
    // Each condition must hold. GC0002 and GC0003 are unavailable, GC0004 and GC0006 have other
    // types, and GC0005 has another size and ratings, which leaves GC0001.
    QTest::newRow("all together") << true << QStringList{"Traditional Cache"}
                                  << QStringList{"Small"} << QList<int>{2, 3} << QList<int>{4, 4}
                                  << QStringList{"GC0001"};
}

void SelectionTest::filters()
{
    QFETCH(bool, skipUnavailable);
    QFETCH(QStringList, types);
    QFETCH(QStringList, containers);
    QFETCH(QList<int>, difficulty);
    QFETCH(QList<int>, terrain);
    QFETCH(QStringList, chosen);
    const CacheList list = sampleList();
    Selection selection;
    selection.filter.skipUnavailable = skipUnavailable;
    selection.filter.types = types;
    selection.filter.containers = containers;
    // An empty list stands for no range, so the filter's member stays unset; reading at(0) from it
    // would be out of bounds.
    if (!difficulty.isEmpty())
        selection.filter.difficulty = CacheFilter::Range{difficulty.at(0), difficulty.at(1)};
    if (!terrain.isEmpty())
        selection.filter.terrain = CacheFilter::Range{terrain.at(0), terrain.at(1)};
    // The limit is far above the six caches, so only the filter decides.
    QCOMPARE(chosenCodes(selection, list, 5001), chosen);
    // The eligible count takes no limit, and equals the number chosen only because nothing was cut
    // off above.
    QCOMPARE(selection.eligibleCount(list), chosen.size());
}

void SelectionTest::keepsTheNearest_data()
{
    QTest::addColumn<double>("homeLongitude");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("skipUnavailable");
    QTest::addColumn<QStringList>("chosen");   // in file order
    // GC0006 at 8.05 is nearest and GC0005 at 8.04 next, yet the result lists them in file order:
    // distance decides who is kept, not the sequence.
    QTest::newRow("home at the east end") << 8.06 << 2 << false << QStringList{"GC0005", "GC0006"};
    // GC0003 and GC0004 are both at 8.02, distance 0, and there is room for one.
    QTest::newRow("a tie broken by file order") << 8.02 << 1 << false << QStringList{"GC0003"};
    QTest::newRow("the tie's both caches") << 8.02 << 2 << false << QStringList{"GC0003", "GC0004"};
    // GC0003 is just as near but archived. It must be dropped before the limit is applied, or the
    // result would be empty.
    QTest::newRow("filtered caches never count") << 8.02 << 1 << true << QStringList{"GC0004"};
    QTest::newRow("all fit: file order")
        << 8.06 << 20 << false
        << QStringList{"GC0001", "GC0002", "GC0003", "GC0004", "GC0005", "GC0006"};
}

void SelectionTest::keepsTheNearest()
{
    QFETCH(double, homeLongitude);
    QFETCH(int, limit);
    QFETCH(bool, skipUnavailable);
    QFETCH(QStringList, chosen);
    const CacheList list = sampleList();
    Selection selection;
    selection.order = ChoiceOrder::Nearest;
    // The home point shares the caches' latitude, so the distance depends on the longitude alone.
    selection.home = GeoPoint{47.0, homeLongitude};
    selection.filter.skipUnavailable = skipUnavailable;
    QCOMPARE(chosenCodes(selection, list, limit), chosen);
}

void SelectionTest::keepsTheFirstInFileOrder()
{
    const CacheList list = sampleList();
    Selection selection;
    // No resetOrder has been called: a fresh Selection must already give file order. The
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(chosenCodes(selection, list, 2), (QStringList{"GC0001", "GC0002"}));
    // Nearest without a home point is file order.
    selection.order = ChoiceOrder::Nearest;
    QCOMPARE(chosenCodes(selection, list, 2), (QStringList{"GC0001", "GC0002"}));
    selection.filter.skipUnavailable = true;
    selection.order = ChoiceOrder::FileOrder;
    // GC0002 and GC0003 are filtered out, so the second place goes to GC0004.
    QCOMPARE(chosenCodes(selection, list, 2), (QStringList{"GC0001", "GC0004"}));
}

void SelectionTest::ordersAndTicksInFileOrder_data()
{
    // Steps: "up N", "down N", "move N P" (cache N to place P), "untick N", "tick N"; N counts
    // caches from 1 in file order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("skipUnavailable");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("untouched") << QStringList() << false << 3
                               << QStringList{"GC0001", "GC0002", "GC0003"};
    QTest::newRow("up") << QStringList{"up 3"} << false << 3
                        << QStringList{"GC0001", "GC0003", "GC0002"};
    QTest::newRow("up at the top stays")
        << QStringList{"up 1"} << false << 2 << QStringList{"GC0001", "GC0002"};
    // GC0002 and GC0003 are hidden by the filter, so a single step down must carry GC0001 past
    // them and past GC0004; a swap with its direct neighbour would change nothing visible.
    QTest::newRow("down past filtered caches")
        << QStringList{"down 1"} << true << 3 << QStringList{"GC0004", "GC0001", "GC0005"};
    // Places count from 0, unlike caches: "move 6 0" puts the sixth cache first.
    QTest::newRow("moved to the top")
        << QStringList{"move 6 0"} << false << 3 << QStringList{"GC0006", "GC0001", "GC0002"};
    QTest::newRow("unticked makes room for the next")
        << QStringList{"untick 2"} << false << 3 << QStringList{"GC0001", "GC0003", "GC0004"};
    // Unticking must not lose the place: GC0002 comes back second, not at the end.
    QTest::newRow("ticked again") << QStringList{"untick 2", "tick 2"} << false << 2
                                  << QStringList{"GC0001", "GC0002"};
    // After the move the order is 2, 3, 4, 5, 6, 1; the step up then swaps GC0001 with GC0006.
    QTest::newRow("drag, then up")
        << QStringList{"move 1 5", "up 1"} << false << 6
        << QStringList{"GC0002", "GC0003", "GC0004", "GC0005", "GC0001", "GC0006"};
}

void SelectionTest::ordersAndTicksInFileOrder()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, skipUnavailable);
    QFETCH(int, limit);
    QFETCH(QStringList, chosen);
    const CacheList list = sampleList();
    Selection selection;
    // Set before the steps, because moving up and down depends on which caches the filter lets
    // through.
    selection.filter.skipUnavailable = skipUnavailable;
    // Gives the order one entry per cache before the steps refer to caches by index.
    selection.resetOrder(list.size());
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        // Steps count caches from 1, Selection from 0. The index stays that of the file, however
        // far the cache has moved.
        const qsizetype cache = words.at(1).toInt() - 1;
        // Any word other than up, down and move ends in setTicked, which gets true only for
        // "tick", so a misspelt step would silently untick its cache.
        if (words.first() == QLatin1String("up"))
            selection.moveUp(list, cache);
        else if (words.first() == QLatin1String("down"))
            selection.moveDown(list, cache);
        else if (words.first() == QLatin1String("move"))
            selection.moveTo(cache, words.at(2).toInt());
        else
            selection.setTicked(cache, words.first() == QLatin1String("tick"));
    }
    QCOMPARE(chosenCodes(selection, list, limit), chosen);
}

QTEST_GUILESS_MAIN(SelectionTest)
#include "tst_selection.moc"
