/*
 * Checks that a user's choice changes which caches are loaded but not how they are encoded. The
 * tests write GPX files into a shared scratch folder, import them with a Selection, and compare
 * the image byte for byte with that of an import without one, made from the same files or from a
 * second file holding just the chosen caches. generatedCache tells what the writer puts at an
 * index, so the expected choice is worked out apart from the import. Some images are also decoded
 * again to check the codes and difficulties of their records.
 */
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
    void listedDuplicatesAreTheLoadedOnes_data();
    void listedDuplicatesAreTheLoadedOnes();

private:
    QString write(const QString &name, const PocketQueryOptions &options);

    // Lives as long as the test object. Later rows write the same file names again, so a path is
    // good only until the next write of that name.
    QTemporaryDir scratch;
};

namespace {

// What the writer's caches carry that the choice looks at.
bool unavailable(int index)
{
    // Either mark is enough: an archived cache counts as unavailable even if its available flag is
    // set. This has to agree with what skipUnavailable filters, because the expected counts are
    // built on it.
    const GeneratedCache cache = generatedCache(index);
    return !cache.available || cache.archived;
}

// Asks for a run of consecutive caches: range(15, 12) means caches 12 to 26.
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
    // When this fails Qt Test runs none of the test functions, so they need not check the folder
    // themselves.
    QVERIFY(scratch.isValid());
}

QString ChosenImportTest::write(const QString &name, const PocketQueryOptions &options)
{
    const QString path = scratch.filePath(name);
    // Ends the whole program, since QVERIFY returns without a value and cannot be used in a
    // function that returns a string. Callers may therefore use the path unchecked.
    if (!writePocketQuery(path, options))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void ChosenImportTest::noChoiceGivesThePlainImage_data()
{
    QTest::addColumn<QList<int>>("fileSizes");   // caches of each file, ranges apart
    QTest::addColumn<bool>("fifoOrder");
    // The first two rows differ only in fifoOrder: the same 30 caches fit without it and exceed
    // the smaller limit with it.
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
    // Moving first along keeps the files free of shared caches. For sizes 12 and 15 they hold
    // caches 0 to 11 and 12 to 26, and first ends as the total, 27.
    for (const int size : fileSizes) {
        paths.append(write(QStringLiteral("file%1.gpx").arg(paths.size()), range(size, first)));
        first += size;
    }
    const DownloadImport plain = importForDownload(paths, fifoOrder);
    const DownloadImport chosen = importForDownload(paths, fifoOrder, Selection());
    // Without this check two failed imports with empty images would compare as equal.
    QVERIFY(plain.imageBuilt());
    QCOMPARE(chosen.outcome.status, ImportStatus::Ready);
    QCOMPARE(chosen.image, plain.image);
    // The list keeps the caches that the limit cuts from the image, so the row with 5050 caches
    // expects 5050 here.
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
    // Thirty caches already exceed the file-order limit, so cache 37 would be cut by its position
    // and can get in only by its distance from home.
    QTest::newRow("nearest in file order mode") << 60 << true << false << 37;
    // Cache 12 has to be one the writer leaves available, since the home cache is expected among
    // the chosen even with the filter on.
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
    // Home is set to the exact position of one cache, whose distance is then zero. With -1 the
    // Selection keeps its default order.
    if (homeCache >= 0) {
        const GeneratedCache home = generatedCache(homeCache);
        selection.order = ChoiceOrder::Nearest;
        selection.home = GeoPoint{home.latitude, home.longitude};
    }
    const DownloadImport imported = importForDownload({path}, fifoOrder, selection);
    QVERIFY(imported.imageBuilt());

    int eligible = 0;
    // The && binds before the ?:, so a cache adds 0 only if the filter is on and the cache is
    // unavailable, and 1 otherwise.
    for (int i = 0; i < caches; ++i)
        eligible += skipUnavailable && unavailable(i) ? 0 : 1;
    const int limit = cacheLimit(fifoOrder);
    // The filter works before the limit. If 10 of 60 caches were unavailable, 10 would count as
    // skipped and the limit would apply to the other 50, so unavailable caches take no room from
    // eligible ones.
    QCOMPARE(imported.chosen.size(), qMin(eligible, limit));
    QCOMPARE(imported.counts.skipped, caches - eligible);
    QCOMPARE(imported.counts.loaded, imported.chosen.size());
    // Skipped, loaded and dropped together give the number of caches in the file, so none is lost
    // or counted twice.
    QCOMPARE(imported.counts.droppedByLimit(), eligible - imported.chosen.size());

    // One file: list index i is the writer's cache i.
    QList<int> indices;
    for (const qsizetype i : imported.chosen) {
        QVERIFY(!(skipUnavailable && unavailable(int(i))));
        indices.append(int(i));
    }
    // At distance zero the home cache must be among the chosen. Without a home the choice starts
    // at the top of the file, at cache 1 if the filter removes cache 0.
    if (homeCache >= 0)
        QVERIFY(indices.contains(homeCache));
    else
        QCOMPARE(indices.first(), skipUnavailable && unavailable(0) ? 1 : 0);
    // Distance decides which caches get in, not their order: the chosen stay in file order.
    QVERIFY(std::is_sorted(indices.cbegin(), indices.cend()));

    PocketQueryOptions justThese;
    justThese.cacheIndices = indices;
    // The second file holds no more caches than the limit allows, so this import drops nothing and
    // its image can serve as the reference.
    const DownloadImport plain =
        importForDownload({write(QStringLiteral("chosen.gpx"), justThese)}, fifoOrder);
    QVERIFY(plain.imageBuilt());
    QCOMPARE(imported.image, plain.image);
    const QList<DecodedRecord> records = readImageRecords(imported.image);
    QCOMPARE(records.size(), indices.size());
    for (int n = 0; n < indices.size(); ++n) {
        // The image stores the code without its first two letters, filled up to five bytes with
        // zeros: GC2BBBB becomes 2BBBB, and three remaining letters would be followed by two zero
        // bytes.
        QCOMPARE(records.at(n).code,
                 generatedCache(indices.at(n)).code.mid(2).toLatin1().leftJustified(5, '\0'));
    }
}

void ChosenImportTest::nothingLeftToLoad()
{
    PocketQueryOptions archivedOnly;
    archivedOnly.cacheIndices = {5};   // the writer archives cache 5
    // Guards the premise: if the writer stopped archiving cache 5, the test would fail here and
    // not in the import checks.
    QVERIFY(unavailable(5));
    Selection selection;
    selection.filter.skipUnavailable = true;
    const DownloadImport imported =
        importForDownload({write(QStringLiteral("archived.gpx"), archivedOnly)}, false, selection);
    // The file itself was read, as the one listed cache shows. The import fails because the filter
    // leaves nothing to build an image from, and the message says so.
    QCOMPARE(imported.outcome.status, ImportStatus::ImageFailed);
    QCOMPARE(imported.outcome.message, nothingChosenText());
    QCOMPARE(imported.caches.size(), 1);
    QVERIFY(imported.chosen.isEmpty());
    QVERIFY(imported.image.isEmpty());
}

void ChosenImportTest::listedDuplicatesAreTheLoadedOnes_data()
{
    // Two queries holding the same cache, each with its own difficulty; the time of each, empty
    // for none.
    QTest::addColumn<QString>("firstTime");
    QTest::addColumn<QString>("secondTime");
    // Tells which copy won: the first file gives the shared cache difficulty 2, the second gives
    // it 4.
    QTest::addColumn<QString>("expectedDifficulty");
    // The copy from the query with the newer time wins, wherever its file stands in the list. On
    // equal times, or with none at all, the later file wins.
    QTest::newRow("the later query newer") << "2011-03-15"
                                           << "2011-03-16"
                                           << "4";
    QTest::newRow("the earlier query newer") << "2011-03-16"
                                             << "2011-03-15"
                                             << "2";
    QTest::newRow("the same date") << "2011-03-15"
                                   << "2011-03-15"
                                   << "4";
    QTest::newRow("neither dated") << ""
                                   << ""
                                   << "4";
    // A query without a time loses to one that has it, even when it comes later.
    QTest::newRow("only the earlier dated") << "2011-03-15"
                                            << ""
                                            << "2";
}

void ChosenImportTest::listedDuplicatesAreTheLoadedOnes()
{
    QFETCH(QString, firstTime);
    QFETCH(QString, secondTime);
    QFETCH(QString, expectedDifficulty);
    // The second query names the shared cache in lower case with blanks around it.
    const auto query = [this](const QString &file, const QString &time, const QString &code,
                              const QString &difficulty) {
        QString text =
            QStringLiteral("<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\""
                           " xmlns:g=\"http://www.groundspeak.com/cache/1/0\"><name>Q</name>");
        // An empty time leaves the element out altogether, which is how a row makes an undated
        // query.
        if (!time.isEmpty())
            text += QStringLiteral("<time>%1T10:00:00Z</time>").arg(time);
        text += QStringLiteral("<wpt lat=\"47.1\" lon=\"8.1\"><name>GC1AAAA</name></wpt>"
                               "<wpt lat=\"47.2\" lon=\"8.2\"><name>%1</name><g:cache>"
                               "<g:name>Shared</g:name><g:difficulty>%2</g:difficulty>"
                               "</g:cache></wpt></gpx>")
                    .arg(code, difficulty);
        QFile out(scratch.filePath(file));
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(out.fileName()));
        // The file is still open here, but out closes and flushes it on leaving the lambda, before
        // the import reads it.
        return out.fileName();
    };
    // Both files also hold GC1AAAA, so four waypoints come down to two caches, with the shared one
    // second.
    const QStringList paths{query(QStringLiteral("first.gpx"), firstTime, "GC2BBBB", "2"),
                            query(QStringLiteral("second.gpx"), secondTime, " gc2bbbb ", "4")};
    const DownloadImport plain = importForDownload(paths, false);
    const DownloadImport chosen = importForDownload(paths, false, Selection());
    QVERIFY(plain.imageBuilt());
    QVERIFY(chosen.imageBuilt());
    QCOMPARE(chosen.image, plain.image);
    QCOMPARE(chosen.counts.duplicates, plain.counts.duplicates);
    QCOMPARE(chosen.caches.size(), 2);
    // Difficulty is kept in half steps, so "4" is expected as 8 and "2" as 4. The list shown to
    // the user and the image below must agree on the same copy.
    QCOMPARE(chosen.caches.record(1).difficulty, int(expectedDifficulty.toDouble() * 2));
    const QList<DecodedRecord> records = readImageRecords(plain.image);
    QCOMPARE(records.size(), 2);
    // The code comes out trimmed and in upper case even when the copy spelled " gc2bbbb " wins.
    QCOMPARE(records.at(1).code, QByteArray("2BBBB"));
    QCOMPARE(records.at(1).difficulty, int(expectedDifficulty.toDouble() * 2));
}

QTEST_GUILESS_MAIN(ChosenImportTest)
#include "tst_chosenimport.moc"
