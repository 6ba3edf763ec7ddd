// The window's table of caches: its columns, its sorting by the values themselves, the search on
// code and name, and the ticks of file-order mode.

#include "app/cachesortfilter.h"
#include "app/cachetablemodel.h"

#include "tests/pocketquery/cachelistbuilder.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Around a home point at 47° N 8° E: one cache 900 m north, one 2 km east, one 15 km south.
const GeoPoint kHome{47.0, 8.0};

// Fills in the code and the position; the other fields keep the values a ListedCache starts with.
ListedCache cacheAt(const QString &code, double latitude, double longitude)
{
    ListedCache cache;
    cache.code = code;
    cache.latitude = latitude;
    cache.longitude = longitude;
    return cache;
}

// The caches stand in the file order north, east, south, which are the cache indexes 0, 1 and 2
// used throughout the tests. Their values differ in each sorted column, so that a sort has one
// right answer.
std::shared_ptr<const CacheList> threeCaches()
{
    // Due north of home: 0.0081 degrees of latitude at about 111.2 km each is 901 m. No type or
    // container is set here; the texts "Traditional Cache" and "Small" expected in columns_data()
    // are the defaults.
    ListedCache north = cacheAt(QStringLiteral("GC100"), 47.0081, 8.0);
    north.name = QStringLiteral("Zeta bridge");
    north.difficulty = QStringLiteral("1.5");
    north.terrain = QStringLiteral("2");
    // On the home point's parallel: 0.0263 degrees of longitude, shortened by the cosine of 47
    // degrees (0.682), is about 1.99 km, shown as 2.0 km. The name starts in lower case so that
    // sorting by name shows whether case counts.
    ListedCache east = cacheAt(QStringLiteral("GC20"), 47.0, 8.0263);
    east.name = QStringLiteral("alpha mill");
    east.type = QStringLiteral("Multi-cache");
    east.container = QStringLiteral("Regular");
    east.difficulty = QStringLiteral("5");
    east.terrain = QStringLiteral("1");
    east.available = false;
    // Due south of home: 0.135 degrees of latitude is about 15.0 km. Only archived is set and
    // available is left alone, yet the state must read "archived".
    ListedCache south = cacheAt(QStringLiteral("GC3"), 46.865, 8.0);
    south.name = QStringLiteral("Beta well");
    south.type = QStringLiteral("Unknown Cache");
    south.container = QStringLiteral("Micro");
    south.difficulty = QStringLiteral("2");
    south.terrain = QStringLiteral("4.5");
    south.archived = true;
    return std::make_shared<const CacheList>(cacheListOf({north, east, south}));
}

// Reads the codes row by row through the general model interface, so the same check serves the
// table model and the sorting and filtering proxy over it.
QStringList codesShown(const QAbstractItemModel &model)
{
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes.append(model.index(row, CacheTableModel::CodeColumn).data().toString());
    return codes;
}

}   // namespace

// Qt Test runs a slot once for each row that its _data slot adds. Each run builds its own model,
// so no order of rows or tick carries over from one test to the next.
class TestCacheTable : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void noHomeLeavesDistanceEmpty();
    void headers();
    void sorting_data();
    void sorting();
    void search_data();
    void search();
    void rowOrderFollowsTheUser();
    void ticksAreReportedOnlyWhenTickable();
};

void TestCacheTable::columns_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("texts");   // from Code to Bearing

    // Ratings are expected with one decimal: the terrain given as "2" is shown as "2.0".
    QTest::newRow("available, north")
        << 0 << QStringList{"GC100",     "Zeta bridge", "Traditional Cache",
                            "Small",     "1.5",         "2.0",
                            "available", "901 m",       "N"};
    QTest::newRow("disabled, east")
        << 1 << QStringList{"GC20", "alpha mill", "Multi-cache", "Regular", "5.0",
                            "1.0",  "disabled",   "2.0 km",      "E"};
    QTest::newRow("archived, south")
        << 2 << QStringList{"GC3", "Beta well", "Unknown Cache", "Micro", "2.0",
                            "4.5", "archived",  "15.0 km",       "S"};
}

void TestCacheTable::columns()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    CacheTableModel model;
    model.setCaches(threeCaches());
    model.setHome(kHome);
    // Caches 0 and 2 are loaded, which leaves row 1 as the one unticked row in the check below.
    model.setLoaded({0, 2});
    QCOMPARE(model.columnCount(), int(CacheTableModel::ColumnCount));
    QCOMPARE(model.rowCount(), 3);
    QStringList shown;
    // The loop starts at Code because the Load column, which headers() expects in front of it, is
    // checked by its check state further down.
    for (int column = CacheTableModel::CodeColumn; column < CacheTableModel::ColumnCount; ++column)
        shown.append(model.index(row, column).data().toString());
    QCOMPARE(shown, texts);
    const QModelIndex load = model.index(row, CacheTableModel::LoadColumn);
    QCOMPARE(load.data(Qt::CheckStateRole).value<Qt::CheckState>(),
             row == 1 ? Qt::Unchecked : Qt::Checked);
    // No row order has been set, so each row still stands for the cache of the same index.
    QCOMPARE(load.data(CacheTableModel::kCacheIndexRole).value<qsizetype>(), qsizetype(row));
}

void TestCacheTable::noHomeLeavesDistanceEmpty()
{
    CacheTableModel model;
    model.setHome(kHome);
    // Setting a home point and taking it back tests that it is cleared; without the first call
    // only a model that never had one would be tested.
    model.setHome(std::nullopt);
    model.setCaches(threeCaches());
    QCOMPARE(model.index(0, CacheTableModel::DistanceColumn).data().toString(), QString());
    QCOMPARE(model.index(0, CacheTableModel::BearingColumn).data().toString(), QString());
    // The home point set before the list measures the list that comes after it.
    model.setHome(kHome);
    model.setCaches(threeCaches());
    QCOMPARE(model.index(1, CacheTableModel::DistanceColumn).data().toString(), "2.0 km");
}

void TestCacheTable::headers()
{
    CacheTableModel model;
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers.append(model.headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers, (QStringList{"Load", "Code", "Name", "Type", "Container", "D", "T", "State",
                                   "Distance", "Bearing"}));
}

void TestCacheTable::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("codes");

    // Adds an ascending row and, from the same list reversed, a descending one. Reversing is right
    // only while no two caches tie in the column, so a column with equal values needs a row of its
    // own, as Load has below.
    const auto add = [](const char *name, int column, const QStringList &ascending) {
        QTest::addRow("%s ascending", name) << column << Qt::AscendingOrder << ascending;
        QStringList descending(ascending.crbegin(), ascending.crend());
        QTest::addRow("%s descending", name) << column << Qt::DescendingOrder << descending;
    };
    // Codes compare as text, character by character, so GC100 comes before GC20 and GC3. This is
    // also the file order, so the descending row is the one that shows that a sort took place.
    add("code", CacheTableModel::CodeColumn, {"GC100", "GC20", "GC3"});
    // Without regard to case.
    add("name", CacheTableModel::NameColumn, {"GC20", "GC3", "GC100"});
    add("type", CacheTableModel::TypeColumn, {"GC20", "GC100", "GC3"});
    // By text and not by size: Micro, Regular, Small.
    add("container", CacheTableModel::ContainerColumn, {"GC3", "GC20", "GC100"});
    add("difficulty", CacheTableModel::DifficultyColumn, {"GC100", "GC3", "GC20"});
    add("terrain", CacheTableModel::TerrainColumn, {"GC20", "GC100", "GC3"});
    // Available, disabled, archived: a rank of its own, since as texts "archived" would come
    // first.
    add("state", CacheTableModel::StateColumn, {"GC100", "GC20", "GC3"});
    // As numbers: as texts "15.0 km" would come before "2.0 km" and "901 m".
    add("distance", CacheTableModel::DistanceColumn, {"GC100", "GC20", "GC3"});
    // By angle from north: 0, 90 and 180 degrees. As texts E would come before N.
    add("bearing", CacheTableModel::BearingColumn, {"GC100", "GC20", "GC3"});
    // Loaded first; among them file order.
    QTest::addRow("load ascending") << int(CacheTableModel::LoadColumn) << Qt::AscendingOrder
                                    << QStringList{"GC20", "GC3", "GC100"};
}

void TestCacheTable::sorting()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, codes);
    CacheTableModel model;
    CacheSortFilter sorted(&model);
    // The list is set after the proxy is attached, so the proxy has to follow the model's change.
    model.setCaches(threeCaches());
    model.setHome(kHome);
    // GC20 and GC3 are loaded, which gives the expected Load order GC20, GC3, GC100.
    model.setLoaded({1, 2});
    // Until sort() is called the proxy must show the file order.
    QCOMPARE(codesShown(sorted), (QStringList{"GC100", "GC20", "GC3"}));
    sorted.sort(column, order);
    QCOMPARE(codesShown(sorted), codes);
}

void TestCacheTable::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("nothing") << QString() << QStringList{"GC100", "GC20", "GC3"};
    // Blanks alone count as no search.
    QTest::newRow("blanks") << QStringLiteral("  ") << QStringList{"GC100", "GC20", "GC3"};
    QTest::newRow("code, lower case") << QStringLiteral("gc1") << QStringList{"GC100"};
    QTest::newRow("name, upper case") << QStringLiteral("BETA") << QStringList{"GC3"};
    // The blanks must be trimmed before matching: nothing follows "mill" in "alpha mill", so the
    // text as typed would not be found.
    QTest::newRow("name, with blanks around") << QStringLiteral(" mill ") << QStringList{"GC20"};
    // Matches inside a word: "ta" ends both "Zeta" and "Beta".
    QTest::newRow("names of two") << QStringLiteral("ta ") << QStringList{"GC100", "GC3"};
    // This is the type of GC100, so a match would mean that the search looks beyond code and name.
    QTest::newRow("neither") << QStringLiteral("Traditional") << QStringList();
}

void TestCacheTable::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    CacheTableModel model;
    CacheSortFilter sorted(&model);
    model.setCaches(threeCaches());
    // An earlier search hides two caches first, so the next text has to bring rows back and not
    // just narrow what is left.
    sorted.setSearchText(QStringLiteral("GC2"));
    QCOMPARE(codesShown(sorted), QStringList{"GC20"});
    sorted.setSearchText(text);
    QCOMPARE(codesShown(sorted), codes);
}

void TestCacheTable::rowOrderFollowsTheUser()
{
    CacheTableModel model;
    model.setCaches(threeCaches());
    const QPersistentModelIndex held = model.index(0, CacheTableModel::CodeColumn);
    // The list gives the cache for each row: row 0 shows cache 2, row 1 cache 0 and row 2 cache 1.
    model.setRowOrder({2, 0, 1});
    QCOMPARE(codesShown(model), (QStringList{"GC3", "GC100", "GC20"}));
    // cacheAt() goes from row to cache and rowOf() from cache to row; with this order the two
    // directions give different numbers, so a mix-up would show.
    QCOMPARE(model.cacheAt(0), qsizetype(2));
    QCOMPARE(model.rowOf(1), 2);
    // A view's current row follows its cache.
    QCOMPARE(held.row(), 1);
    QCOMPARE(held.data().toString(), QStringLiteral("GC100"));
    // An order of another length is not taken.
    model.setRowOrder({0, 1});
    QCOMPARE(codesShown(model), (QStringList{"GC3", "GC100", "GC20"}));
}

void TestCacheTable::ticksAreReportedOnlyWhenTickable()
{
    CacheTableModel model;
    model.setCaches(threeCaches());
    // Moves every cache off the row of its own index, so that a row number reported in place of a
    // cache index is noticed.
    model.setRowOrder({1, 2, 0});
    // The spy is in place before the refused tick, so the count of 2 further down also proves that
    // the refusal sent no signal.
    QSignalSpy ticks(&model, &CacheTableModel::tickRequested);
    const QModelIndex firstRow = model.index(0, CacheTableModel::LoadColumn);
    QVERIFY(!(model.flags(firstRow) & Qt::ItemIsUserCheckable));
    QVERIFY(!model.setData(firstRow, Qt::Checked, Qt::CheckStateRole));
    model.setTickable(true);
    QVERIFY(model.flags(firstRow) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, CacheTableModel::CodeColumn)) & Qt::ItemIsUserCheckable));
    // True means that the request was passed on through tickRequested, not that the tick has
    // changed.
    QVERIFY(model.setData(firstRow, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.setData(model.index(2, CacheTableModel::LoadColumn), Qt::Unchecked,
                          Qt::CheckStateRole));
    QCOMPARE(ticks.size(), 2);
    // The row's cache, not the row.
    QCOMPARE(ticks.at(0).at(0).value<qsizetype>(), qsizetype(1));
    QCOMPARE(ticks.at(0).at(1).toBool(), true);
    // Row 2 shows cache 0 in this order.
    QCOMPARE(ticks.at(1).at(0).value<qsizetype>(), qsizetype(0));
    QCOMPARE(ticks.at(1).at(1).toBool(), false);
    // The model keeps no tick of its own: the chooser says what is loaded.
    QCOMPARE(firstRow.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

QTEST_MAIN(TestCacheTable)
#include "tst_cachetable.moc"
