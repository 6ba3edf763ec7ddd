// A zipped Pocket Query, as the geocaching site sends it, dropped onto the window and downloaded
// whole into the virtual receiver: the receiver ends up with what the .gpx inside would give it.

#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "sim/receivermodel.h"
#include "tests/pocketquery/zipwriter.h"

#include <QFile>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {
const QString kDone = QStringLiteral("Flash Programming Done.");
constexpr int kRunTimeoutMs = 60000;
constexpr int kCacheDatabaseArea = 3;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}   // namespace

class TestZippedDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void downloadsTheQueryInside_data();
    void downloadsTheQueryInside();

private:
    // Drops path onto a new window on a new virtual receiver, downloads it and gives the
    // receiver's cache database area afterwards.
    void downloadDropped(const QString &path, QByteArray *flashed);

    QTemporaryDir dir;
};

void TestZippedDrop::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestZippedDrop::downloadsTheQueryInside_data()
{
    QTest::addColumn<QString>("gpxPath");
    QTest::addColumn<QString>("waypointsPath");

    GeneratedQuery query;
    query.caches = 3000;   // an image of several chunks
    QTest::newRow("generated, alone")
        << writeFile(dir.path(), QStringLiteral("generated.gpx"), query.toXml()) << QString();
    QTest::newRow("real query beside its waypoints")
        << fixturePath(QStringLiteral("pq-25-caches.gpx"))
        << fixturePath(QStringLiteral("pq-25-caches-wpts.gpx"));
}

void TestZippedDrop::downloadsTheQueryInside()
{
    QFETCH(QString, gpxPath);
    QFETCH(QString, waypointsPath);

    // Named as the site names them: the caches' file and the waypoints' file beside it.
    ZipEntries entries{{QStringLiteral("1234567.gpx"), readAll(gpxPath)}};
    if (!waypointsPath.isEmpty())
        entries.prepend({QStringLiteral("1234567-wpts.gpx"), readAll(waypointsPath)});
    QVERIFY(!entries.last().content.isEmpty());
    const QString archive = dir.filePath(QStringLiteral("1234567.zip"));
    QVERIFY(writeZip(archive, entries));

    QByteArray fromGpx;
    downloadDropped(gpxPath, &fromGpx);
    if (QTest::currentTestFailed())
        return;
    QByteArray fromZip;
    downloadDropped(archive, &fromZip);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fromZip, fromGpx);
}

void TestZippedDrop::downloadDropped(const QString &path, QByteArray *flashed)
{
    VirtualReceiver receiver;
    WindowUnderTest subject(workerOn(receiver));
    subject.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(subject.window.get()));
    QVERIFY(subject.waitUntilSettled());
    const QByteArray before = receiver.model().flashArea(kCacheDatabaseArea);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(subject.window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(subject.window.get(), &drop);
    QCOMPARE(subject.probe.ui().selectedFileLabel->text(), path.section(QLatin1Char('/'), -1));

    QTest::mouseClick(subject.probe.ui().downloadButton, Qt::LeftButton);
    QVERIFY(subject.waitUntilSettled(kRunTimeoutMs));
    QCOMPARE(subject.panel().first(), kDone);
    QCOMPARE(subject.window->statusBar()->currentMessage(), kDone);
    QVERIFY(subject.dialogs.messages.isEmpty());
    *flashed = receiver.model().flashArea(kCacheDatabaseArea);
    QVERIFY(*flashed != before);
}

QTEST_MAIN(TestZippedDrop)
#include "tst_zippeddrop.moc"
