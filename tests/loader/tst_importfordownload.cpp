#include "loader/downloadimport.h"
#include "pocketquery/cachedatabase.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(ImportStatus)

namespace {
// Download's steps one by one, as the window took them before they were one call.
QByteArray imageByHand(const QString &path, bool fifoOrder)
{
    auto database = std::make_unique<CacheDatabase>();
    PocketQuery query;
    PocketQueryImport import;
    if (import.open(path).status != ImportStatus::Ready
        || import.read(query, *database, fifoOrder).status != ImportStatus::Ready)
        return QByteArray();
    qint32 length = 0;
    if (!buildImage(*database, query, fifoOrder, &length))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(database->image), length);
}
} // namespace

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

        const DownloadImport imported = importForDownload(path, fifoOrder);
        QCOMPARE(imported.outcome.status, ImportStatus::Ready);
        QVERIFY(imported.imageBuilt());
        QCOMPARE(imported.overLimit, overLimit);
        QCOMPARE(imported.cachesInFile, caches);
        QCOMPARE(imported.cachesLoaded, loaded);
        QCOMPARE(imported.title, options.name);
        QCOMPARE(imported.image, imageByHand(path, fifoOrder));
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ImportStatus>("status");

        QTest::newRow("no file chosen") << QString() << QByteArray() << ImportStatus::NoFileChosen;
        QTest::newRow("missing file") << QStringLiteral("absent.gpx") << QByteArray() << ImportStatus::CannotRead;
        QTest::newRow("cut off") << QStringLiteral("cut.gpx") << QByteArray("<gpx version=\"1.0\">\n<wpt lat=")
                                 << ImportStatus::ParseError;
        QTest::newRow("other XML") << QStringLiteral("loc.xml") << QByteArray("<loc><waypoint/></loc>")
                                   << ImportStatus::NotPocketQuery;
        QTest::newRow("GPX 1.1") << QStringLiteral("v11.gpx") << QByteArray("<gpx version=\"1.1\"><wpt/></gpx>")
                                 << ImportStatus::NotGpx10;
        QTest::newRow("no caches") << QStringLiteral("none.gpx")
                                   << QByteArray("<gpx version=\"1.0\"><name>n</name></gpx>")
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
        const DownloadImport imported = importForDownload(path, false);
        QCOMPARE(imported.outcome.status, status);
        QVERIFY(!imported.outcome.message.isEmpty());
        if (status == ImportStatus::ImageFailed)
            QCOMPARE(imported.outcome.message, imageFailedText());
        QVERIFY(!imported.imageBuilt());
        QVERIFY(imported.image.isEmpty());
    }

private:
    QTemporaryDir scratch;
};

QTEST_GUILESS_MAIN(TestImportForDownload)
#include "tst_importfordownload.moc"
