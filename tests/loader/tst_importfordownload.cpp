#include "loader/downloadimport.h"
#include "pocketquery/cachedatabase.h"
#include "tests/pocketquery/imagereader.h"
#include "tests/pocketquery/pocketquerywriter.h"
#include "tests/pocketquery/stepwiseimage.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(ImportStatus)

namespace {
// One small Pocket Query of a merge: its name, its time stamp (none when empty) and the names
// of its caches.
struct SmallQuery
{
    QByteArray name;
    QByteArray time;
    QList<QByteArray> caches;

    QByteArray toXml() const
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx version=\"1.0\"><name>"
                         + name + "</name>";
        if (!time.isEmpty())
            xml += "<time>" + time + "</time>";
        for (const QByteArray &cache : caches)
            xml += "<wpt lat=\"47.5\" lon=\"-122.25\"><name>" + cache + "</name></wpt>";
        return xml + "</gpx>\n";
    }
};
using SmallQueries = QList<SmallQuery>;

// Names GC<prefix>01 to GC<prefix><count>, as a Pocket Query lists them.
QList<QByteArray> codes(const QByteArray &prefix, int count, int first = 1)
{
    QList<QByteArray> names;
    for (int i = first; i < first + count; ++i)
        names.append("GC" + prefix + QByteArray::number(i).rightJustified(2, '0'));
    return names;
}

// The five code bytes a record keeps of a cache name.
QByteArray storedCode(const QByteArray &name)
{
    return name.mid(2).leftJustified(5, '\0', true);
}

constexpr int kTitleOffset = 18;   // the header block's title field
constexpr int kDateOffset = 14;    // the header block's packed date
}   // namespace

Q_DECLARE_METATYPE(SmallQuery)

class TestImportForDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(scratch.isValid()); }

    void builds_data()
    {
        QTest::addColumn<int>("caches");
        QTest::addColumn<bool>("fifoOrder");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<int>("loaded");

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
        QCOMPARE(queryDateText(*imported.date), QStringLiteral("2011-03-15"));
        QCOMPARE(imported.image, stepwiseImage(path, fifoOrder));
    }

    void refuses_data()
    {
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
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        const DownloadImport imported = importForDownload({path}, false);
        QCOMPARE(imported.outcome.status, status);
        QVERIFY(!imported.outcome.message.isEmpty());
        if (status == ImportStatus::ImageFailed)
            QCOMPARE(imported.outcome.message, imageFailedText());
        QVERIFY(!imported.imageBuilt());
        QVERIFY(imported.image.isEmpty());
    }

    // One file keeps what it holds twice, as it always has; several files keep a name once.
    void merges_data()
    {
        QTest::addColumn<SmallQueries>("queries");
        QTest::addColumn<bool>("fifoOrder");
        QTest::addColumn<QList<QByteArray>>("loaded");   // names, in the image's order
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("droppedByLimit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");   // empty: the image takes today's

        const SmallQuery a{"North", "2011-03-15T10:05:22Z", codes("A", 3)};
        const SmallQuery b{"South", "2012-01-02T08:00:00Z", {"GCA02", "GCB01"}};
        const SmallQuery c{"West", QByteArray(), {"GCC01", "GCA01", "GCC02"}};
        QTest::newRow("one file keeps its duplicates")
            << SmallQueries{{"Twice", "2011-03-15", {"GCA01", "GCA01"}}} << false
            << QList<QByteArray>{"GCA01", "GCA01"} << 0 << 0 << "Twice"
            << "2011-03-15";
        QTest::newRow("duplicate across two files")
            << SmallQueries{a, b} << false << QList<QByteArray>{"GCA01", "GCA02", "GCA03", "GCB01"}
            << 1 << 0 << "North +1"
            << "2012-01-02";
        QTest::newRow("in the order given")
            << SmallQueries{b, a} << false << QList<QByteArray>{"GCA02", "GCB01", "GCA01", "GCA03"}
            << 1 << 0 << "South +1"
            << "2012-01-02";
        QTest::newRow("duplicate within one of them")
            << SmallQueries{{"Twice", "2011-03-15", {"GCA01", "GCA01", "GCA02"}}, b} << false
            << QList<QByteArray>{"GCA01", "GCA02", "GCB01"} << 2 << 0 << "Twice +1"
            << "2012-01-02";
        QTest::newRow("three files, one without a date")
            << SmallQueries{a, c, b} << false
            << QList<QByteArray>{"GCA01", "GCA02", "GCA03", "GCC01", "GCC02", "GCB01"} << 2 << 0
            << "North +2"
            << "2012-01-02";
        QTest::newRow("no file with a date")
            << SmallQueries{c, {"Undated", QByteArray(), {"GCD01"}}} << false
            << QList<QByteArray>{"GCC01", "GCA01", "GCC02", "GCD01"} << 0 << 0 << "West +1"
            << QString();
        QTest::newRow("name without a code is never a duplicate")
            << SmallQueries{{"Blank", "2011-03-15", {"", "GCA01"}},
                            {"Blank too", "2011-03-15", {"", "GCA01"}}}
            << false << QList<QByteArray>{"", "GCA01", ""} << 1 << 0 << "Blank +1"
            << "2011-03-15";
        // Twenty in file order: the limit counts the merged list, across the file boundary.
        QTest::newRow("file order, limit inside the second file")
            << SmallQueries{{"First", "2011-03-15", codes("A", 15)},
                            {"Second", "2011-03-16", codes("B", 10)}}
            << true << codes("A", 15) + codes("B", 5) << 0 << 5 << "First +1"
            << "2011-03-16";
        QTest::newRow("file order, duplicates take no room")
            << SmallQueries{{"First", "2011-03-15", codes("A", 15)},
                            {"Second", "2011-03-15", codes("A", 3) + codes("B", 8)}}
            << true << codes("A", 15) + codes("B", 5) << 3 << 3 << "First +1"
            << "2011-03-15";
        QTest::newRow("file order, full list and only duplicates after it")
            << SmallQueries{{"First", "2011-03-15", codes("A", 20)},
                            {"Again", "2011-03-15", codes("A", 20)}}
            << true << codes("A", 20) << 20 << 0 << "First +1"
            << "2011-03-15";
        QTest::newRow("limit reached at a file's end")
            << SmallQueries{{"First", "2011-03-15", codes("A", 20)},
                            {"More", "2011-03-15", codes("B", 2)}}
            << true << codes("A", 20) << 0 << 2 << "First +1"
            << "2011-03-15";
        const QByteArray longName(32, 'L');
        QTest::newRow("title cut to its field")
            << SmallQueries{{longName, "2011-03-15", {"GCA01"}}, {"Other", "2011-03-15", {"GCB01"}}}
            << false << QList<QByteArray>{"GCA01", "GCB01"} << 0 << 0 << QString(longName + " +1")
            << "2011-03-15";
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
            paths.append(
                writeScratch(QStringLiteral("merge-%1.gpx").arg(paths.size()), query.toXml()));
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
        for (const DecodedRecord &record : readImageRecords(imported.image))
            stored.append(record.code);
        QList<QByteArray> expected;
        for (const QByteArray &name : loaded)
            expected.append(storedCode(name));
        QCOMPARE(stored, expected);

        QCOMPARE(imported.title, title);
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

    void badFileStopsTheMerge()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, position);
        QFETCH(ImportStatus, status);

        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            const SmallQuery good{"Good", "2011-03-15", codes("G", 2, i * 2 + 1)};
            paths.append(writeScratch(QStringLiteral("good-%1.gpx").arg(i), good.toXml()));
        }
        paths[position] = bad.isEmpty() ? scratch.filePath(QStringLiteral("absent.gpx"))
                                        : writeScratch(QStringLiteral("bad.gpx"), bad);

        const DownloadImport imported = importForDownload(paths, false);
        QCOMPARE(imported.outcome.status, status);
        QCOMPARE(imported.outcome.message,
                 importForDownload({paths[position]}, false).outcome.message);
        QCOMPARE(imported.failedFile, paths[position]);
        QVERIFY(!imported.imageBuilt());
        QVERIFY(imported.image.isEmpty());
        QVERIFY(!imported.overLimit());
        QCOMPARE(imported.counts.loaded, qint64(0));
    }

private:
    QString writeScratch(const QString &name, const QByteArray &content)
    {
        const QString path = scratch.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

    QTemporaryDir scratch;
};

QTEST_GUILESS_MAIN(TestImportForDownload)
#include "tst_importfordownload.moc"
