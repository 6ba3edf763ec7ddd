// Several real Pocket Queries loaded as one, through the worker into the virtual receiver: the
// flash reads back as the files' caches, each once, in the order the files were given.

#include "loader/downloadimport.h"
#include "loader/receiverworker.h"
#include "pocketquery/cachedatabase.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/pocketquery/imagereader.h"
#include "tests/support/virtualreceiverport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kDatabaseArea = 3;
constexpr int kTitleOffset = 18;   // the header block's title field

const char *const kFixtures[] = {"pq-25-caches.gpx", "gc-names-no-ext.gpx",
                                 "lab-caches-sparse.gpx"};

QString fixture(const char *name)
{
    return QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery/") + QLatin1String(name);
}

// A record as the receiver shows it, to compare records of different images.
QByteArray recordKey(const DecodedRecord &record)
{
    return record.code + '/' + QByteArray::number(record.latitude, 'f', 5) + '/'
           + QByteArray::number(record.longitude, 'f', 5);
}

}   // namespace

class TestMergedLoad : public QObject
{
    Q_OBJECT

private slots:
    void threeFixturesInOneFlash();
};

void TestMergedLoad::threeFixturesInOneFlash()
{
    QStringList paths;
    for (const char *name : kFixtures)
        paths.append(fixture(name));
    // What each file loads alone, one after the other; these fixtures share no cache.
    QList<QByteArray> expected;
    for (const QString &path : paths) {
        const DownloadImport alone = importForDownload({path}, false);
        QVERIFY2(alone.imageBuilt(), qPrintable(alone.outcome.message));
        for (const DecodedRecord &record : readImageRecords(alone.image))
            expected.append(recordKey(record));
    }
    const QString firstTitle = importForDownload({paths.first()}, false).title;

    VirtualReceiver receiver;
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
    // A copy of the last file: every one of its caches is a duplicate.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString copy = scratch.filePath(QStringLiteral("copy.gpx"));
    QVERIFY(QFile::copy(paths.last(), copy));
    const DownloadImport merged = importForDownload(paths + QStringList{copy}, false);
    QVERIFY(merged.imageBuilt());
    QCOMPARE(merged.counts.files, 4);
    QCOMPARE(merged.counts.loaded, qint64(expected.size()));
    QCOMPARE(merged.counts.duplicates, merged.counts.cachesRead - merged.counts.loaded);
    QVERIFY(merged.counts.duplicates > 0);
    QCOMPARE(merged.title, firstTitle + QStringLiteral(" +3"));

    worker.probe();
    worker.program(merged.image);
    QCOMPARE(programmed.count(), 1);
    QVERIFY(programmed.first().first().value<LoadResult>().ok());

    const QByteArray flash = receiver.model().flashArea(kDatabaseArea).left(merged.image.size());
    QCOMPARE(flash, merged.image);
    QList<QByteArray> written;
    for (const DecodedRecord &record : readImageRecords(flash))
        written.append(recordKey(record));
    QCOMPARE(written, expected);
    QCOMPARE(
        flash.mid(kTitleOffset, kTitleFieldSize),
        (firstTitle + QStringLiteral(" +3")).toLatin1().leftJustified(kTitleFieldSize, '\0', true));
}

QTEST_GUILESS_MAIN(TestMergedLoad)
#include "tst_mergedload.moc"
