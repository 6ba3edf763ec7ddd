#include "loader/downloadimport.h"
#include "tests/pocketquery/imagereader.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QTemporaryDir>
#include <QtTest>

// Download's import with the user's choices: the image holds the chosen caches, encoded exactly
// as the plain import encodes a file that holds just those caches.
class ChosenImportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noChoiceGivesThePlainImage_data();
    void noChoiceGivesThePlainImage();
    void chosenImageIsThePlainImageOfTheChosen_data();
    void chosenImageIsThePlainImageOfTheChosen();
    void nothingLeftToLoad();

private:
    QString write(const QString &name, const PocketQueryOptions &options);

    QTemporaryDir scratch;
};

namespace {

// What the writer's caches carry that the choice looks at.
bool unavailable(int index)
{
    const GeneratedCache cache = generatedCache(index);
    return !cache.available || cache.archived;
}

PocketQueryOptions range(int caches, int firstCache = 0)
{
    PocketQueryOptions options;
    options.caches = caches;
    options.firstCache = firstCache;
    return options;
}

}   // namespace

void ChosenImportTest::initTestCase()
{
    QVERIFY(scratch.isValid());
}

QString ChosenImportTest::write(const QString &name, const PocketQueryOptions &options)
{
    const QString path = scratch.filePath(name);
    if (!writePocketQuery(path, options))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void ChosenImportTest::noChoiceGivesThePlainImage_data()
{
    QTest::addColumn<QList<int>>("fileSizes");   // caches of each file, ranges apart
    QTest::addColumn<bool>("fifoOrder");
    QTest::newRow("one file within the limit") << QList<int>{30} << false;
    QTest::newRow("one file over the file-order limit") << QList<int>{30} << true;
    QTest::newRow("one file over the limit") << QList<int>{5050} << false;
    QTest::newRow("two files") << QList<int>{12, 15} << true;
}

void ChosenImportTest::noChoiceGivesThePlainImage()
{
    QFETCH(QList<int>, fileSizes);
    QFETCH(bool, fifoOrder);
    QStringList paths;
    int first = 0;
    for (const int size : fileSizes) {
        paths.append(write(QStringLiteral("file%1.gpx").arg(paths.size()), range(size, first)));
        first += size;
    }
    const DownloadImport plain = importForDownload(paths, fifoOrder);
    const DownloadImport chosen = importForDownload(paths, fifoOrder, Selection());
    QVERIFY(plain.imageBuilt());
    QCOMPARE(chosen.outcome.status, ImportStatus::Ready);
    QCOMPARE(chosen.image, plain.image);
    QCOMPARE(chosen.caches.size(), first);
    QCOMPARE(chosen.counts.loaded, plain.counts.loaded);
    QCOMPARE(chosen.counts.droppedByLimit(), plain.counts.droppedByLimit());
    QCOMPARE(chosen.counts.skipped, 0);
}

void ChosenImportTest::chosenImageIsThePlainImageOfTheChosen_data()
{
    QTest::addColumn<int>("caches");
    QTest::addColumn<bool>("fifoOrder");
    QTest::addColumn<bool>("skipUnavailable");
    QTest::addColumn<int>("homeCache");   // the cache the home point is at; -1: none
    QTest::newRow("skip unavailable, all fit") << 60 << false << true << -1;
    QTest::newRow("skip unavailable, file order over the limit") << 60 << true << true << -1;
    QTest::newRow("nearest in file order mode") << 60 << true << false << 37;
    QTest::newRow("nearest and skip") << 60 << true << true << 12;
    QTest::newRow("nearest of more than 5001") << 5100 << false << false << 4000;
}

void ChosenImportTest::chosenImageIsThePlainImageOfTheChosen()
{
    QFETCH(int, caches);
    QFETCH(bool, fifoOrder);
    QFETCH(bool, skipUnavailable);
    QFETCH(int, homeCache);
    const QString path = write(QStringLiteral("all.gpx"), range(caches));
    Selection selection;
    selection.filter.skipUnavailable = skipUnavailable;
    if (homeCache >= 0) {
        const GeneratedCache home = generatedCache(homeCache);
        selection.order = ChoiceOrder::Nearest;
        selection.home = GeoPoint{home.latitude, home.longitude};
    }
    const DownloadImport imported = importForDownload({path}, fifoOrder, selection);
    QVERIFY(imported.imageBuilt());

    int eligible = 0;
    for (int i = 0; i < caches; ++i)
        eligible += skipUnavailable && unavailable(i) ? 0 : 1;
    const int limit = cacheLimit(fifoOrder);
    QCOMPARE(imported.chosen.size(), qMin(eligible, limit));
    QCOMPARE(imported.counts.skipped, caches - eligible);
    QCOMPARE(imported.counts.loaded, imported.chosen.size());
    QCOMPARE(imported.counts.droppedByLimit(), eligible - imported.chosen.size());

    // One file: list index i is the writer's cache i.
    QList<int> indices;
    for (const qsizetype i : imported.chosen) {
        QVERIFY(!(skipUnavailable && unavailable(int(i))));
        indices.append(int(i));
    }
    if (homeCache >= 0)
        QVERIFY(indices.contains(homeCache));
    else
        QCOMPARE(indices.first(), skipUnavailable && unavailable(0) ? 1 : 0);
    QVERIFY(std::is_sorted(indices.cbegin(), indices.cend()));

    PocketQueryOptions justThese;
    justThese.cacheIndices = indices;
    const DownloadImport plain =
        importForDownload({write(QStringLiteral("chosen.gpx"), justThese)}, fifoOrder);
    QVERIFY(plain.imageBuilt());
    QCOMPARE(imported.image, plain.image);
    const QList<DecodedRecord> records = readImageRecords(imported.image);
    QCOMPARE(records.size(), indices.size());
    for (int n = 0; n < indices.size(); ++n) {
        QCOMPARE(records.at(n).code,
                 generatedCache(indices.at(n)).code.mid(2).toLatin1().leftJustified(5, '\0'));
    }
}

void ChosenImportTest::nothingLeftToLoad()
{
    PocketQueryOptions archivedOnly;
    archivedOnly.cacheIndices = {5};   // the writer archives cache 5
    QVERIFY(unavailable(5));
    Selection selection;
    selection.filter.skipUnavailable = true;
    const DownloadImport imported =
        importForDownload({write(QStringLiteral("archived.gpx"), archivedOnly)}, false, selection);
    QCOMPARE(imported.outcome.status, ImportStatus::ImageFailed);
    QCOMPARE(imported.outcome.message, nothingChosenText());
    QCOMPARE(imported.caches.size(), 1);
    QVERIFY(imported.chosen.isEmpty());
    QVERIFY(imported.image.isEmpty());
}

QTEST_GUILESS_MAIN(ChosenImportTest)
#include "tst_chosenimport.moc"
