#include "imagereader.h"
#include "pocketquerywriter.h"
#include "flashengine/programimages.h"
#include "pocketquery/pocketqueryimport.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// trekora-cli image, run as a program: the bytes Download would program, and its texts.
class CliImageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheDownloadImage_data();
    void writesTheDownloadImage();
    void refusesWhatDownloadRefuses_data();
    void refusesWhatDownloadRefuses();
    void missingDateGivesToday();
    void unwritableOutput_data();
    void unwritableOutput();
    void usage_data();
    void usage();
    void version();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments);
    QString writeFile(const QString &name, const QByteArray &content);

    QTemporaryDir scratch;
    const QString cli = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
};

namespace {

constexpr int kRunTimeoutMs = 120000;

QString fixture(const char *name)
{
    return QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What Download builds from the same file, in this process.
QByteArray downloadImage(const QString &path, bool fifoOrder)
{
    auto database = std::make_unique<CacheDatabase>();
    PocketQuery query;
    PocketQueryImport import;
    if (import.open(path).status != ImportStatus::Ready || import.read(query, *database, fifoOrder).status != ImportStatus::Ready)
        return QByteArray();
    qint32 length = 0;
    if (!buildImage(*database, query, fifoOrder, &length))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(database->image), length);
}

} // namespace

void CliImageTest::initTestCase()
{
    QVERIFY2(QFileInfo(cli).isExecutable(), qPrintable(cli + QStringLiteral(" is not built")));
    QVERIFY(scratch.isValid());
}

CliImageTest::Run CliImageTest::run(const QStringList &arguments)
{
    QProcess process;
    process.start(cli, arguments);
    Run result;
    if (!process.waitForFinished(kRunTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString CliImageTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = scratch.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void CliImageTest::writesTheDownloadImage_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("fifoOrder");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("warning");

    const QString warning = overLimitWarningText() + QLatin1Char('\n');
    if (QFileInfo::exists(fixture("pq-25-caches.gpx"))) {
        QTest::newRow("pq-25-caches") << fixture("pq-25-caches.gpx") << false
                                      << "25 caches loaded, 0 dropped by the limit of 5001, image 762 bytes\n" << QString();
        QTest::newRow("pq-25-caches in file order") << fixture("pq-25-caches.gpx") << true
                                                    << "20 caches loaded, 5 dropped by the limit of 20, image 642 bytes\n"
                                                    << warning;
        QTest::newRow("gc-single-ns101") << fixture("gc-single-ns101.gpx") << false
                                         << "1 caches loaded, 0 dropped by the limit of 5001, image 186 bytes\n" << QString();
    }
    PocketQueryOptions options;
    options.caches = 5003;
    QVERIFY(writePocketQuery(scratch.filePath(QStringLiteral("over.gpx")), options));
    QTest::newRow("over the limit") << scratch.filePath(QStringLiteral("over.gpx")) << false
                                    << "5001 caches loaded, 2 dropped by the limit of 5001, image 120186 bytes\n" << warning;
}

void CliImageTest::writesTheDownloadImage()
{
    QFETCH(QString, input);
    QFETCH(bool, fifoOrder);
    QFETCH(QString, summary);
    QFETCH(QString, warning);

    const QString output = scratch.filePath(QStringLiteral("out.bin"));
    QStringList arguments = {QStringLiteral("image"), input, QStringLiteral("-o"), output};
    if (fifoOrder)
        arguments << QStringLiteral("--fifo");
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, summary);
    QCOMPARE(result.err, warning);
    const QByteArray expected = downloadImage(input, fifoOrder);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(readAll(output), expected);
}

void CliImageTest::refusesWhatDownloadRefuses_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << scratch.filePath(QStringLiteral("absent.gpx"))
                                  << "Cannot read file absent.gpx:\nNo such file or directory.\n";
    QTest::newRow("GPX 1.1") << writeFile(QStringLiteral("v11.gpx"), "<gpx version=\"1.1\"><wpt/></gpx>")
                             << "The file is not an GPX version 1.0 file.\n";
    QTest::newRow("other XML") << writeFile(QStringLiteral("loc.xml"), "<loc><waypoint/></loc>")
                               << "The file is not in pocket query *.gpx format.\n";
    QTest::newRow("cut off") << writeFile(QStringLiteral("cut.gpx"), "<gpx version=\"1.0\">\n<wpt lat=")
                             << "PQ File parse error at line 2, column 9:\nPremature end of document.\n";
    QTest::newRow("no caches") << writeFile(QStringLiteral("none.gpx"), "<gpx version=\"1.0\"><name>n</name></gpx>")
                               << imageFailedText() + QLatin1Char('\n');
}

void CliImageTest::refusesWhatDownloadRefuses()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    const QString output = scratch.filePath(QStringLiteral("refused.bin"));
    QFile::remove(output);
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, message);
    QCOMPARE(result.out, QString());
    QVERIFY(!QFileInfo::exists(output));
}

void CliImageTest::missingDateGivesToday()
{
    const QString input = writeFile(QStringLiteral("undated.gpx"),
                                    "<gpx version=\"1.0\"><name>undated</name><wpt lat=\"1\" lon=\"2\"><name>GC1</name></wpt></gpx>");
    const QString output = scratch.filePath(QStringLiteral("undated.bin"));
    const QDate before = QDate::currentDate();
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    const QDate after = QDate::currentDate();
    QCOMPARE(result.exitCode, 0);
    const QByteArray image = readAll(output);
    QCOMPARE(image.size(), 186);
    const int packed = readU16(image, 14);
    QVERIFY(packed == packImageDate(before.day(), before.month(), before.year())
            || packed == packImageDate(after.day(), after.month(), after.year()));
}

void CliImageTest::unwritableOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("missing folder") << scratch.filePath(QStringLiteral("no/such/folder/out.bin"));
    QTest::newRow("a folder") << scratch.path();
}

void CliImageTest::unwritableOutput()
{
    QFETCH(QString, output);
    const QString input = writeFile(QStringLiteral("ok.gpx"), "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.startsWith(QStringLiteral("trekora-cli: cannot write the image file ") + output + QStringLiteral(": ")),
             qPrintable(result.err));
}

void CliImageTest::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("inOut");   // text expected on stdout
    QTest::addColumn<QString>("inErr");   // text expected on stderr

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "  image    build the receiver's cache database image" << QString();
    QTest::newRow("image --help") << QStringList{"image", "--help"} << 0
                                  << "Usage: trekora-cli image IN.gpx -o OUT.bin [--fifo]" << QString();
    QTest::newRow("no command") << QStringList{} << 2 << QString() << "Usage: trekora-cli COMMAND";
    QTest::newRow("unknown command") << QStringList{"burn"} << 2 << QString() << "unknown command 'burn'";
    QTest::newRow("image without -o") << QStringList{"image", "in.gpx"} << 2 << QString()
                                      << "Usage: trekora-cli image IN.gpx -o OUT.bin [--fifo]";
    QTest::newRow("image without input") << QStringList{"image", "-o", "out.bin"} << 2 << QString()
                                         << "Usage: trekora-cli image";
    QTest::newRow("image with two inputs") << QStringList{"image", "a.gpx", "b.gpx", "-o", "out.bin"} << 2 << QString()
                                           << "Usage: trekora-cli image";
    QTest::newRow("image with unknown option") << QStringList{"image", "a.gpx", "-o", "out.bin", "--zip"} << 2
                                               << QString() << "Usage: trekora-cli image";
}

void CliImageTest::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, inOut);
    QFETCH(QString, inErr);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    if (inOut.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(inOut), qPrintable(result.out));
    if (inErr.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(inErr), qPrintable(result.err));
}

void CliImageTest::version()
{
    const Run result = run({QStringLiteral("--version")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("trekora-cli " TREKORA_VERSION));
    // Says which of the chip maker's programs the build carries.
    const QString standIn = QStringLiteral("stand-in image, programs only the virtual receiver");
    const QString real = QStringLiteral("chip maker's image");
    QCOMPARE(result.out.section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("boot stub: %1 (1200 bytes)").arg(bootStubImage().standIn ? standIn : real));
    QCOMPARE(result.out.section(QLatin1Char('\n'), 2, 2),
             QStringLiteral("burner: %1 (18172 bytes)").arg(burnerImage().standIn ? standIn : real));
}

QTEST_GUILESS_MAIN(CliImageTest)
#include "tst_cliimage.moc"
