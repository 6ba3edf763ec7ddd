/*
 * Checks importForDownload, which turns Pocket Query files or archives of them into one image, by
 * writing small inputs to a temporary folder and examining the counts, title, date and image that
 * come back. Each test takes its rows from the slot of the same name ending in _data. In the merge
 * tests a query's caches lie at a latitude made from its place in the list, so a decoded record
 * tells which query supplied it and compares as a text such as GCA01/1. Most inputs go to one
 * scratch folder shared by the tests, where a later row may overwrite a file of the same name.
 */
#include "loader/downloadimport.h"
#include "pocketquery/cachedatabase.h"
#include "tests/pocketquery/imagereader.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/pocketquery/stepwiseimage.h"
#include "tests/pocketquery/zipwriter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// addColumn and QFETCH store their values by meta type, so the enum has to be declared to Qt, and
// at global scope.
Q_DECLARE_METATYPE(ImportStatus)

namespace {
// One small Pocket Query of a merge: its name, its time stamp (none when empty) and the names
// of its caches. Its caches lie at the latitude of its place in the merge (see latitudeOf), so
// that an image tells which query supplied each record.
struct SmallQuery
{
    QByteArray name;
    QByteArray time;
    QList<QByteArray> caches;

    // The texts are pasted in without escaping, so names must hold no markup. An empty time leaves
    // the element out altogether, which is how a query without a date is made. With place 1 each
    // cache gets the latitude 11.
    QByteArray toXml(int place) const
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\"><name>"
                         + name + "</name>";
        if (!time.isEmpty())
            xml += "<time>" + time + "</time>";
        for (const QByteArray &cache : caches)
            xml += "<wpt lat=\"" + QByteArray::number(latitudeOf(place))
                   + "\" lon=\"-122.25\"><name>" + cache + "</name></wpt>";
        return xml + "</gpx>\n";
    }

    // Places lie a whole degree apart, so rounding gives the place back even if the image stores
    // the latitude slightly off.
    static int latitudeOf(int place) { return 10 + place; }
};
using SmallQueries = QList<SmallQuery>;

// Names GC<prefix>01 to GC<prefix><count>, as a Pocket Query lists them.
QList<QByteArray> codes(const QByteArray &prefix, int count, int first = 1)
{
    // count is the number of names, not the last one: codes("A", 12, 4) runs from GCA04 to GCA15.
    QList<QByteArray> names;
    for (int i = first; i < first + count; ++i)
        names.append("GC" + prefix + QByteArray::number(i).rightJustified(2, '0'));
    return names;
}

// A loaded cache as a merge row expects it: "GCA01/1" for the code of GCA01 with the record of
// the query at place 1.
QByteArray fromQuery(const QByteArray &name, int place)
{
    return name + '/' + QByteArray::number(place);
}

// Keeps the order of the names, so that a row can join several such lists with + to spell out the
// order of the image.
QList<QByteArray> fromQuery(const QList<QByteArray> &names, int place)
{
    QList<QByteArray> loaded;
    for (const QByteArray &name : names)
        loaded.append(fromQuery(name, place));
    return loaded;
}

// A record of an image as fromQuery names it: the name in capitals its code bytes come from, and
// the place of the query whose latitude it has.
QByteArray loadedAs(const DecodedRecord &record)
{
    QByteArray code = record.code;
    // The code is filled up with zero bytes at its end. A record without a code is nothing but
    // these and becomes empty here.
    while (code.endsWith('\0'))
        code.chop(1);
    // The record's code comes without the leading GC, so it is put back. An empty code stays empty
    // and gives a text such as "/0", which the row for names without a code expects.
    const QByteArray name = code.isEmpty() ? QByteArray() : "GC" + code;
    // A latitude of 11 less latitudeOf(0), which is 10, leaves place 1.
    return fromQuery(name, qRound(record.latitude) - SmallQuery::latitudeOf(0));
}

constexpr int kTitleOffset = 18;   // the header block's title field
constexpr int kDateOffset = 14;    // the header block's packed date
}   // namespace

// Has to follow the complete struct and stand outside the namespace. The column of SmallQueries
// needs no declaration of its own, since Qt handles a QList of a declared type.
Q_DECLARE_METATYPE(SmallQuery)

class TestImportForDownload : public QObject
{
    Q_OBJECT

private slots:
    // Runs before all tests. If the folder could not be made, Qt Test runs none of them, so the
    // later slots may rely on scratch.
    void initTestCase() { QVERIFY(scratch.isValid()); }

    void builds_data()
    {
        QTest::addColumn<int>("caches");
        QTest::addColumn<bool>("fifoOrder");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<int>("loaded");

        // The rows show two limits: 20 caches in file order and 5001 otherwise. So 25 caches lose
        // five and 5002 lose one, and overLimit is true just where fewer are loaded than were
        // written.
        QTest::newRow("three caches") << 3 << false << false << 3;
        QTest::newRow("file order keeps 20") << 25 << true << true << 20;
        QTest::newRow("one over the limit") << 5002 << false << true << 5001;
    }

    void builds()
    {
        QFETCH(int, caches);
        QFETCH(bool, fifoOrder);
        QFETCH(bool, overLimit);
        QFETCH(int, loaded);

        // The cache count is part of the file name and of the query's name, so each row has its
        // own file and a title that tells it from the others.
        const QString path = scratch.filePath(QStringLiteral("query-%1.gpx").arg(caches));
        PocketQueryOptions options;
        options.caches = caches;
        options.name = QStringLiteral("Query of %1").arg(caches);
        QVERIFY(writePocketQuery(path, options));

        // One file is a merge of one: the image the single file has always given.
        const DownloadImport imported = importForDownload({path}, fifoOrder);
        QCOMPARE(imported.outcome.status, ImportStatus::Ready);
        QVERIFY(imported.imageBuilt());
        QCOMPARE(imported.overLimit(), overLimit);
        QCOMPARE(imported.counts.files, 1);
        QCOMPARE(imported.counts.cachesRead, qint64(caches));
        QCOMPARE(imported.counts.duplicates, qint64(0));
        QCOMPARE(imported.counts.loaded, qint64(loaded));
        QCOMPARE(imported.title, options.name);
        QVERIFY(imported.date.has_value());
        // The options set no date, so this is the one writePocketQuery uses unasked.
        QCOMPARE(queryDateText(*imported.date), QStringLiteral("2011-03-15"));
        // Compares the whole image, byte for byte, with the one stepwiseImage gives for the same
        // file and order.
        QCOMPARE(imported.image, stepwiseImage(path, fifoOrder));
    }

    void refuses_data()
    {
        // An empty content means that no file is written. With a file name the path then leads
        // nowhere, which is the missing file; without one the path itself is empty, which is the
        // case of no file chosen.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ImportStatus>("status");

        QTest::newRow("no file chosen") << QString() << QByteArray() << ImportStatus::NoFileChosen;
        QTest::newRow("missing file")
            << QStringLiteral("absent.gpx") << QByteArray() << ImportStatus::CannotRead;
        QTest::newRow("cut off") << QStringLiteral("cut.gpx")
                                 << QByteArray("<gpx version=\"1.0\">\n<wpt lat=")
                                 << ImportStatus::ParseError;
        QTest::newRow("other XML")
            << QStringLiteral("loc.xml") << QByteArray("<loc><waypoint/></loc>")
            << ImportStatus::NotPocketQuery;
        QTest::newRow("GPX 1.1") << QStringLiteral("v11.gpx")
                                 << QByteArray("<gpx version=\"1.1\"><wpt/></gpx>")
                                 << ImportStatus::NotGpx10;
        QTest::newRow("no caches")
            << QStringLiteral("none.gpx") << QByteArray("<gpx version=\"1.0\"><name>n</name></gpx>")
            << ImportStatus::ImageFailed;
    }

    void refuses()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(ImportStatus, status);

        const QString path = fileName.isEmpty() ? QString() : scratch.filePath(fileName);
        if (!content.isEmpty()) {
            // The file closes at the end of this block, which writes out its buffer before the
            // import reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        // For the row without a file name this is a list holding one empty path, not an empty
        // list.
        const DownloadImport imported = importForDownload({path}, false);
        QCOMPARE(imported.outcome.status, status);
        QVERIFY(!imported.outcome.message.isEmpty());
        // This status has a fixed text to compare with; for the others it is enough that there is
        // a message.
        if (status == ImportStatus::ImageFailed)
            QCOMPARE(imported.outcome.message, imageFailedText());
        QVERIFY(!imported.imageBuilt());
        QVERIFY(imported.image.isEmpty());
    }

    // One file keeps what it holds twice, as it always has. Among several, a cache is its code:
    // it keeps the place where it first appears and the record of the newest query holding it.
    void merges_data()
    {
        // In each row the caches read equal loaded plus duplicates plus droppedByLimit. The row
        // for duplicates that take no room reads 15 + 11 = 26 and expects 20 + 3 + 3. Keep the sum
        // right when adding a row.
        QTest::addColumn<SmallQueries>("queries");
        QTest::addColumn<bool>("fifoOrder");
        QTest::addColumn<QList<QByteArray>>("loaded");   // in the image's order, see fromQuery
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("droppedByLimit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");   // empty: the image takes today's

        // The three share codes on purpose: GCA02 is in North and South, GCA01 in North and West,
        // and West has no date. Giving them in another order is then enough to test which record
        // wins.
        const SmallQuery a{"North", "2011-03-15T10:05:22Z", codes("A", 3)};
        const SmallQuery b{"South", "2012-01-02T08:00:00Z", {"GCA02", "GCB01"}};
        const SmallQuery c{"West", QByteArray(), {"GCC01", "GCA01", "GCC02"}};
        QTest::newRow("one file keeps its duplicates")
            << SmallQueries{{"Twice", "2011-03-15", {"GCA01", "GCA01"}}} << false
            << QList<QByteArray>{"GCA01/0", "GCA01/0"} << 0 << 0 << "Twice"
            << "2011-03-15";
        // GCA02 keeps the second place it has in North but takes its record from South, which is
        // newer. The title is the first file's name and the number of files after it; the date is
        // that of the newest file.
        QTest::newRow("duplicate across two files, the newer supplies it")
            << SmallQueries{a, b} << false
            << QList<QByteArray>{"GCA01/0", "GCA02/1", "GCA03/0", "GCB01/1"} << 1 << 0 << "North +1"
            << "2012-01-02";
        // The same two files the other way round. South's caches now lead and GCA02 stays with
        // South, as North is older. The title follows the order given, while the date does not.
        QTest::newRow("an older file given later supplies nothing")
            << SmallQueries{b, a} << false
            << QList<QByteArray>{"GCA02/0", "GCB01/0", "GCA01/1", "GCA03/1"} << 1 << 0 << "South +1"
            << "2012-01-02";
        // Once there is a second file, a repeat inside one file counts as a duplicate too: five
        // read, GCA01 and GCA02 each once too often, three loaded.
        QTest::newRow("duplicate within one of them")
            << SmallQueries{{"Twice", "2011-03-15", {"GCA01", "GCA01", "GCA02"}}, b} << false
            << QList<QByteArray>{"GCA01/0", "GCA02/1", "GCB01/1"} << 2 << 0 << "Twice +1"
            << "2012-01-02";
        // GCA01 is in North and again in West. West is given later but has no date, so North's
        // record stays.
        QTest::newRow("a file without a date is older than any with one")
            << SmallQueries{a, c, b} << false
            << QList<QByteArray>{"GCA01/0", "GCA02/2", "GCA03/0", "GCC01/1", "GCC02/1", "GCB01/2"}
            << 2 << 0 << "North +2"
            << "2012-01-02";
        // Here West has GCA01 first and the dated North takes the record over, yet the cache keeps
        // its place as the second of West's list.
        QTest::newRow("a dated file after one without a date")
            << SmallQueries{c, a} << false
            << QList<QByteArray>{"GCC01/0", "GCA01/1", "GCC02/0", "GCA02/1", "GCA03/1"} << 1 << 0
            << "West +1"
            << "2011-03-15";
        // With no dates to compare, the later file supplies GCA01. The merge then has no date of
        // its own either.
        QTest::newRow("no file with a date: the one given later")
            << SmallQueries{c, {"Undated", QByteArray(), {"GCD01", "GCA01"}}} << false
            << QList<QByteArray>{"GCC01/0", "GCA01/1", "GCC02/0", "GCD01/1"} << 1 << 0 << "West +1"
            << QString();
        // Dates are compared by the day: the time 20:00 does not beat 08:00 of the same day, so
        // the tie goes to the file given later.
        QTest::newRow("same day: the one given later")
            << SmallQueries{{"Evening", "2011-03-15T20:00:00Z", codes("A", 2)},
                            {"Morning", "2011-03-15T08:00:00Z", {"GCA02"}}}
            << false << QList<QByteArray>{"GCA01/0", "GCA02/1"} << 1 << 0 << "Evening +1"
            << "2011-03-15";
        // The second file is newer and supplies both records, and still their codes come out in
        // capitals.
        QTest::newRow("codes in another case are one cache")
            << SmallQueries{{"Upper", "2011-03-15", {"GCA01", "GCA02"}},
                            {"Lower", "2012-01-01", {"gca01", "Gca02"}}}
            << false << QList<QByteArray>{"GCA01/1", "GCA02/1"} << 2 << 0 << "Upper +1"
            << "2012-01-01";
        // The newer first file keeps GCA01 and GCA02, which shows that the padded names were
        // matched to them. GCA03 comes from the second file alone and is stored without its
        // blanks.
        QTest::newRow("blanks around the name are no part of the code")
            << SmallQueries{{"Plain", "2012-01-01", {"GCA01", "GCA02"}},
                            {"Spaced", "2011-03-15", {" GCA01 ", "\n\tGCA02\n", "  GCA03"}}}
            << false << QList<QByteArray>{"GCA01/0", "GCA02/0", "GCA03/1"} << 2 << 0 << "Plain +1"
            << "2012-01-01";
        // The two empty names stay two records, each in its own place. GCA01 is the one duplicate,
        // and the later file supplies it because the days are equal.
        QTest::newRow("name without a code is never a duplicate")
            << SmallQueries{{"Blank", "2011-03-15", {"", "GCA01"}},
                            {"Blank too", "2011-03-15", {"", "GCA01"}}}
            << false << QList<QByteArray>{"/0", "GCA01/1", "/1"} << 1 << 0 << "Blank +1"
            << "2011-03-15";
        // Twenty in file order: the limit counts the merged list, across the file boundary.
        QTest::newRow("file order, limit inside the second file")
            << SmallQueries{{"First", "2011-03-15", codes("A", 15)},
                            {"Second", "2011-03-16", codes("B", 10)}}
            << true << fromQuery(codes("A", 15), 0) + fromQuery(codes("B", 5), 1) << 0 << 5
            << "First +1"
            << "2011-03-16";
        // Of 26 caches read, three repeat earlier ones, so the merged list has 23. The last three,
        // GCB06 to GCB08, go over the limit of 20.
        QTest::newRow("file order, duplicates take no room")
            << SmallQueries{{"First", "2011-03-15", codes("A", 15)},
                            {"Second", "2011-03-15", codes("A", 3) + codes("B", 8)}}
            << true
            << fromQuery(codes("A", 3), 1) + fromQuery(codes("A", 12, 4), 0)
                   + fromQuery(codes("B", 5), 1)
            << 3 << 3 << "First +1"
            << "2011-03-15";
        // The second file finds the list full but brings nothing new. It still supplies all twenty
        // records, being the later file of the same day, and since nothing is dropped overLimit
        // stays false.
        QTest::newRow("file order, full list and only duplicates after it")
            << SmallQueries{{"First", "2011-03-15", codes("A", 20)},
                            {"Again", "2011-03-15", codes("A", 20)}}
            << true << fromQuery(codes("A", 20), 1) << 20 << 0 << "First +1"
            << "2011-03-15";
        // GCB01 no longer fits and is dropped, but GCA05 behind it must still be taken in. Reading
        // therefore cannot stop at the first cache that finds the list full.
        QTest::newRow("file order, a newer cache behind the full list still supplies it")
            << SmallQueries{{"First", "2011-03-15", codes("A", 20)},
                            {"Newer", "2012-01-01", {"GCB01", "GCA05"}}}
            << true
            << fromQuery(codes("A", 4), 0) + QList<QByteArray>{"GCA05/1"}
                   + fromQuery(codes("A", 15, 6), 0)
            << 1 << 1 << "First +1"
            << "2012-01-01";
        // The first file fills the list exactly, so both new caches of the second are dropped.
        // That file still counts in the title.
        QTest::newRow("limit reached at a file's end")
            << SmallQueries{{"First", "2011-03-15", codes("A", 20)},
                            {"More", "2011-03-15", codes("B", 2)}}
            << true << fromQuery(codes("A", 20), 0) << 0 << 2 << "First +1"
            << "2011-03-15";
        // The title returned keeps all 35 characters, 32 letters and " +1". The cut applies to the
        // image's field, which merges compares separately.
        const QByteArray longName(32, 'L');
        QTest::newRow("title cut to its field")
            << SmallQueries{{longName, "2011-03-15", {"GCA01"}}, {"Other", "2011-03-15", {"GCB01"}}}
            << false << QList<QByteArray>{"GCA01/0", "GCB01/1"} << 0 << 0
            << QString(longName + " +1") << "2011-03-15";
    }

    void merges()
    {
        QFETCH(SmallQueries, queries);
        QFETCH(bool, fifoOrder);
        QFETCH(QList<QByteArray>, loaded);
        QFETCH(int, duplicates);
        QFETCH(int, droppedByLimit);
        QFETCH(QString, title);
        QFETCH(QString, date);

        QStringList paths;
        qint64 cachesRead = 0;
        for (const SmallQuery &query : queries) {
            // The size before the append is the place of this query. It numbers the file and sets
            // the latitude, so the two agree with the order in which the paths are given.
            paths.append(writeScratch(QStringLiteral("merge-%1.gpx").arg(paths.size()),
                                      query.toXml(int(paths.size()))));
            cachesRead += query.caches.size();
        }
        const DownloadImport imported = importForDownload(paths, fifoOrder);
        QCOMPARE(imported.outcome.status, ImportStatus::Ready);
        QVERIFY(imported.failedFile.isEmpty());
        QCOMPARE(imported.counts.files, queries.size());
        QCOMPARE(imported.counts.cachesRead, cachesRead);
        QCOMPARE(imported.counts.duplicates, qint64(duplicates));
        QCOMPARE(imported.counts.loaded, qint64(loaded.size()));
        QCOMPARE(imported.counts.droppedByLimit(), qint64(droppedByLimit));
        QCOMPARE(imported.overLimit(), droppedByLimit > 0);

        QList<QByteArray> stored;
        // Reads the records back in the order of the image, so the comparison below covers the
        // order, the codes and the supplying query at once.
        for (const DecodedRecord &record : readImageRecords(imported.image))
            stored.append(loadedAs(record));
        QCOMPARE(stored, loaded);

        QCOMPARE(imported.title, title);
        // The last argument lets leftJustified cut as well as pad, so the expected field has
        // exactly kTitleFieldSize bytes for a long title and for a short one.
        QCOMPARE(imported.image.mid(kTitleOffset, kTitleFieldSize),
                 title.toLatin1().leftJustified(kTitleFieldSize, '\0', true));
        QCOMPARE(imported.date.has_value(), !date.isEmpty());
        const QDate imageDate =
            date.isEmpty() ? QDate::currentDate() : QDate::fromString(date, Qt::ISODate);
        if (imported.date)
            QCOMPARE(queryDateText(*imported.date), date);
        QCOMPARE(readU16(imported.image, kDateOffset),
                 int(packImageDate(imageDate.day(), imageDate.month(), imageDate.year())));
    }

    // A file named twice, by any path, is read once: the load is that of the file alone. A copy
    // is another file.
    void sameFileTwice_data()
    {
        QTest::addColumn<QString>("again");   // how the file is named the second time
        QTest::addColumn<bool>("sameFile");

        QTest::newRow("the same path") << "same" << true;
        QTest::newRow("another path to it") << "dotted" << true;
        QTest::newRow("a hard link") << "hard link" << true;
        QTest::newRow("a symbolic link") << "symbolic link" << true;
        QTest::newRow("a copy") << "copy" << false;
    }

    void sameFileTwice()
    {
        QFETCH(QString, again);
        QFETCH(bool, sameFile);

        // A cache listed twice: a single file keeps both.
        const SmallQuery query{"Twice", "2011-03-15", {"GCA01", "GCA01", "GCA02"}};
        // Each row gets a folder of its own, because neither the links nor the copy replace an
        // other.gpx that already exists.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("twice.gpx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(query.toXml(0)) > 0);
        // Closed here so that the content is on disk before the file is linked, copied or read.
        file.close();
        QString second = path;
        const QString other = folder.filePath(QStringLiteral("other.gpx"));
        if (again == QLatin1String("dotted"))
            second = folder.path() + QStringLiteral("/./twice.gpx");
        else if (again == QLatin1String("hard link"))
            QCOMPARE(
                link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        else if (again == QLatin1String("symbolic link"))
            QVERIFY(QFile::link(path, other));
        else if (again == QLatin1String("copy"))
            QVERIFY(QFile::copy(path, other));
        // The links and the copy have only created other, so second is moved to it here. The
        // dotted path has already changed second, and "same" has to keep the first path.
        if (second == path && again != QLatin1String("same"))
            second = other;

        // The file given once is the measure: naming it again must change neither the counts nor
        // the image. GCA01 is listed twice in it, so a wrong merge with itself would show at once
        // by dropping the repeat.
        const DownloadImport alone = importForDownload({path}, false);
        const DownloadImport twice = importForDownload({path, second}, false);
        QCOMPARE(twice.outcome.status, ImportStatus::Ready);
        if (sameFile) {
            QCOMPARE(twice.counts.files, 1);
            QCOMPARE(twice.title, QStringLiteral("Twice"));
            QCOMPARE(twice.counts.cachesRead, alone.counts.cachesRead);
            QCOMPARE(twice.counts.duplicates, qint64(0));
            QCOMPARE(twice.image, alone.image);
        } else {
            // The copy makes it a merge of two. Six caches are read with two codes among them, so
            // two are loaded and four are duplicates.
            QCOMPARE(twice.counts.files, 2);
            QCOMPARE(twice.title, QStringLiteral("Twice +1"));
            QCOMPARE(twice.counts.loaded, qint64(2));
            QCOMPARE(twice.counts.duplicates, qint64(4));
        }
    }

    // Every Pocket Query of an archive is merged as a file of its own would be, the waypoints'
    // files left out; archives and files may be mixed.
    void mergesTheQueriesOfAnArchive_data()
    {
        QTest::addColumn<int>("zipped");       // the first queries, packed in one archive
        QTest::addColumn<bool>("fileAfter");   // the last query given as a file after it
        QTest::addColumn<QList<QByteArray>>("loaded");

        // South writes the code as gca02 and is newer than North, so the cache keeps North's place
        // and takes South's record.
        QTest::newRow("two queries in the archive")
            << 2 << false << QList<QByteArray>{"GCA01/0", "GCA02/1", "GCA03/0", "GCB01/1"};
        // West, of June 2011, is newer than North, of March, and so supplies GCA03; its GCC01
        // joins at the end. The next row expects the same list with West inside the archive.
        QTest::newRow("two in the archive and a file after it")
            << 2 << true
            << QList<QByteArray>{"GCA01/0", "GCA02/1", "GCA03/2", "GCB01/1", "GCC01/2"};
        QTest::newRow("all three in the archive")
            << 3 << false
            << QList<QByteArray>{"GCA01/0", "GCA02/1", "GCA03/2", "GCB01/1", "GCC01/2"};
    }

    // Writes the same queries as separate files and as entries of an archive, and expects both
    // ways to give the same image. The list of loaded records then shows that this image is also
    // the right one.
    void mergesTheQueriesOfAnArchive()
    {
        QFETCH(int, zipped);
        QFETCH(bool, fileAfter);
        QFETCH(QList<QByteArray>, loaded);

        const SmallQueries queries{{"North", "2011-03-15", {"GCA01", "GCA02", "GCA03"}},
                                   {"South", "2012-01-02", {"gca02", "GCB01"}},
                                   {"West", "2011-06-01", {"GCA03", "GCC01"}}};
        QStringList separate;
        ZipEntries entries;
        QStringList names;
        for (int place = 0; place < int(queries.size()); ++place) {
            const QByteArray xml = queries[place].toXml(place);
            separate.append(writeScratch(QStringLiteral("separate-%1.gpx").arg(place), xml));
            if (place < zipped) {
                names.append(QStringLiteral("%1.gpx").arg(1000 + place));
                // A waypoints entry stands before each query in the archive. It has a newer date
                // and a cache found nowhere else, so if it were read GCZ01 would turn up in the
                // image and the counts would differ.
                entries.append({QStringLiteral("%1-wpts.gpx").arg(1000 + place),
                                SmallQuery{"Waypoints", "2013-01-01", {"GCZ01"}}.toXml(9)});
                entries.append({names.last(), xml});
            }
        }
        const QString archive = scratch.filePath(QStringLiteral("queries.zip"));
        QVERIFY(writeZip(archive, entries));
        QStringList given{archive};
        // Takes the separate files that match the queries in the archive, in the same order.
        QStringList expectedFiles = separate.first(zipped);
        if (fileAfter) {
            // The last query is West. A row that packs all three has to leave fileAfter false, or
            // West would be given twice.
            given.append(separate.last());
            expectedFiles.append(separate.last());
        }

        const DownloadImport merged = importForDownload(given, false);
        const DownloadImport expected = importForDownload(expectedFiles, false);
        QCOMPARE(merged.outcome.status, ImportStatus::Ready);
        // The count is of the queries read, not of the paths given: an archive of two and a file
        // after it make three.
        QCOMPARE(merged.counts.files, int(expectedFiles.size()));
        QCOMPARE(merged.counts.cachesRead, expected.counts.cachesRead);
        QCOMPARE(merged.counts.duplicates, expected.counts.duplicates);
        QCOMPARE(merged.title, expected.title);
        QCOMPARE(merged.image, expected.image);
        QList<QByteArray> stored;
        for (const DecodedRecord &record : readImageRecords(merged.image))
            stored.append(loadedAs(record));
        QCOMPARE(stored, loaded);
        // The note speaks of the archive alone. With a file given after it the number stays at
        // two, and the names are those of the queries, without the waypoints entries.
        QCOMPARE(merged.outcome.note,
                 QCoreApplication::translate("PocketQueryImport",
                                             "The archive holds %1 Pocket Queries, each read: %2.")
                     .arg(zipped)
                     .arg(names.join(QStringLiteral(", "))));
    }

    // The first file that fails stops the load with the text it gives alone; nothing is built.
    void badFileStopsTheMerge_data()
    {
        QTest::addColumn<QByteArray>("bad");   // empty: the file does not exist
        QTest::addColumn<int>("position");
        QTest::addColumn<ImportStatus>("status");

        QTest::newRow("second file cut off")
            << QByteArray("<gpx version=\"1.0\">\n<wpt lat=") << 1 << ImportStatus::ParseError;
        QTest::newRow("second file missing") << QByteArray() << 1 << ImportStatus::CannotRead;
        QTest::newRow("third file GPX 1.1")
            << QByteArray("<gpx version=\"1.1\"><wpt/></gpx>") << 2 << ImportStatus::NotGpx10;
        QTest::newRow("first file not a Pocket Query")
            << QByteArray("<loc><waypoint/></loc>") << 0 << ImportStatus::NotPocketQuery;
    }

    // Puts one bad file among three good ones and checks that the import names that file and gives
    // back nothing of the others.
    void badFileStopsTheMerge()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, position);
        QFETCH(ImportStatus, status);

        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            // The codes run GCG01 and GCG02, then 03 and 04, then 05 and 06. The good files share
            // no cache, so the bad one is all that can disturb the merge.
            const SmallQuery good{"Good", "2011-03-15", codes("G", 2, i * 2 + 1)};
            paths.append(writeScratch(QStringLiteral("good-%1.gpx").arg(i), good.toXml(i)));
        }
        paths[position] = bad.isEmpty() ? scratch.filePath(QStringLiteral("absent.gpx"))
                                        : writeScratch(QStringLiteral("bad.gpx"), bad);

        const DownloadImport imported = importForDownload(paths, false);
        QCOMPARE(imported.outcome.status, status);
        QCOMPARE(imported.outcome.message,
                 importForDownload({paths[position]}, false).outcome.message);
        // The failed file is reported by the path it was given with.
        QCOMPARE(imported.failedFile, paths[position]);
        QVERIFY(!imported.imageBuilt());
        QVERIFY(imported.image.isEmpty());
        QVERIFY(!imported.overLimit());
        // Good files ahead of the bad one leave no trace in the count: with the bad file third,
        // two good ones come before it and loaded is still 0.
        QCOMPARE(imported.counts.loaded, qint64(0));
    }

private:
    // Overwrites a file of the same name, since opening for writing empties it. QVERIFY cannot be
    // used in a function that returns a value, so a failed write gives an empty path, and the
    // calling test then fails on the status of the import.
    QString writeScratch(const QString &name, const QByteArray &content)
    {
        const QString path = scratch.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

    // Lives as long as the test object and is removed with everything in it, so the slots do not
    // clean up their files themselves.
    QTemporaryDir scratch;
};

// The import needs no GUI application, so a plain core application is enough. The moc output has
// to come after the class it describes.
QTEST_GUILESS_MAIN(TestImportForDownload)
#include "tst_importfordownload.moc"
