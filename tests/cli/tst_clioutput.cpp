// The command line's pieces of output and its file checks: the progress bar's line, the image
// summary's counts and the identity of two paths.

#include "capturedstream.h"

#include "cli/chunkprogress.h"
#include "cli/clioutput.h"
#include "cli/fileidentity.h"
#include "cli/imagesummary.h"
#include "pocketquery/querymerge.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Lets the style travel through the data table, whose cells are stored as QVariant. It must stand
// at global scope, ahead of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(ChunkProgress::Style)

class TestCliOutput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: the _data slot fills a table first, then its partner runs
    // once per row. Renaming one of a pair alone breaks the link.
    void progressEndsItsLine_data();
    void progressEndsItsLine();
    void imageSummary_data();
    void imageSummary();
    void mergeSummary_data();
    void mergeSummary();
    void fileIdentity_data();
    void fileIdentity();
    void messageIsOneLine_data();
    void messageIsOneLine();
    void jsonCarriesItsFormat();

private:
    // A member rather than a local, because fileIdentity_data() creates the files here and
    // fileIdentity() looks at them later. The directory and its contents go when the test object
    // is destroyed.
    QTemporaryDir scratch;
};

void TestCliOutput::progressEndsItsLine_data()
{
    QTest::addColumn<ChunkProgress::Style>("style");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("chunksDone");
    QTest::addColumn<QString>("text");   // after update(1) ... update(chunksDone) and abandon()

    // The bar has 40 cells, so 1 of 4 chunks fills 10 and leaves 30 blank. The leading carriage
    // return redraws over the previous bar on a terminal; a captured stream keeps both, which is
    // why the rows below join the drawings.
    const QString quarter =
        QStringLiteral("\r[##########                              ]  25% 1/4 chunks");
    const QString half =
        QStringLiteral("\r[####################                    ]  50% 2/4 chunks");
    const QString threeQuarters =
        QStringLiteral("\r[##############################          ]  75% 3/4 chunks");
    const QString whole =
        QStringLiteral("\r[########################################] 100% 4/4 chunks");
    // A failure before the first chunk has no bar to end: no empty line.
    QTest::newRow("bar not drawn") << ChunkProgress::Style::Bar << 4 << 0 << QString();
    // The newline comes from abandon(): at 50% the cursor still stands behind the bar, and the
    // next message would otherwise continue on that line.
    QTest::newRow("bar stopped short")
        << ChunkProgress::Style::Bar << 4 << 2 << quarter + half + '\n';
    // The full bar ended its own line; a failure after it (the CRC) adds none.
    QTest::newRow("bar complete") << ChunkProgress::Style::Bar << 4 << 4
                                  << quarter + half + threeQuarters + whole + '\n';
    // Each report here ends its own line, so abandon() has nothing to add. A step from 25% to 50%
    // passes several tens but prints one line.
    QTest::newRow("lines stopped short") << ChunkProgress::Style::Lines << 4 << 2
                                         << QStringLiteral("Programming: 25% (1/4 chunks)\n"
                                                           "Programming: 50% (2/4 chunks)\n");
    // Chunks 1 and 2 of 30 are below 10% and print nothing; chunk 3 reaches 10% and chunk 6
    // reaches 20%. Chunk 7 is at 23%, still in the same ten, so it stays silent.
    QTest::newRow("lines every 10 %") << ChunkProgress::Style::Lines << 30 << 7
                                      << QStringLiteral("Programming: 10% (3/30 chunks)\n"
                                                        "Programming: 20% (6/30 chunks)\n");
}

void TestCliOutput::progressEndsItsLine()
{
    QFETCH(ChunkProgress::Style, style);
    QFETCH(int, total);
    QFETCH(int, chunksDone);
    QFETCH(QString, text);

    CapturedStream stream;
    ChunkProgress progress(total, stream.stream(), style);
    // Chunks count from 1. With chunksDone at 0 the loop is skipped, and abandon() meets a bar
    // that was never drawn.
    for (int done = 1; done <= chunksDone; ++done)
        progress.update(done);
    progress.abandon();
    progress.abandon();   // a second call adds nothing
    QCOMPARE(stream.text(), text);
}

void TestCliOutput::imageSummary_data()
{
    QTest::addColumn<qint64>("cachesLoaded");
    QTest::addColumn<qint64>("cachesInFile");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("imageBytes");
    QTest::addColumn<QString>("text");

    // The column type has to match exactly, hence the qint64 around each number; a plain int
    // literal would fail Qt Test's type check.
    QTest::newRow("under the limit")
        << qint64(25) << qint64(25) << qint64(5001) << qint64(762)
        << "25 caches loaded, 0 dropped by the limit of 5001, image 762 bytes";
    // The dropped count is the file's caches less the loaded ones: 25 - 20 = 5.
    QTest::newRow("file order")
        << qint64(20) << qint64(25) << qint64(20) << qint64(642)
        << "20 caches loaded, 5 dropped by the limit of 20, image 642 bytes";
    // The import stops counting at the top of the 32-bit range.
    QTest::newRow("count at the 32-bit top")
        << qint64(5001) << qint64(std::numeric_limits<qint32>::max()) << qint64(5001)
        << qint64(120186)
        << "5001 caches loaded, 2147478646 dropped by the limit of 5001, "
           "image 120186 bytes";
    // 3000000000 - 5001 = 2999994999 does not fit a signed 32-bit integer, so this row fails if
    // the count is narrowed anywhere on the way to the text.
    QTest::newRow("count beyond 32 bits")
        << qint64(5001) << qint64(3000000000) << qint64(5001) << qint64(120186)
        << "5001 caches loaded, 2999994999 dropped by the limit of 5001, "
           "image 120186 bytes";
}

void TestCliOutput::imageSummary()
{
    QFETCH(qint64, cachesLoaded);
    QFETCH(qint64, cachesInFile);
    QFETCH(qint64, limit);
    QFETCH(qint64, imageBytes);
    QFETCH(QString, text);
    // The dropped count is not an argument; the function has to work it out from the first two.
    QCOMPARE(imageSummaryText(cachesLoaded, cachesInFile, limit, imageBytes), text);
}

void TestCliOutput::mergeSummary_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<qint64>("cachesRead");
    QTest::addColumn<qint64>("duplicates");
    QTest::addColumn<qint64>("loaded");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("text");

    // Nothing is left over for the limit: 75 read - 10 duplicates - 65 loaded = 0.
    QTest::newRow("under the limit")
        << 3 << qint64(75) << qint64(10) << qint64(65) << qint64(5001)
        << "3 files: 75 caches read, 10 duplicates dropped, 65 caches loaded, "
           "0 dropped by the limit of 5001";
    // What is neither loaded nor a duplicate was dropped by the limit.
    QTest::newRow("file order")
        << 2 << qint64(45) << qint64(15) << qint64(20) << qint64(20)
        << "2 files: 45 caches read, 15 duplicates dropped, 20 caches loaded, "
           "10 dropped by the limit of 20";
}

void TestCliOutput::mergeSummary()
{
    QFETCH(int, files);
    QFETCH(qint64, cachesRead);
    QFETCH(qint64, duplicates);
    QFETCH(qint64, loaded);
    QFETCH(qint64, limit);
    QFETCH(QString, text);
    // The limit travels beside the counts, and no dropped figure is set: for the second row the
    // text must derive 45 - 15 - 20 = 10.
    MergeCounts counts;
    counts.files = files;
    counts.cachesRead = cachesRead;
    counts.duplicates = duplicates;
    counts.loaded = loaded;
    QCOMPARE(mergeSummaryText(counts, limit), text);
}

void TestCliOutput::fileIdentity_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    // QVERIFY returns from this function on failure, so no row is added for a directory that could
    // not be made.
    QVERIFY(scratch.isValid());
    const QString original = scratch.filePath(QStringLiteral("query.gpx"));
    const QString other = scratch.filePath(QStringLiteral("other.gpx"));
    // The QFile closes at the end of each pass, so both files are completely written before
    // anything links to them or compares them.
    for (const QString &path : {original, other}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("<gpx/>"), 6);   // the same bytes: only the identity differs
    }
    QTest::newRow("one name") << original << original << true;
    // The strings differ but name one file, so comparing the paths as text would not pass.
    QTest::newRow("another spelling")
        << original << scratch.path() + QStringLiteral("/./query.gpx") << true;
#ifdef Q_OS_UNIX
    // Kept to Unix, since QFile::link makes a shortcut file on Windows, which is a file of its
    // own. The first argument is the existing target, the second the new name.
    const QString symbolicLink = scratch.filePath(QStringLiteral("link.gpx"));
    QVERIFY(QFile::link(original, symbolicLink));
    QTest::newRow("symbolic link") << original << symbolicLink << true;
    const QString hardLink = scratch.filePath(QStringLiteral("hard.gpx"));
    // A hard link is a second directory entry for the same file, so resolving paths cannot reveal
    // it; the file system's own identity has to be compared. encodeName gives the system call the
    // path in the bytes the file system uses.
    QVERIFY(::link(QFile::encodeName(original).constData(), QFile::encodeName(hardLink).constData())
            == 0);
    QTest::newRow("hard link") << original << hardLink << true;
#endif
    QTest::newRow("another file with the same bytes") << original << other << false;
    QTest::newRow("a file that does not exist")
        << original << scratch.filePath(QStringLiteral("absent.bin")) << false;
    // Two equal strings still give false: the answer is about an existing file, not about names.
    QTest::newRow("neither exists") << scratch.filePath(QStringLiteral("absent.gpx"))
                                    << scratch.filePath(QStringLiteral("absent.gpx")) << false;
}

void TestCliOutput::fileIdentity()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    // Asked in both orders, as the answer must not depend on which path comes first.
    QCOMPARE(sameExistingFile(first, second), same);
    QCOMPARE(sameExistingFile(second, first), same);
}

void TestCliOutput::messageIsOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");   // what the error stream shows
    QTest::newRow("one line") << "TREKORA_PORT=/dev/null is not a serial port"
                              << "trekora-cli: TREKORA_PORT=/dev/null is not a serial port\n";
    // The window's texts break after a colon.
    QTest::newRow("break after a colon")
        << "Cannot read file a.gpx:\nNo such file or directory."
        << "trekora-cli: Cannot read file a.gpx: No such file or directory.\n";
    QTest::newRow("parse error")
        << "PQ File parse error at line 2, column 9:\nPremature end of document."
        << "trekora-cli: PQ File parse error at line 2, column 9: Premature end of document.\n";
    // A break without a colon before it becomes a colon and a space, while one after a colon
    // becomes just a space, so no colon is doubled.
    QTest::newRow("other break") << "first\nsecond"
                                 << "trekora-cli: first: second\n";
}

void TestCliOutput::messageIsOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    CapturedStream stream;
    printMessage(stream.stream(), text);
    QCOMPARE(stream.text(), line);
}

// Every object says which layout it has, whatever the command put in it; one line each.
void TestCliOutput::jsonCarriesItsFormat()
{
    CapturedStream stream;
    printJsonObject(stream.stream(),
                    QJsonObject{{QStringLiteral("outcome"), QStringLiteral("ok")}});
    // An empty object shows that the format member comes from the printer and not from the caller.
    printJsonObject(stream.stream(), QJsonObject());
    const QStringList lines = stream.text().split(QLatin1Char('\n'));
    // Two lines, each with its newline, split into three pieces, the last one empty. An indented
    // object would give more. The check also returns on failure, which keeps the at() calls below
    // in range.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(2), QString());
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
    QCOMPARE(first.value("format").toInt(), 1);
    QCOMPARE(first.value("outcome").toString(), QStringLiteral("ok"));
    // Comparing the whole object shows that the format is its sole member here.
    QCOMPARE(QJsonDocument::fromJson(lines.at(1).toUtf8()).object(),
             QJsonObject({{QStringLiteral("format"), 1}}));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_clioutput.moc"
