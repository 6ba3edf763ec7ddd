/*
 * Starts the built trekora-cli as a child process and checks what a user would get: exit code,
 * both output streams and the bytes of the image file. Data slots prepare rows and input files,
 * the matching slot passes one row's arguments to run(), and the Run that comes back is compared
 * with the expected texts. Where the whole image matters, stepwiseImage() computes the expected
 * bytes from the same input inside the test process. The tests share one scratch folder that is
 * not emptied between them, so file names must be distinct unless a test means to overwrite.
 */
#include "flashengine/programimages.h"
#include "imagereader.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquerywriter.h"
#include "stepwiseimage.h"
#include "trekora/version.h"
#include "zipwriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    void zippedQueryGivesItsImage();
    void missingDateGivesToday();
    void refusesItsOwnInput_data();
    void refusesItsOwnInput();
    void mergesSeveralQueries();
    void refusesAnyOfItsInputs();
    void refusesAnOutputThatIsNoRegularFile();
    void unwritableOutput_data();
    void unwritableOutput();
    void usage_data();
    void usage();
    void version_data();
    void version();

private:
    // What one finished child left behind. An exitCode still at -1 means that the program did not
    // start, crashed or ran out of time; no test expects that value, so such a run fails at its
    // first comparison.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // childSetup runs in the child before trekora-cli starts (Unix only).
    Run run(const QStringList &arguments, const std::function<void()> &childSetup = {});
    // Both helpers return the full path of the file made inside scratch. They end the whole test
    // program if the file cannot be written, so callers need not check.
    QString writeFile(const QString &name, const QByteArray &content);
    QString zipOf(const QString &name, const ZipEntries &entries);

    // Lives as long as the test object, so files made in a data slot are still there when the rows
    // run. The folder is removed together with the object.
    QTemporaryDir scratch;
    const QString cli = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
};

namespace {

// Two minutes for one child. A program that hangs, for instance on a FIFO nobody reads, then fails
// its test instead of blocking the suite.
constexpr int kRunTimeoutMs = 120000;

// The folder is a string literal fixed at build time and joined to the subfolder by the
// preprocessor, so the tests can be started from any working directory.
QString fixture(const char *name)
{
    return QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery/") + QLatin1String(name);
}

// A file that cannot be opened gives an empty array, just as an empty file does. Two failed reads
// would therefore compare as equal, which is why callers that compare two results also check that
// one is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}   // namespace

// Qt Test calls this before the other slots and runs none of them if it fails, so a program that
// was not built gives one clear message instead of a failure in each test.
void CliImageTest::initTestCase()
{
    QVERIFY2(QFileInfo(cli).isExecutable(), qPrintable(cli + QStringLiteral(" is not built")));
    QVERIFY(scratch.isValid());
}

// Blocks until the child has ended, then collects its exit code and both streams. On a timeout the
// default Run is returned, and the QProcess destructor kills the child that is still running.
CliImageTest::Run CliImageTest::run(const QStringList &arguments,
                                    const std::function<void()> &childSetup)
{
    QProcess process;
#ifdef Q_OS_UNIX
    // Qt calls the modifier in the forked child just before the program is executed, so limits set
    // there do not touch the test process.
    if (childSetup)
        process.setChildProcessModifier(childSetup);
#endif
    // The arguments go to the program as a list, without a shell. Blanks in paths need no quoting,
    // and an empty string arrives as an argument of its own, which a row of usage_data() relies
    // on.
    process.start(cli, arguments);
    Run result;
    // A crash also finishes, so the exit status is checked as well: after a crash the exit code
    // has no meaning.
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
    // A short write counts as a failure too. qFatal() is used because QVERIFY returns without a
    // value and so does not fit a function that returns a path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString CliImageTest::zipOf(const QString &name, const ZipEntries &entries)
{
    const QString path = scratch.filePath(name);
    if (!writeZip(path, entries))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The image sizes in the summaries follow 162 + 24 n bytes for n loaded caches: 186 for 1, 642 for
// 20, 762 for 25 and 120186 for 5001. A change to the record size or to the fixed part shows up in
// each row.
void CliImageTest::writesTheDownloadImage_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("fifoOrder");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("warning");

    // Taken from the function that supplies the warning, so a new wording there needs no change
    // here. Only the program's prefix and the line end are spelled out.
    const QString warning =
        QStringLiteral("trekora-cli: ") + overLimitWarningText() + QLatin1Char('\n');
    QTest::newRow("pq-25-caches")
        << fixture("pq-25-caches.gpx") << false
        << "25 caches loaded, 0 dropped by the limit of 5001, image 762 bytes\n"
        << QString();
    // The same 25 caches as in the row above, but file order has a limit of 20, so 5 are dropped
    // and the warning appears.
    QTest::newRow("pq-25-caches in file order")
        << fixture("pq-25-caches.gpx") << true
        << "20 caches loaded, 5 dropped by the limit of 20, image 642 bytes\n"
        << warning;
    QTest::newRow("gc-single-ns101")
        << fixture("gc-single-ns101.gpx") << false
        << "1 caches loaded, 0 dropped by the limit of 5001, image 186 bytes\n"
        << QString();
    // Two caches more than the limit of 5001, the smallest query here that exceeds it without
    // --fifo. It is generated when the rows are built.
    PocketQueryOptions options;
    options.caches = 5003;
    QVERIFY(writePocketQuery(scratch.filePath(QStringLiteral("over.gpx")), options));
    QTest::newRow("over the limit")
        << scratch.filePath(QStringLiteral("over.gpx")) << false
        << "5001 caches loaded, 2 dropped by the limit of 5001, image 120186 bytes\n"
        << warning;
}

void CliImageTest::writesTheDownloadImage()
{
    QFETCH(QString, input);
    QFETCH(bool, fifoOrder);
    QFETCH(QString, summary);
    QFETCH(QString, warning);

    // The rows share this name, so a later row writes over the image of an earlier one. Their
    // images differ in size, so a file left unchanged would not match.
    const QString output = scratch.filePath(QStringLiteral("out.bin"));
    QStringList arguments = {QStringLiteral("image"), input, QStringLiteral("-o"), output};
    if (fifoOrder)
        arguments << QStringLiteral("--fifo");
    const Run result = run(arguments);
    // Dropping caches is a warning and no failure: the exit code stays 0 and the image is written.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, summary);
    QCOMPARE(result.err, warning);
    const QByteArray expected = stepwiseImage(input, fifoOrder);
    // Without this, an expected image that could not be built would match an output that could not
    // be read, since both would be empty.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(readAll(output), expected);
}

void CliImageTest::refusesWhatDownloadRefuses_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");   // after "trekora-cli: ", on one line

    // This name must not be written by any test in the shared folder. The message gives the bare
    // file name although the program was passed the full path.
    QTest::newRow("missing file") << scratch.filePath(QStringLiteral("absent.gpx"))
                                  << "Cannot read file absent.gpx: No such file or directory.\n";
    QTest::newRow("GPX 1.1") << writeFile(QStringLiteral("v11.gpx"),
                                          "<gpx version=\"1.1\"><wpt/></gpx>")
                             << "The file is not an GPX version 1.0 file.\n";
    QTest::newRow("other XML") << writeFile(QStringLiteral("loc.xml"), "<loc><waypoint/></loc>")
                               << "The file is not in pocket query *.gpx format.\n";
    // The reported position is where the unclosed tag opens, the first character of the second
    // line, and not where the text ends.
    QTest::newRow("cut off") << writeFile(QStringLiteral("cut.gpx"),
                                          "<gpx version=\"1.0\">\n<wpt lat=")
                             << "PQ File parse error at line 2, column 1: unclosed token\n";
    // The entry is well-formed GPX 1.0 with a waypoint in it, so its content would not rule it
    // out. The name ending in -wpts does.
    QTest::newRow("archive of waypoints only")
        << zipOf(QStringLiteral("wpts.zip"),
                 {{QStringLiteral("1234567-wpts.gpx"),
                   "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>"}})
        << "Cannot read file wpts.zip: The archive holds no Pocket Query *.gpx file.\n";
    // Reads without an error but holds no waypoint. The refusal comes from building the image,
    // hence the text from imageFailedText().
    QTest::newRow("no caches") << writeFile(QStringLiteral("none.gpx"),
                                            "<gpx version=\"1.0\"><name>n</name></gpx>")
                               << imageFailedText() + QLatin1Char('\n');
}

void CliImageTest::refusesWhatDownloadRefuses()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    const QString output = scratch.filePath(QStringLiteral("refused.bin"));
    // An output left by an earlier row would make the last check fail, so it is removed first.
    // After that, a file under this name can only come from this run.
    QFile::remove(output);
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, QStringLiteral("trekora-cli: ") + message);
    QCOMPARE(result.out, QString());
    QVERIFY(!QFileInfo::exists(output));
}

void CliImageTest::zippedQueryGivesItsImage()
{
    // Two queries in one archive, each beside its waypoints: both are read and merged, as two
    // files would be.
    QByteArray gpxOf[2];
    // The loop value also picks the slot: 2 caches go to gpxOf[0] and 3 to gpxOf[1]. Both rounds
    // write the same path, so the bytes are read back before the next round replaces them.
    for (int caches : {2, 3}) {
        PocketQueryOptions options;
        options.caches = caches;
        const QString path = scratch.filePath(QStringLiteral("caches.gpx"));
        QVERIFY(writePocketQuery(path, options));
        gpxOf[caches - 2] = readAll(path);
    }
    const QString smaller = writeFile(QStringLiteral("smaller.gpx"), gpxOf[0]);
    const QString larger = writeFile(QStringLiteral("larger.gpx"), gpxOf[1]);
    // The -wpts entries carry bytes that would show if they were read: the first is two documents
    // in a row, which is not well-formed XML, and the other would add 2 to the number of caches
    // read.
    const QString input =
        zipOf(QStringLiteral("pq.zip"), {{QStringLiteral("1234567-wpts.gpx"), gpxOf[1] + gpxOf[1]},
                                         {QStringLiteral("1234567.gpx"), gpxOf[0]},
                                         {QStringLiteral("7654321-wpts.gpx"), gpxOf[0]},
                                         {QStringLiteral("7654321.gpx"), gpxOf[1]}});
    const QString output = scratch.filePath(QStringLiteral("zipped.bin"));
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 0);
    // The note about several queries goes to stderr although the run succeeds, so stdout holds the
    // summary alone.
    QCOMPARE(result.err, QStringLiteral("trekora-cli: The archive holds 2 Pocket Queries, each "
                                        "read: 1234567.gpx, 7654321.gpx.\n"));
    // 2 + 3 = 5 caches are read. The smaller query's 2 are also in the larger one and are dropped
    // as duplicates, which leaves 3.
    QCOMPARE(result.out, QStringLiteral("2 files: 5 caches read, 2 duplicates dropped, 3 caches "
                                        "loaded, 0 dropped by the limit of 5001, image %1 bytes\n")
                             .arg(readAll(output).size()));
    // The reference run takes the two queries as plain files in the order they have in the
    // archive, because a merged image carries the first file's name.
    const QString separate = scratch.filePath(QStringLiteral("separate.bin"));
    QCOMPARE(
        run({QStringLiteral("image"), smaller, larger, QStringLiteral("-o"), separate}).exitCode,
        0);
    // Guards the comparison below, which two unreadable files would pass.
    QVERIFY(!readAll(separate).isEmpty());
    QCOMPARE(readAll(output), readAll(separate));
}

void CliImageTest::missingDateGivesToday()
{
    const QString input = writeFile(QStringLiteral("undated.gpx"),
                                    "<gpx version=\"1.0\"><name>undated</name><wpt lat=\"1\" "
                                    "lon=\"2\"><name>GC1</name></wpt></gpx>");
    const QString output = scratch.filePath(QStringLiteral("undated.bin"));
    // The day is taken before and after the run, and either one is accepted, so the test also
    // passes when midnight falls while the child is running.
    const QDate before = QDate::currentDate();
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    const QDate after = QDate::currentDate();
    QCOMPARE(result.exitCode, 0);
    const QByteArray image = readAll(output);
    // 186 bytes is the image of one cache. Checking the size first also makes sure that there are
    // bytes at offset 14 to read.
    QCOMPARE(image.size(), 186);
    // The image keeps its date packed into the 16-bit value at offset 14. The expected values are
    // packed by packImageDate() rather than written out by hand.
    const int packed = readU16(image, 14);
    QVERIFY(packed == packImageDate(before.day(), before.month(), before.year())
            || packed == packImageDate(after.day(), after.month(), after.year()));
}

void CliImageTest::refusesItsOwnInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    const QString input = writeFile(QStringLiteral("own.gpx"),
                                    "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    QTest::newRow("same name") << input << input;
    // The same file under a different string, which a plain comparison of the two paths would
    // miss.
    QTest::newRow("another spelling") << input << scratch.path() + QStringLiteral("/./own.gpx");
#ifdef Q_OS_UNIX
    const QString symbolicLink = scratch.filePath(QStringLiteral("own-link.gpx"));
    QVERIFY(QFile::link(input, symbolicLink));
    QTest::newRow("symbolic link to the input") << input << symbolicLink;
    QTest::newRow("input named through a symbolic link") << symbolicLink << input;
    const QString hardLink = scratch.filePath(QStringLiteral("own-hard.gpx"));
    // A hard link is a second, equal name of the file. Resolving links or cleaning up the path
    // does not lead from one name to the other, so this row needs a check of the file's identity.
    QVERIFY(::link(QFile::encodeName(input).constData(), QFile::encodeName(hardLink).constData())
            == 0);
    QTest::newRow("hard link to the input") << input << hardLink;
#endif
}

// An output that is the input, under any name, would replace the Pocket Query with its image.
void CliImageTest::refusesItsOwnInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    // Read before the run, so that the last comparison shows the refusal came before any write to
    // the input.
    const QByteArray before = readAll(input);
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 2);
    // Both paths appear as they were typed, the output first, and not in a resolved form. This
    // lets the user recognise them when a link is involved.
    QCOMPARE(result.err,
             QStringLiteral("trekora-cli: the image file %1 is the Pocket Query %2 itself; "
                            "give -o another file\n")
                 .arg(output, input));
    QCOMPARE(result.out, QString());
    QCOMPARE(readAll(input), before);
}

// Generated queries share their first caches: the second file adds only the ones after them.
void CliImageTest::mergesSeveralQueries()
{
    PocketQueryOptions three;
    three.caches = 3;
    const QString first = scratch.filePath(QStringLiteral("three.gpx"));
    QVERIFY(writePocketQuery(first, three));
    PocketQueryOptions five;
    five.caches = 5;
    five.name = QStringLiteral("Five");
    const QString second = scratch.filePath(QStringLiteral("five.gpx"));
    QVERIFY(writePocketQuery(second, five));

    const QString output = scratch.filePath(QStringLiteral("merged.bin"));
    const Run result = run({QStringLiteral("image"), first, second, QStringLiteral("-o"), output});
    QCOMPARE(result.exitCode, 0);
    // 3 + 5 = 8 caches are read, the 3 shared ones are dropped, 5 remain, and 162 + 5 * 24 = 282
    // bytes.
    QCOMPARE(result.out,
             QStringLiteral("2 files: 8 caches read, 3 duplicates dropped, 5 caches loaded, "
                            "0 dropped by the limit of 5001, image 282 bytes\n"));
    QCOMPARE(result.err, QString());
    const QList<DecodedRecord> records = readImageRecords(readAll(output));
    QCOMPARE(records.size(), 5);
    // The merged image holds what the larger file alone holds, under the first file's name.
    const QList<DecodedRecord> alone = readImageRecords(stepwiseImage(second, false));
    // Comparing codes at equal positions checks the order as well as the set, and leaves out the
    // name, which the two images need not share.
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(records.at(i).code, alone.at(i).code);
}

// The output is the second input here, so a check against the first input alone would let it
// through. One argument fills both places of %1 because the two paths are the same string.
void CliImageTest::refusesAnyOfItsInputs()
{
    const QString first = writeFile(QStringLiteral("first.gpx"),
                                    "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    const QString second = writeFile(QStringLiteral("second.gpx"),
                                     "<gpx version=\"1.0\"><wpt lat=\"3\" lon=\"4\"/></gpx>");
    const QByteArray before = readAll(second);
    const Run result = run({QStringLiteral("image"), first, second, QStringLiteral("-o"), second});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err,
             QStringLiteral("trekora-cli: the image file %1 is the Pocket Query %1 itself; "
                            "give -o another file\n")
                 .arg(second));
    QCOMPARE(readAll(second), before);
}

// Run as root, writing the image would replace a FIFO or a device node with a regular file.
void CliImageTest::refusesAnOutputThatIsNoRegularFile()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are a Unix matter");
#else
    const QString input = writeFile(QStringLiteral("query.gpx"),
                                    "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    const QString fifo = scratch.filePath(QStringLiteral("image.fifo"));
    // mkfifo() fails if the name exists, so no other test may use it. The FIFO stays in the folder
    // afterwards.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Nobody reads this FIFO. Opening it for writing would block until a reader came, so a program
    // that did not check first would run into the timeout.
    const Run result = run({QStringLiteral("image"), input, QStringLiteral("-o"), fifo});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err,
             QStringLiteral(
                 "trekora-cli: the image file %1 is not a regular file; give -o another file\n")
                 .arg(fifo));
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat status
    {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
#endif
}

void CliImageTest::unwritableOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");               // the system's words; empty: not checked
    QTest::addColumn<bool>("needsPermissionChecks");   // root passes them
    QTest::addColumn<bool>("limitFileSize");           // the child may write no byte to a file

    // The system's words for an error number; elsewhere than on Unix Qt takes other words.
    const auto systemReason = [](int error) {
#ifdef Q_OS_UNIX
        return QString::fromLocal8Bit(std::strerror(error));
#else
        Q_UNUSED(error);
        return QString();
#endif
    };
    // Each row names an output that cannot be written for a different reason. Where the reason is
    // known, the whole message is compared; otherwise only its beginning is.
    QTest::newRow("missing folder") << scratch.filePath(QStringLiteral("no/such/folder/out.bin"))
                                    << systemReason(ENOENT) << false << false;
    QTest::newRow("a folder") << scratch.path() << QString() << false << false;
    const QString regular = writeFile(QStringLiteral("regular"), "not a folder");
    // A regular file stands where the path needs a folder, which the system reports as ENOTDIR and
    // not as a missing file.
    QTest::newRow("under a regular file")
        << regular + QStringLiteral("/out.bin") << systemReason(ENOTDIR) << false << false;
    // The folder is created first and then loses its write permission. It stays empty, so it can
    // still be removed with scratch.
    QDir(scratch.path()).mkdir(QStringLiteral("read-only"));
    const QString readOnly = scratch.filePath(QStringLiteral("read-only"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QTest::newRow("read-only folder")
        << readOnly + QStringLiteral("/out.bin") << systemReason(EACCES) << true << false;
#ifdef Q_OS_UNIX
    // Stands in for a full disk: every write fails after the file was made. An earlier image
    // under that name must survive whole.
    QTest::newRow("no room for a byte")
        << scratch.filePath(QStringLiteral("kept.bin")) << systemReason(EFBIG) << false << true;
#endif
}

// A write that fails says why, leaves no file behind and keeps an earlier one whole.
void CliImageTest::unwritableOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QFETCH(bool, needsPermissionChecks);
    QFETCH(bool, limitFileSize);
#ifdef Q_OS_UNIX
    // Permission bits do not stop root, so the write would succeed and the row would fail for no
    // fault of the program.
    if (needsPermissionChecks && geteuid() == 0)
        QSKIP("Not for root: root writes into a read-only folder");
#endif
    const QString input = writeFile(QStringLiteral("ok.gpx"),
                                    "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></gpx>");
    const QByteArray earlier("an earlier image");
    // The output of this row lies directly in scratch, so its bare file name leads writeFile() to
    // the same path.
    if (limitFileSize)
        writeFile(QFileInfo(output).fileName(), earlier);
    // True for the row whose output is the scratch folder itself and for the one with an earlier
    // image; the run must not change it either way.
    const bool existedBefore = QFileInfo::exists(output);

    std::function<void()> childSetup;
#ifdef Q_OS_UNIX
    if (limitFileSize) {
        // Both the size limit and the ignored signal survive the execution of the new program. The
        // limit applies to files and not to pipes, so the error message still reaches the test.
        childSetup = [] {
            const rlimit noBytes{0, 0};
            setrlimit(RLIMIT_FSIZE, &noBytes);
            // The write then fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
        };
    }
#endif
    // Taken after the input and the earlier image were written, so they count as present. Hidden
    // entries are listed too, because a temporary file may have a name that starts with a dot.
    const QStringList before =
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const Run result =
        run({QStringLiteral("image"), input, QStringLiteral("-o"), output}, childSetup);
    QCOMPARE(result.exitCode, 2);
    const QString prefix =
        QStringLiteral("trekora-cli: cannot write the image file ") + output + QStringLiteral(": ");
    QVERIFY2(result.err.startsWith(prefix), qPrintable(result.err));
    if (!reason.isEmpty())
        QCOMPARE(result.err, prefix + reason + QLatin1Char('\n'));
    QCOMPARE(result.out, QString());
    // Nothing new in the folder (no half-written or temporary file), and an earlier file whole.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             before);
    QCOMPARE(QFileInfo::exists(output), existedBefore);
    if (limitFileSize)
        QCOMPARE(readAll(output), earlier);
}

// The two texts are fragments that must occur in their stream. An empty one is stricter: that
// stream must then be empty. Help that was asked for goes to stdout with exit code 0, a wrong call
// to stderr with 2.
void CliImageTest::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("inOut");   // text expected on stdout
    QTest::addColumn<QString>("inErr");   // text expected on stderr

    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "  image    build the receiver's cache database image" << QString();
    QTest::newRow("help") << QStringList{"help"} << 0
                          << "  image    build the receiver's cache database image" << QString();
    QTest::newRow("help image") << QStringList{"help", "image"} << 0
                                << "Usage: trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo]"
                                << QString();
    QTest::newRow("image -h") << QStringList{"image", "-h"} << 0
                              << "Usage: trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo]"
                              << QString();
    QTest::newRow("image --help") << QStringList{"image", "--help"} << 0
                                  << "Usage: trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo]"
                                  << QString();
    QTest::newRow("no command") << QStringList{} << 2 << QString()
                                << "Usage: trekora-cli [--port NAME] [--chip-programs DIR] COMMAND";
    QTest::newRow("unknown command")
        << QStringList{"burn"} << 2 << QString() << "unknown command 'burn'";
    // The input does not exist, yet the complaint is about the absent -o: the arguments are
    // checked before a file is read.
    QTest::newRow("image without -o")
        << QStringList{"image", "in.gpx"} << 2 << QString()
        << "trekora-cli: Give the image file with -o OUT.bin.\n\n"
           "Usage: trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo]";
    QTest::newRow("image without input")
        << QStringList{"image", "-o", "out.bin"} << 2 << QString() << "Usage: trekora-cli image";
    QTest::newRow("image with an empty input") << QStringList{"image", "a.gpx", "", "-o", "out.bin"}
                                               << 2 << QString() << "Usage: trekora-cli image";
    // Neither file exists in the working directory. The message counts the inputs from 1 and names
    // the first one that fails.
    QTest::newRow("image with two missing inputs")
        << QStringList{"image", "a.gpx", "b.gpx", "-o", "out.bin"} << 2 << QString()
        << "trekora-cli: file 1 of 2, a.gpx, cannot be loaded:";
    QTest::newRow("image with unknown option")
        << QStringList{"image", "a.gpx", "-o", "out.bin", "--zip"} << 2 << QString()
        << "Usage: trekora-cli image";
}

void CliImageTest::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, inOut);
    QFETCH(QString, inErr);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // contains() accepts an empty text in any output, so the empty case needs its own exact
    // comparison.
    if (inOut.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(inOut), qPrintable(result.out));
    if (inErr.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(inErr), qPrintable(result.err));
}

void CliImageTest::version_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--version") << QStringLiteral("--version");
    QTest::newRow("-v") << QStringLiteral("-v");
}

void CliImageTest::version()
{
    QFETCH(QString, option);
    const Run result = run({option});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("trekora-cli " TREKORA_VERSION));
    // Says where each of the chip maker's programs comes from; this build finds none but its own.
    const QString standIn = QStringLiteral("stand-in image, programs only the virtual receiver");
    const QString real = QStringLiteral("embedded chip maker's image");
    // The test program asks its own bootStubImage() which wording to expect, so the check fits
    // builds with either image. The size is the same in both cases.
    QCOMPARE(result.out.section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("boot stub: %1 (1200 bytes)")
                 .arg(bootStubImage().isStandIn() ? standIn : real));
    QCOMPARE(
        result.out.section(QLatin1Char('\n'), 2, 2),
        QStringLiteral("burner: %1 (18172 bytes)").arg(burnerImage().isStandIn() ? standIn : real));
}

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(CliImageTest)
#include "tst_cliimage.moc"
