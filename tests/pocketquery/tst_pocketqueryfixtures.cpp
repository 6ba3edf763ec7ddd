#include "imagereader.h"
#include "stepwiseimage.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

// The Pocket Query files of the repository go through the whole import and the image, and the
// image must read back as the file's caches. Five are real files from another program's test
// data; the others are ours, each made to show what a real file we may not carry showed.
class PocketQueryFixturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importsFixture_data();
    void importsFixture();
    void everyFixtureIsListed();

private:
    QDir fixtures;
};

namespace {

// One cache as the file states it, read by Qt's stream reader independently of the import.
struct FileCache
{
    double latitude = 0.0;
    double longitude = 0.0;
    QByteArray code;
    int difficulty = 0;
    int terrain = 0;
    int container = 0;
};

// The fixtures are plain: the parts are direct children with nothing but text inside.
int halfStars(const QString &text)
{
    return qRound(text.toDouble() * 2);
}

QList<FileCache> cachesOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QStringList sizes = {QStringLiteral("micro"), QStringLiteral("small"),
                                      QStringLiteral("regular"), QStringLiteral("large")};
    QXmlStreamReader reader(&file);
    QList<FileCache> caches;
    QStringList open;   // local names of the open elements
    bool gpx11 = false;
    bool nameSeen = false;
    bool cacheSeen = false;
    int cacheDepth = 0;   // of the first cache while it is open, else 0
    QStringList
        details;   // container, difficulty and terrain: the first of each in the first cache
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (open.size() == cacheDepth)
                cacheDepth = 0;
            if (open.size() == 2 && reader.name() == QLatin1String("wpt")) {
                caches.last().container = int(sizes.indexOf(details[0].toLower())) + 1;
                caches.last().difficulty = halfStars(details[1]);
                caches.last().terrain = halfStars(details[2]);
            }
            open.removeLast();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        open.append(reader.name().toString());
        const int depth = int(open.size());
        const QStringView name = reader.name();
        if (depth == 1) {
            gpx11 = reader.attributes().value(QStringLiteral("version")) == QLatin1String("1.1");
        } else if (depth == 2 && name == QLatin1String("wpt")) {
            FileCache cache;
            cache.latitude = reader.attributes().value(QStringLiteral("lat")).toDouble();
            cache.longitude = reader.attributes().value(QStringLiteral("lon")).toDouble();
            caches.append(cache);
            nameSeen = false;
            cacheSeen = false;
            details = QStringList{QString(), QString(), QString()};
        } else if (depth == 3 && open[1] == QLatin1String("wpt") && name == QLatin1String("name")
                   && !nameSeen) {
            nameSeen = true;
            QString code = reader.readElementText().trimmed().toUpper();
            open.removeLast();
            if (code.startsWith(QLatin1String("GC")))
                code.remove(0, 2);
            caches.last().code = code.left(5).toLatin1().leftJustified(5, '\0');
        } else if (name == QLatin1String("cache") && open[1] == QLatin1String("wpt")
                   && (depth == 3
                       || (depth == 4 && gpx11 && open[2] == QLatin1String("extensions")))
                   && !cacheSeen) {
            cacheSeen = true;
            cacheDepth = depth;
        } else if (cacheDepth > 0 && depth == cacheDepth + 1) {
            const int part = QStringList{QStringLiteral("container"), QStringLiteral("difficulty"),
                                         QStringLiteral("terrain")}
                                 .indexOf(name.toString());
            if (part >= 0 && details[part].isNull()) {
                details[part] = reader.readElementText().trimmed();
                open.removeLast();
            }
        }
    }
    return reader.hasError() ? QList<FileCache>() : caches;
}

// The image keeps thousandths of minutes, truncated after a trip through radians.
constexpr double kPositionTolerance = 1.0 / 60000 + 1e-9;

}   // namespace

void PocketQueryFixturesTest::initTestCase()
{
    fixtures.setPath(QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery"));
}

void PocketQueryFixturesTest::importsFixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImportStatus>("status");
    QTest::addColumn<int>("caches");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("year");                 // 0: no date in the file
    QTest::addColumn<QByteArray>("firstRecord");   // code, difficulty, terrain, container

    const auto record = [](const char *code, int difficulty, int terrain, int container) {
        return QByteArray(code, 5) + char(difficulty) + char(terrain) + char(container);
    };
    QTest::newRow("gc-single-ns101")
        << "gc-single-ns101.gpx" << ImportStatus::Ready << 1 << "Cache Listing Generated from Geo"
        << 2011 << record("1BKP3", 2, 10, 1);
    // The old namespace, CRLF, a name beyond ASCII (and beyond Latin-1), 7 digits and an offset
    // in the time, an integer longitude.
    QTest::newRow("gc-ns100-crlf")
        << "gc-ns100-crlf.gpx" << ImportStatus::Ready << 1
        << QStringLiteral("Rep\u00E8res g\u00E9od\u00E9siques de l\u2019Estrie") << 2005
        << record("4B2E\0", 3, 4, 0);
    // Archived, container "Not chosen", a time without zone, CRLF and LF mixed.
    QTest::newRow("gc-archived-mixed-eol")
        << "gc-archived-mixed-eol.gpx" << ImportStatus::Ready << 1
        << "Cache Listing Generated from Geo" << 2023 << record("1F0D\0", 5, 7, 0);
    QTest::newRow("pq-25-caches") << "pq-25-caches.gpx" << ImportStatus::Ready << 25 << "test"
                                  << 2014 << record("3FGVH", 5, 3, 0);
    QTest::newRow("pq-25-caches-wpts")
        << "pq-25-caches-wpts.gpx" << ImportStatus::Ready << 90
        << "Waypoints for Cache Listings Gen" << 2014 << record("P012M", 0, 0, 0);
    QTest::newRow("oc-with-child-wpts")
        << "oc-with-child-wpts.gpx" << ImportStatus::Ready << 5
        << "Opencaching cache with its extra" << 2014 << record("OC1A5", 3, 4, 0);
    QTest::newRow("oc-ns-mismatch")
        << "oc-ns-mismatch.gpx" << ImportStatus::Ready << 1 << "Cache Listing Generated from Ope"
        << 2011 << record("OC595", 2, 8, 2);
    QTest::newRow("lab-caches-sparse")
        << "lab-caches-sparse.gpx" << ImportStatus::Ready << 10
        << "Project MUNICH2014 - Mia san Gig" << 2014 << record("01_MU", 0, 0, 0);
    QTest::newRow("gc-names-no-ext") << "gc-names-no-ext.gpx" << ImportStatus::Ready << 6
                                     << "PocketQuery File" << 2009 << record("A2F\0\0", 0, 0, 0);
    // GPX 1.1 from another listing service: its own extension, so no container or ratings; the
    // first name is in CDATA, and the service's wpt elements inside logs are no waypoints.
    QTest::newRow("gpx11-foreign-cache") << "gpx11-foreign-cache.gpx" << ImportStatus::Ready << 4
                                         << "PocketQuery File" << 2013 << record("LC2R7", 0, 0, 0);
    QTest::newRow("track-only") << "track-only.gpx" << ImportStatus::Ready << 0
                                << "PocketQuery File" << 2010 << QByteArray();
}

void PocketQueryFixturesTest::importsFixture()
{
    QFETCH(QString, file);
    QFETCH(ImportStatus, status);
    QFETCH(int, caches);
    QFETCH(QString, name);
    QFETCH(int, year);
    QFETCH(QByteArray, firstRecord);

    const QString path = fixtures.filePath(file);
    const StepwiseImport imported = importStepwise(path, false);
    QCOMPARE(imported.outcome.status, status);
    if (status != ImportStatus::Ready)
        return;
    QCOMPARE(imported.query.cacheCount, caches);
    QCOMPARE(imported.query.name, name);
    QVERIFY(imported.query.date.has_value());
    QCOMPARE(imported.query.date->year, year);

    if (caches == 0) {
        QVERIFY(imported.image
                    .isEmpty());   // the window shows the build failure for a file without caches
        return;
    }
    const QList<DecodedRecord> records = readImageRecords(imported.image);
    QCOMPARE(records.size(), caches);
    QCOMPARE(records[0].code + char(records[0].difficulty) + char(records[0].terrain)
                 + char(records[0].container),
             firstRecord);

    const QList<FileCache> expected = cachesOfFile(path);
    QCOMPARE(expected.size(), caches);
    for (int i = 0; i < caches; ++i) {
        const QByteArray where = file.toUtf8() + " cache " + QByteArray::number(i);
        QVERIFY2(qAbs(records[i].latitude - expected[i].latitude) <= kPositionTolerance,
                 where.constData());
        QVERIFY2(qAbs(records[i].longitude - expected[i].longitude) <= kPositionTolerance,
                 where.constData());
        QCOMPARE(records[i].code, expected[i].code);
        QCOMPARE(records[i].difficulty, expected[i].difficulty);
        QCOMPARE(records[i].terrain, expected[i].terrain);
        QCOMPARE(records[i].container, expected[i].container);
    }
}

void PocketQueryFixturesTest::everyFixtureIsListed()
{
    // A fixture added to the folder without an expectation here would go untested, and one that
    // went missing would leave the tests that list the folder with less to read.
    const QStringList files = fixtures.entryList({QStringLiteral("*.gpx")}, QDir::Files);
    const QStringList listed = {
        "gc-single-ns101.gpx",     "gc-ns100-crlf.gpx",     "gc-archived-mixed-eol.gpx",
        "pq-25-caches.gpx",        "pq-25-caches-wpts.gpx", "oc-with-child-wpts.gpx",
        "oc-ns-mismatch.gpx",      "lab-caches-sparse.gpx", "gc-names-no-ext.gpx",
        "gpx11-foreign-cache.gpx", "track-only.gpx"};
    for (const QString &file : files)
        QVERIFY2(listed.contains(file), qPrintable(file + QStringLiteral(" has no expectation")));
    for (const QString &file : listed)
        QVERIFY2(files.contains(file), qPrintable(file + QStringLiteral(" is missing")));
}

QTEST_GUILESS_MAIN(PocketQueryFixturesTest)
#include "tst_pocketqueryfixtures.moc"
