/*
 * Checks what reading a Pocket Query lists about its caches and how the lists of several files are
 * merged. The reading tests wrap small waypoint fragments in a gpx element, run them through
 * readPocketQuery from a memory buffer and inspect the listing beside the records kept for the
 * image. The merging test skips the XML: it builds lists with cacheListOf, adds them to a
 * CacheListMerge in file order with their dates, then compares the duplicate count and the list
 * taken out.
 */
#include "cachelistbuilder.h"
#include "pocketquery/cachelistmerge.h"
#include "pocketquery/pocketqueryreader.h"

#include <QBuffer>
#include <QtTest>

// Every cache read, with what the user chooses by, and several files as one list.
class CacheListTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheListing_data();
    void readsTheListing();
    void readsTheListingInsideGpx11Extensions();
    void listsEveryCacheBeyondTheLimit();
    void plainReadListsNothing();
    void mergesDuplicates_data();
    void mergesDuplicates();
};

namespace {

// Binds the prefix used by the cache elements; without it their names would break the XML
// namespace rules.
const char kNamespace[] = "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\"";

// Reads waypoints with listsEveryCache set, so limit restricts the records while the listing is
// meant to go on past it. root holds the attributes of the gpx element and by default binds the
// groundspeak prefix.
CapturedQuery readListed(const QByteArray &wpts, int limit,
                         const QByteArray &root = QByteArray(kNamespace))
{
    QBuffer file;
    file.setData("<gpx " + root + ">" + wpts + "</gpx>");
    file.open(QIODevice::ReadOnly);
    CacheSelection selection(limit);
    selection.listsEveryCache = true;
    CapturedQuery query;
    XmlParseError error;
    // Malformed input is a mistake in the test data, so the run is aborted instead of returning a
    // half-filled query.
    if (!readPocketQuery(&file, selection, &query, &error))
        qFatal("test input is not well-formed: %s", qPrintable(error.message));
    return query;
}

// Both arguments are pasted in as markup, so they must already be escaped. The position is the
// same for every waypoint, which leaves the code to tell them apart.
QByteArray wpt(const QByteArray &code, const QByteArray &cache)
{
    return "<wpt lat=\"47.5\" lon=\"8.25\"><name>" + code + "</name>" + cache + "</wpt>";
}

}   // namespace

void CacheListTest::readsTheListing_data()
{
    QTest::addColumn<QByteArray>("cache");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("hintCut");
    // The log carries a type element of its own, "Found it", which must not replace the cache's
    // type. The escaped ampersand is decoded and the line break in the hint is kept.
    QTest::newRow("a Pocket Query's cache")
        << QByteArray("<groundspeak:cache available=\"True\" archived=\"False\">"
                      "<groundspeak:name>Old Oak &amp; Co</groundspeak:name>"
                      "<groundspeak:type>Traditional Cache</groundspeak:type>"
                      "<groundspeak:container>Not chosen</groundspeak:container>"
                      "<groundspeak:encoded_hints>Under the\nroot</groundspeak:encoded_hints>"
                      "<groundspeak:logs><groundspeak:log><groundspeak:type>Found it"
                      "</groundspeak:type></groundspeak:log></groundspeak:logs>"
                      "</groundspeak:cache>")
        << "Old Oak & Co"
        << "Traditional Cache"
        << "Not chosen"
        << "Under the\nroot" << true << false << false;
    QTest::newRow("disabled") << QByteArray("<groundspeak:cache available=\"False\" "
                                            "archived=\"False\"/>")
                              << ""
                              << ""
                              << ""
                              << "" << false << false << false;
    // The attribute values are in lower case here and must count the same as "True" and "False".
    QTest::newRow("archived") << QByteArray("<groundspeak:cache available=\"false\" "
                                            "archived=\"true\"/>")
                              << ""
                              << ""
                              << ""
                              << "" << false << true << false;
    // Without a cache element the texts stay empty and the cache counts as available and not
    // archived.
    QTest::newRow("no cache element: available") << QByteArray() << ""
                                                 << ""
                                                 << ""
                                                 << "" << true << false << false;
    // Neither the name nor the available="False" of the second element may reach the listing.
    QTest::newRow("only the first cache element counts")
        << QByteArray("<groundspeak:cache><groundspeak:name>First</groundspeak:name>"
                      "</groundspeak:cache><groundspeak:cache available=\"False\">"
                      "<groundspeak:name>Second</groundspeak:name></groundspeak:cache>")
        << "First"
        << ""
        << ""
        << "" << true << false << false;
    // Each text is longer than its limit and is cut to it; hintCut tells that part of the hint is
    // gone.
    QTest::newRow("long texts cut")
        << QByteArray("<groundspeak:cache><groundspeak:name>" + QByteArray(150, 'n')
                      + "</groundspeak:name><groundspeak:type>" + QByteArray(50, 't')
                      + "</groundspeak:type><groundspeak:encoded_hints>"
                      + QByteArray(kListedHintLength + 1, 'h')
                      + "</groundspeak:encoded_hints></groundspeak:cache>")
        << QString(kListedNameLength, QLatin1Char('n'))
        << QString(kListedTypeLength, QLatin1Char('t')) << ""
        << QString(kListedHintLength, QLatin1Char('h')) << true << false << true;
    // These characters take two and three bytes in UTF-8, so a limit counted in bytes would cut
    // too early or through the middle of a character.
    QTest::newRow("texts beyond ASCII cut by characters")
        << QByteArray("<groundspeak:cache><groundspeak:name>" + QString(100, QChar(0x00E9)).toUtf8()
                      + "</groundspeak:name><groundspeak:encoded_hints>"
                      + QString(kListedHintLength + 5, QChar(0x20AC)).toUtf8()
                      + "</groundspeak:encoded_hints></groundspeak:cache>")
        << QString(kListedNameLength, QChar(0x00E9)) << ""
        << "" << QString(kListedHintLength, QChar(0x20AC)) << true << false << true;
    // The boundary case: a hint of exactly kListedHintLength is complete, so hintCut must stay
    // false. One character more sets it, as in the row of long texts.
    QTest::newRow("a hint of the whole length is not cut")
        << QByteArray("<groundspeak:cache><groundspeak:encoded_hints>"
                      + QByteArray(kListedHintLength, 'h')
                      + "</groundspeak:encoded_hints></groundspeak:cache>")
        << ""
        << ""
        << "" << QString(kListedHintLength, QLatin1Char('h')) << true << false << false;
}

void CacheListTest::readsTheListing()
{
    QFETCH(QByteArray, cache);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, container);
    QFETCH(QString, hint);
    QFETCH(bool, available);
    QFETCH(bool, archived);
    QFETCH(bool, hintCut);
    const CapturedQuery query = readListed(wpt("GC1A2B3", cache), 5001);
    QCOMPARE(query.listed.size(), 1);
    const CacheList &list = query.listed;
    QCOMPARE(list.code(0).toString(), QStringLiteral("GC1A2B3"));
    QCOMPARE(list.name(0).toString(), name);
    QCOMPARE(list.type(0).toString(), type);
    QCOMPARE(list.container(0).toString(), container);
    QCOMPARE(list.hint(0).toString(), hint);
    QCOMPARE(list.isAvailable(0), available);
    QCOMPARE(list.isArchived(0), archived);
    QCOMPARE(list.hintCut(0), hintCut);
    // The record is the one the image gets.
    QCOMPARE(query.records.size(), 1);
    // The length is passed explicitly because the code field holds five bytes and no terminator.
    QCOMPARE(QByteArray(list.record(0).code, 5), QByteArray(query.records.first().code, 5));
    QCOMPARE(list.record(0).latitude, query.records.first().latitude);
}

void CacheListTest::readsTheListingInsideGpx11Extensions()
{
    // Version 1.1 nests the cache element inside extensions and has a default namespace of its
    // own, yet the same fields must be found. The blanks around the code are trimmed as well.
    const CapturedQuery query = readListed(
        wpt(" GC1A2B3 ", "<extensions><groundspeak:cache archived=\"True\">"
                         "<groundspeak:name>Inside</groundspeak:name>"
                         "<groundspeak:type>Multi-cache</groundspeak:type>"
                         "</groundspeak:cache></extensions>"),
        5001,
        "version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\" " + QByteArray(kNamespace));
    QVERIFY(query.isGpx11());
    QCOMPARE(query.listed.size(), 1);
    QCOMPARE(query.listed.code(0).toString(), QStringLiteral("GC1A2B3"));
    QCOMPARE(query.listed.name(0).toString(), QStringLiteral("Inside"));
    QCOMPARE(query.listed.type(0).toString(), QStringLiteral("Multi-cache"));
    QVERIFY(query.listed.isArchived(0));
}

void CacheListTest::listsEveryCacheBeyondTheLimit()
{
    QByteArray wpts;
    for (int i = 0; i < 5; ++i)
        wpts += wpt("GC10" + QByteArray::number(i), QByteArray());
    // With a limit of 2, two records are kept, while wptCount and the listing still cover all 5
    // waypoints in file order.
    const CapturedQuery query = readListed(wpts, 2);
    QCOMPARE(query.records.size(), 2);
    QCOMPARE(query.wptCount, 5);
    QCOMPARE(codesOf(query.listed, {0, 1, 2, 3, 4}),
             (QStringList{"GC100", "GC101", "GC102", "GC103", "GC104"}));
}

void CacheListTest::plainReadListsNothing()
{
    QBuffer file;
    file.setData("<gpx>" + wpt("GC100", QByteArray()) + "</gpx>");
    file.open(QIODevice::ReadOnly);
    CapturedQuery query;
    XmlParseError error;
    // Passes a plain number where readListed passes a CacheSelection; this form keeps the record
    // but must leave the listing empty.
    QVERIFY(readPocketQuery(&file, 5001, &query, &error));
    QCOMPARE(query.records.size(), 1);
    QVERIFY(query.listed.isEmpty());
}

void CacheListTest::mergesDuplicates_data()
{
    // Two files of caches "CODE:NAME"; dates as yyyy-mm-dd or empty for none.
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("secondDate");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("duplicates");
    // GC1 takes the newer data but keeps its place from the first file, so the result is not
    // simply the second file followed by the rest.
    QTest::newRow("a newer file's data wins, in the first place")
        << true << QStringList{"GC1:old", "GC2:two"} << "2011-03-15"
        << QStringList{"GC3:three", "GC1:new"} << "2011-03-16"
        << QStringList{"GC1:new", "GC2:two", "GC3:three"} << 1;
    // The order of adding does not decide when both files are dated: the older file comes second
    // and its data is dropped, though it still counts as a duplicate.
    QTest::newRow("an older file's data does not")
        << true << QStringList{"GC1:new"} << "2011-03-16" << QStringList{"GC1:old"} << "2011-03-15"
        << QStringList{"GC1:new"} << 1;
    // On equal dates the file added later wins, and two undated files count as equal too.
    QTest::newRow("the same date: the later file wins")
        << true << QStringList{"GC1:first"} << "2011-03-15" << QStringList{"GC1:second"}
        << "2011-03-15" << QStringList{"GC1:second"} << 1;
    QTest::newRow("neither dated: the later file wins")
        << true << QStringList{"GC1:first"} << "" << QStringList{"GC1:second"} << ""
        << QStringList{"GC1:second"} << 1;
    // A missing date ranks below even an old one, so the later file loses here, and in the next
    // row the dated one wins.
    QTest::newRow("a dated file is newer than an undated later one")
        << true << QStringList{"GC1:dated"} << "2000-01-01" << QStringList{"GC1:undated"} << ""
        << QStringList{"GC1:dated"} << 1;
    QTest::newRow("no date is older than any")
        << true << QStringList{"GC1:undated"} << "" << QStringList{"GC1:dated"} << "2000-01-01"
        << QStringList{"GC1:dated"} << 1;
    // The three spellings encode to one code. "gc1a2b3:b" replaces the first file's entry, being
    // from a later undated file, and "1A2B3:c" is dropped as a repeat within its own file, which
    // makes 2 duplicates.
    QTest::newRow("by encoded code: case and GC prefix, the first of a file staying")
        << true << QStringList{"GC1A2B3:a"} << "" << QStringList{"gc1a2b3:b", "1A2B3:c"} << ""
        << QStringList{"gc1a2b3:b"} << 2;
    // The blanks and the tab neither hide the match nor show up in the listed code.
    QTest::newRow("blanks around a code")
        << true << QStringList{"GC1A2B3:a"} << "2011-03-15" << QStringList{" GC1A2B3\t:b"}
        << "2011-03-16" << QStringList{"GC1A2B3:b"} << 1;
    // Inside one file the first entry stays, unlike between files of equal date, where the later
    // one wins.
    QTest::newRow("within one file") << true << QStringList{"GC1:a", "GC1:b"} << "2011-03-15"
                                     << QStringList() << "" << QStringList{"GC1:a"} << 1;
    // Two empty codes are equal as text but say nothing about the caches being the same, so both
    // entries stay.
    QTest::newRow("no code is never a duplicate")
        << true << QStringList{":a"} << "" << QStringList{":b"} << "" << QStringList{":a", ":b"}
        << 0;
    // With merging off, repeats are kept both within a file and across files, and the count stays
    // 0.
    QTest::newRow("not merging keeps every cache")
        << false << QStringList{"GC1:a", "GC1:b"} << "" << QStringList{"GC1:c"} << ""
        << QStringList{"GC1:a", "GC1:b", "GC1:c"} << 0;
}

void CacheListTest::mergesDuplicates()
{
    QFETCH(bool, merge);
    QFETCH(QStringList, first);
    QFETCH(QString, firstDate);
    QFETCH(QStringList, second);
    QFETCH(QString, secondDate);
    QFETCH(QStringList, listed);
    QFETCH(int, duplicates);
    const auto fileOf = [](const QStringList &caches) {
        QList<ListedCache> list;
        for (const QString &cache : caches) {
            ListedCache listedCache;
            // Splits at the first colon: "GC1:old" gives code "GC1" and name "old", while ":a"
            // gives an empty code.
            listedCache.code = cache.section(QLatin1Char(':'), 0, 0);
            listedCache.name = cache.section(QLatin1Char(':'), 1);
            list.append(listedCache);
        }
        return cacheListOf(list);
    };
    const auto dateOf = [](const QString &text) {
        QueryDate date;
        // Empty text does not parse as a date, which turns it into an undated file.
        return parseQueryDate(text.toUtf8(), &date) ? std::optional<QueryDate>(date) : std::nullopt;
    };
    CacheListMerge merging(merge);
    // The order of the two calls is part of the test, because it decides which file counts as the
    // later one when dates are equal or missing.
    merging.add(fileOf(first), dateOf(firstDate));
    merging.add(fileOf(second), dateOf(secondDate));
    QCOMPARE(merging.duplicates(), duplicates);
    const CacheList list = merging.take();
    QStringList got;
    // Joined again as "CODE:NAME", so a single comparison checks the order, the codes and whose
    // data won.
    for (qsizetype i = 0; i < list.size(); ++i)
        got.append(list.code(i).toString() + QLatin1Char(':') + list.name(i).toString());
    QCOMPARE(got, listed);
}

QTEST_GUILESS_MAIN(CacheListTest)
#include "tst_cachelist.moc"
