/*
 * Runs PocketQueryImport on files, and on things that are not regular files, in a temporary folder
 * and checks status, message and result. Most tests go through importFile, which opens the path,
 * reads it into a new QueryMerge and, only on success, makes that the current merge, takes its
 * query and fills the database's records. Since a failure returns before those steps, a test can
 * import a good file, then a bad one, and expect the good one's state. init gives each test
 * function and data row a new database and an empty query, while the folder lasts for the whole
 * run.
 */
#include "imagereader.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querymerge.h"
#include "pocketquerywriter.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class PocketQueryImportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void noFileChosen();
    void missingFile();
    void directoryCannotBeRead();
    void specialFilesAreNotOpened_data();
    void specialFilesAreNotOpened();
    void unreadableFile();
    void readWithoutOpen();
    void readsTheFileItOpened_data();
    void readsTheFileItOpened();

    void checksTheFile_data();
    void checksTheFile();
    void failedParseChangesNothing();
    void failedChecksChangeNothing();

    void takesName_data();
    void takesName();
    void takesDate_data();
    void takesDate();

    void cacheLimits_data();
    void cacheLimits();
    void clearsSlotsOfEarlierImports();
    void noCachesFailsTheBuild();
    void entityBombIsRefused();
    void deepNestingImports();
    void hundredMegabyteFile();

private:
    // Returns the full path. A file of the same name is overwritten, which matters because all
    // tests share one folder.
    QString writeFile(const QString &name, const QByteArray &content);
    // Reads the file into the merge of this test function and the database's records, as
    // Download does; query is what the merge makes of the files read so far.
    ImportOutcome importFile(const QString &path, bool fifoOrder = false);

    QTemporaryDir scratch;
    std::unique_ptr<CacheDatabase> database;
    // Null until an import succeeds, so a test must check for Ready before it reads counts()
    // through it.
    std::unique_ptr<QueryMerge> merge;
    PocketQuery query;
};

namespace {

// rootAttributes follow the namespace directly, so they must start with a blank; an empty argument
// gives a root without a version.
QByteArray gpx(const QByteArray &body, const QByteArray &rootAttributes = " version=\"1.0\"")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx "
           "xmlns=\"http://www.topografix.com/GPX/1/0\""
           + rootAttributes + ">\n" + body + "\n</gpx>\n";
}

QByteArray wpt(const QByteArray &name)
{
    return "<wpt lat=\"10.5\" lon=\"20.25\"><name>" + name + "</name></wpt>";
}

// Looks the text up in the context PocketQueryImport. No translator is installed here, so
// translate() hands back the source text itself, and the expected message must match it letter for
// letter.
QString guiText(const char *text)
{
    return QCoreApplication::translate("PocketQueryImport", text);
}

}   // namespace

void PocketQueryImportTest::init()
{
    QVERIFY(scratch.isValid());
    database = std::make_unique<CacheDatabase>();
    merge.reset();
    query = PocketQuery();
}

QString PocketQueryImportTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = scratch.filePath(name);
    QFile file(path);
    // qFatal ends the run, since QVERIFY returns without a value and cannot be used in a function
    // that returns a path. The QFile closes on return, so the content is in place before the
    // import opens it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

ImportOutcome PocketQueryImportTest::importFile(const QString &path, bool fifoOrder)
{
    PocketQueryImport import;
    // A failed open returns here, so merge, query and database keep what the last good import
    // left.
    const ImportOutcome opened = import.open(path);
    if (opened.status != ImportStatus::Ready)
        return opened;
    // One file per merge, as a single Download reads it; a failed read leaves the last one.
    auto next = std::make_unique<QueryMerge>(cacheLimit(fifoOrder), false);
    // The read goes into next and not into merge, so a read that fails half-way cannot leave a
    // partly filled merge behind.
    const ImportOutcome outcome = import.read(*next);
    if (outcome.status == ImportStatus::Ready) {
        // Only now does the new merge replace the old one. The query and the records have to be
        // taken from it together, since tests read cacheCount from one and the codes from the
        // other.
        merge = std::move(next);
        query = merge->query();
        merge->fillRecords(*database);
    }
    return outcome;
}

void PocketQueryImportTest::noFileChosen()
{
    PocketQueryImport import;
    const ImportOutcome outcome = import.open(QString());
    QCOMPARE(outcome.status, ImportStatus::NoFileChosen);
    QCOMPARE(outcome.message, QStringLiteral("Please pick a file first..."));
}

void PocketQueryImportTest::missingFile()
{
    // Chosen, then deleted before Download.
    const QString path = writeFile(QStringLiteral("gone.gpx"), gpx(wpt("GC1")));
    QVERIFY(QFile::remove(path));
    const ImportOutcome outcome = importFile(path);
    // The message names the file without its folder, followed by the system's text for the error
    // and a full stop.
    QCOMPARE(outcome.status, ImportStatus::CannotRead);
    QCOMPARE(outcome.message,
             QStringLiteral("Cannot read file gone.gpx:\nNo such file or directory."));
}

void PocketQueryImportTest::directoryCannotBeRead()
{
    const QString path = scratch.filePath(QStringLiteral("folder.gpx"));
    QVERIFY(QDir().mkpath(path));
    const ImportOutcome outcome = importFile(path);
    QCOMPARE(outcome.status, ImportStatus::CannotRead);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Cannot read file folder.gpx:\n")),
             qPrintable(outcome.message));
    QVERIFY(outcome.message.endsWith(QLatin1Char('.')));
}

void PocketQueryImportTest::specialFilesAreNotOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("socket") << "socket";
}

void PocketQueryImportTest::specialFilesAreNotOpened()
{
    QFETCH(QString, kind);
    QString path = scratch.filePath(kind + QStringLiteral(".gpx"));
    if (kind == QLatin1String("fifo")) {
        // Opened, it would wait for a writer for ever.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // The device would open and read as empty, and an empty file is a parse error, so
        // CannotRead shows that its type was checked first.
        path = QStringLiteral("/dev/null");
    } else {
        // bind() creates the socket's entry in the file system and close() does not remove it, so
        // the path still names a socket when the import looks at it.
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The address is zeroed and the name must be shorter than sun_path, so at least one null
        // ends the path. A temporary folder with a very long path stops the test here instead of
        // binding to a cut name.
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        close(listener);
    }
    const ImportOutcome outcome = importFile(path);
    QCOMPARE(outcome.status, ImportStatus::CannotRead);
    QCOMPARE(outcome.message, QStringLiteral("Cannot read file %1:\nnot a regular file.")
                                  .arg(QFileInfo(path).fileName()));
}

void PocketQueryImportTest::unreadableFile()
{
    if (geteuid() == 0)
        QSKIP("Not for root: file permissions do not stop root reading (the directory case "
              "covers CannotRead)");
    const QString path = writeFile(QStringLiteral("locked.gpx"), gpx(wpt("GC1")));
    // Empty permissions clear the bits for the owner too. The file can still be deleted at the
    // end, since that needs rights on the folder and not on the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const ImportOutcome outcome = importFile(path);
    QCOMPARE(outcome.status, ImportStatus::CannotRead);
    QCOMPARE(outcome.message, QStringLiteral("Cannot read file locked.gpx:\nPermission denied."));
}

void PocketQueryImportTest::readWithoutOpen()
{
    PocketQueryImport import;
    QueryMerge unread(kMaxCaches, false);
    const ImportOutcome outcome = import.read(unread);
    QCOMPARE(outcome.status, ImportStatus::CannotRead);
    QVERIFY(!outcome.message.isEmpty());
}

void PocketQueryImportTest::readsTheFileItOpened_data()
{
    QTest::addColumn<bool>("zipped");
    QTest::newRow("Pocket Query") << false;
    QTest::newRow("archive") << true;
}

// Once opened, the file is what is read, whatever its path comes to name: here a FIFO, which a
// read by name would wait on for ever.
void PocketQueryImportTest::readsTheFileItOpened()
{
    QFETCH(bool, zipped);
    const QByteArray twoCaches = gpx(wpt("GC1") + wpt("GC2"));
    // Each row has its own name, because the FIFO is left at the path and mkfifo fails on a name
    // that already exists.
    const QString name = zipped ? QStringLiteral("swapped.zip") : QStringLiteral("swapped.gpx");
    const QString path = scratch.filePath(name);
    if (zipped)
        QVERIFY(writeZip(path, {{QStringLiteral("1234567.gpx"), twoCaches}}));
    else
        writeFile(name, twoCaches);
    PocketQueryImport import;
    QCOMPARE(import.open(path).status, ImportStatus::Ready);
    // This takes away the name only. On POSIX systems the content stays readable through a
    // descriptor that is already open, so the import can still reach the two caches.
    QVERIFY(QFile::remove(path));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QueryMerge swapped(kMaxCaches, false);
    QCOMPARE(import.read(swapped).status, ImportStatus::Ready);
    QCOMPARE(swapped.counts().loaded, qint64(2));
}

void PocketQueryImportTest::checksTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ImportStatus>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("Pocket Query") << gpx(wpt("GC1")) << ImportStatus::Ready << QString();
    QTest::newRow("no version attribute")
        << gpx(wpt("GC1"), "") << ImportStatus::Ready << QString();
    // GPX 1.1 is read in its own namespace only.
    const QByteArray gpx11 = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">"
                             "<metadata><name>n</name></metadata>"
                             + wpt("GC1") + "</gpx>";
    QTest::newRow("GPX 1.1") << gpx11 << ImportStatus::Ready << QString();
    QTest::newRow("version 1.1 in the GPX 1.0 namespace")
        << gpx(wpt("GC1"), " version=\"1.1\"") << ImportStatus::NotGpx10
        << guiText("The file is not an GPX version 1.0 file.");
    QTest::newRow("version 1.1 without a namespace")
        << QByteArray("<gpx version=\"1.1\"><wpt/></gpx>") << ImportStatus::NotGpx10
        << guiText("The file is not an GPX version 1.0 file.");
    // The copy is needed because replace() changes the array in place and gpx11 is const. The
    // quotes in the pattern limit the change to the version; the namespace ends in 1/1 and stays
    // as it is.
    QTest::newRow("version 1.2 in the GPX 1.1 namespace")
        << QByteArray(gpx11).replace("\"1.1\"", "\"1.2\"") << ImportStatus::NotGpx10
        << guiText("The file is not an GPX version 1.0 file.");
    QTest::newRow("version 1.0 beside a prefixed 1.1")
        << gpx(wpt("GC1"), " xmlns:q=\"urn:q\" version=\"1.0\" q:version=\"1.1\"")
        << ImportStatus::Ready << QString();
    QTest::newRow("version with a blank")
        << gpx(wpt("GC1"), " version=\"1.0 \"") << ImportStatus::NotGpx10
        << guiText("The file is not an GPX version 1.0 file.");
    QTest::newRow("empty version") << gpx(wpt("GC1"), " version=\"\"") << ImportStatus::NotGpx10
                                   << guiText("The file is not an GPX version 1.0 file.");
    QTest::newRow("other XML") << QByteArray(
        "<?xml version=\"1.0\"?><loc version=\"1.0\"><waypoint/></loc>")
                               << ImportStatus::NotPocketQuery
                               << guiText("The file is not in pocket query *.gpx format.");
    QTest::newRow("GPX in upper case")
        << QByteArray("<GPX version=\"1.0\"/>") << ImportStatus::NotPocketQuery
        << guiText("The file is not in pocket query *.gpx format.");
    QTest::newRow("empty file") << QByteArray() << ImportStatus::ParseError
                                << "PQ File parse error at line 1, column 1:\nno element found";
    // The position is that of the < where the unfinished tag begins, after two blanks, and not
    // that of the end of the file.
    QTest::newRow("cut off mid-element")
        << QByteArray("<?xml version=\"1.0\"?>\n<gpx version=\"1.0\">\n  <wpt lat=\"1\" lo")
        << ImportStatus::ParseError << "PQ File parse error at line 3, column 3:\nunclosed token";
    // GC1A2B3 fills columns 1 to 7, and the error is placed at the semicolon in column 8.
    QTest::newRow("not XML")
        << QByteArray("GC1A2B3;47.5;8.5\n") << ImportStatus::ParseError
        << "PQ File parse error at line 1, column 8:\nnot well-formed (invalid token)";
    // Column 10 is the n of nme: <name>x takes seven columns and </ two more.
    QTest::newRow("tag mismatch") << QByteArray("<gpx>\n<name>x</nme>\n</gpx>")
                                  << ImportStatus::ParseError
                                  << "PQ File parse error at line 2, column 10:\nmismatched tag";
    // A tag is five characters long, so 256 of them fill columns 1 to 1280 and the 257th, the
    // first one too deep, ends at 1285. The reported position is the one right after it.
    QTest::newRow("too deep") << "<?xml version=\"1.0\"?>\n" + QByteArray("<gpx>").repeated(300)
                              << ImportStatus::ParseError
                              << "PQ File parse error at line 2, column 1286:\nElements are nested "
                                 "more than 256 levels deep.";
    // Carriage returns are line ends to the parser, whether alone or before a line feed.
    QTest::newRow("CRLF and CR line ends")
        << QByteArray("<gpx>\r\n<name>\rx</nme>\r\n</gpx>") << ImportStatus::ParseError
        << "PQ File parse error at line 3, column 4:\nmismatched tag";
}

void PocketQueryImportTest::checksTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(ImportStatus, status);
    QFETCH(QString, message);
    const ImportOutcome outcome = importFile(writeFile(QStringLiteral("check.gpx"), content));
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.message, message);
}

void PocketQueryImportTest::failedParseChangesNothing()
{
    QCOMPARE(importFile(writeFile(QStringLiteral("good.gpx"),
                                  gpx("<name>good</name><time>2011-03-15</time>" + wpt("GC1"))))
                 .status,
             ImportStatus::Ready);
    // 60 bytes end inside the namespace of the root tag, as the XML declaration with its line end
    // already takes 39. Neither the name "bad" nor GC2 is in the file.
    const ImportOutcome outcome = importFile(
        writeFile(QStringLiteral("bad.gpx"), gpx("<name>bad</name>" + wpt("GC2")).left(60)));
    QCOMPARE(outcome.status, ImportStatus::ParseError);
    QCOMPARE(query.name, QStringLiteral("good"));
    QCOMPARE(query.date->year, 2011);
    QCOMPARE(query.cacheCount, 1);
    // The record holds the code without its GC, filled up to five bytes with nulls.
    QCOMPARE(QByteArray(database->records[0].code, 5), QByteArray("1\0\0\0\0", 5));
}

void PocketQueryImportTest::failedChecksChangeNothing()
{
    QCOMPARE(
        importFile(writeFile(QStringLiteral("good.gpx"), gpx("<name>good</name>" + wpt("GC1"))))
            .status,
        ImportStatus::Ready);
    // This file is well-formed and complete, so only its version stands against it: 1.1 in the GPX
    // 1.0 namespace.
    const ImportOutcome outcome = importFile(writeFile(
        QStringLiteral("v11.gpx"), gpx("<name>eleven</name>" + wpt("GC2"), " version=\"1.1\"")));
    QCOMPARE(outcome.status, ImportStatus::NotGpx10);
    QCOMPARE(query.name, QStringLiteral("good"));
    QCOMPARE(query.cacheCount, 1);
    QCOMPARE(QByteArray(database->records[0].code, 5), QByteArray("1\0\0\0\0", 5));
}

void PocketQueryImportTest::takesName_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");

    QTest::newRow("name") << QByteArray("<name>My finds</name>") << "My finds";
    QTest::newRow("40 characters cut to 32")
        << "<name>" + QByteArray(40, 'x') + "</name>" << QString(32, QLatin1Char('x'));
    QTest::newRow("empty") << QByteArray("<name></name>") << "PocketQuery File";
    QTest::newRow("blank") << QByteArray("<name>   </name>") << "PocketQuery File";
    QTest::newRow("missing") << QByteArray() << "PocketQuery File";
    QTest::newRow("only a wpt name") << wpt("GC1") << "PocketQuery File";
    QTest::newRow("first of two") << QByteArray("<name>one</name><name>two</name>") << "one";
    QTest::newRow("outside Latin-1 kept here")
        << QByteArray("<name>\xD0\x9C\xC3\xBC</name>") << QString::fromUtf8("Мü");
}

void PocketQueryImportTest::takesName()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QCOMPARE(importFile(writeFile(QStringLiteral("name.gpx"), gpx(body + wpt("GC1")))).status,
             ImportStatus::Ready);
    QCOMPARE(query.name, name);
}

void PocketQueryImportTest::takesDate_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("stamp") << QByteArray("<time>2011-03-15T10:05:22Z</time>") << true << 2011 << 3
                           << 15;
    QTest::newRow("blanks around the stamp")
        << QByteArray("<time>\n  2011-03-15T10:05:22Z \n</time>") << true << 2011 << 3 << 15;
    QTest::newRow("missing") << QByteArray() << false << 0 << 0 << 0;
    QTest::newRow("two parts") << QByteArray("<time>2011-03</time>") << false << 0 << 0 << 0;
    // A part that is not a number becomes 0 and the date still counts as one, while fewer than
    // three parts give no date.
    QTest::newRow("month not a number")
        << QByteArray("<time>2011-xx-15</time>") << true << 2011 << 0 << 15;
    // replace() puts a time in front of the waypoint's name. takesDate adds a second waypoint
    // behind this one, and still the file has no date.
    QTest::newRow("wpt time is not the file's")
        << wpt("GC1").replace("<name>", "<time>2008-04-27</time><name>") << false << 0 << 0 << 0;
}

void PocketQueryImportTest::takesDate()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, dated);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QCOMPARE(importFile(writeFile(QStringLiteral("date.gpx"), gpx(body + wpt("GC1")))).status,
             ImportStatus::Ready);
    QCOMPARE(query.date.has_value(), dated);
    if (dated) {
        QCOMPARE(query.date->year, year);
        QCOMPARE(query.date->month, month);
        QCOMPARE(query.date->day, day);
    }
}

void PocketQueryImportTest::cacheLimits_data()
{
    QTest::addColumn<int>("caches");
    QTest::addColumn<bool>("fifoOrder");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<bool>("overLimit");

    // The limit is 5001 caches, or 20 in FIFO order. Both are tried at the limit and one above it,
    // where overLimit has to change.
    QTest::newRow("5001") << 5001 << false << 5001 << false;
    QTest::newRow("5002") << 5002 << false << 5001 << true;
    QTest::newRow("fifo 20") << 20 << true << 20 << false;
    QTest::newRow("fifo 21") << 21 << true << 20 << true;
    QTest::newRow("fifo 5002") << 5002 << true << 20 << true;
}

void PocketQueryImportTest::cacheLimits()
{
    QFETCH(int, caches);
    QFETCH(bool, fifoOrder);
    QFETCH(int, loaded);
    QFETCH(bool, overLimit);

    PocketQueryOptions options;
    options.caches = caches;
    const QString path = scratch.filePath(QStringLiteral("limit.gpx"));
    QVERIFY(writePocketQuery(path, options));
    const ImportOutcome outcome = importFile(path, fifoOrder);
    QCOMPARE(outcome.status, ImportStatus::Ready);
    QCOMPARE(merge->counts().droppedByLimit() > 0, overLimit);
    QCOMPARE(merge->counts().cachesRead, caches);
    QCOMPARE(query.cacheCount, loaded);

    const std::optional<QByteArray> image = buildImage(*database, query, fifoOrder);
    QVERIFY(image);
    // An image takes 24 bytes for each cache and 162 more whatever the number: 20 caches give 642
    // bytes, 5001 give 120,186.
    QCOMPARE(image->size(), loaded * 24 + 162);
    const QList<DecodedRecord> records = readImageRecords(*image);
    QCOMPARE(records.size(), loaded);
    // The last cache that fits is the file's cache at that place.
    const GeneratedCache last = generatedCache(loaded - 1);
    // mid(2) drops the GC, which the record does not store.
    QCOMPARE(records.last().code, last.code.mid(2).toLatin1());
    // 2.0 / 60000 degrees is two thousandths of an arc minute, about 0.000033 degrees. The image
    // does not keep the full precision of a double, so an exact comparison would fail.
    QVERIFY(qAbs(records.last().latitude - last.latitude) < 2.0 / 60000);
}

void PocketQueryImportTest::clearsSlotsOfEarlierImports()
{
    // The first file leaves three records with all details set. The second brings two waypoints
    // without details, so a value other than 0 in their records would be a leftover.
    QByteArray body;
    for (int i = 0; i < 3; ++i)
        body += "<wpt lat=\"1\" lon=\"1\"><name>GCABCDE</name><cache><container>Large</container>"
                "<difficulty>5</difficulty><terrain>5</terrain></cache></wpt>";
    QCOMPARE(importFile(writeFile(QStringLiteral("first.gpx"), gpx(body))).status,
             ImportStatus::Ready);
    QCOMPARE(importFile(writeFile(QStringLiteral("second.gpx"), gpx(wpt("GC1") + wpt("")))).status,
             ImportStatus::Ready);
    QCOMPARE(query.cacheCount, 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(database->records[i].container, 0);
        QCOMPARE(database->records[i].difficulty, 0);
        QCOMPARE(database->records[i].terrain, 0);
    }
    QCOMPARE(QByteArray(database->records[0].code, 5), QByteArray("1\0\0\0\0", 5));
    // A waypoint with an empty name still counts as a cache. Its code is five nulls, with nothing
    // left of the ABCDE stored there before.
    QCOMPARE(QByteArray(database->records[1].code, 5), QByteArray(5, '\0'));
}

void PocketQueryImportTest::noCachesFailsTheBuild()
{
    const ImportOutcome outcome =
        importFile(writeFile(QStringLiteral("empty.gpx"), gpx("<name>nothing</name>")));
    // A file without caches is a successful import. It is buildImage that declines, by returning
    // no image.
    QCOMPARE(outcome.status, ImportStatus::Ready);
    QCOMPARE(query.cacheCount, 0);
    QVERIFY(!buildImage(*database, query, false));
    QCOMPARE(imageFailedText(), QStringLiteral("The compression routine was unable to compress the "
                                               "pocket Query data prior to programming."));
    QCOMPARE(overLimitWarningText(),
             QStringLiteral("As a warning, the number of caches in the file is greater than "
                            "what will be loaded onto the device."));
}

void PocketQueryImportTest::entityBombIsRefused()
{
    QByteArray declarations = "<!ENTITY e0 \"lollollollollollollollollollol\">\n";
    QByteArray name = "&e0;";
    // Each level refers to the one before it ten times, so e12 stands for 10 to the power of 12
    // copies of e0.
    for (int level = 1; level <= 12; ++level) {
        QByteArray expansion;
        for (int copy = 0; copy < 10; ++copy)
            expansion += "&e" + QByteArray::number(level - 1) + ";";
        declarations += "<!ENTITY e" + QByteArray::number(level) + " \"" + expansion + "\">\n";
        name = "&e" + QByteArray::number(level) + ";";
    }
    const QByteArray content = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n" + declarations
                               + "]>\n<gpx version=\"1.0\"><name>" + name + "</name>" + wpt("GC1")
                               + "</gpx>\n";
    const ImportOutcome outcome = importFile(writeFile(QStringLiteral("bomb.gpx"), content));
    QCOMPARE(outcome.status, ImportStatus::ParseError);
    QCOMPARE(
        outcome.message,
        QStringLiteral("PQ File parse error at line 3, column 13:\nThe file declares an entity "
                       "that makes the text grow; a Pocket Query declares none."));
    QCOMPARE(query.name, QString());
}

void PocketQueryImportTest::deepNestingImports()
{
    // 256 levels with the root, the most the reader reads.
    constexpr int kDepth = 253;
    QByteArray deep;
    for (int i = 0; i < kDepth; ++i)
        deep += "<b>";
    deep += "GCDEEP";
    for (int i = 0; i < kDepth; ++i)
        deep += "</b>";
    // In the waypoint, gpx, wpt and name make 3 levels, and the 253 b elements bring them to 256.
    // The file's own name sits one level higher and reaches 255.
    const QByteArray body = "<name>" + deep + "</name><wpt lat=\"1\" lon=\"2\"><name>" + deep
                            + "</name><desc>" + deep + "</desc></wpt>";
    const ImportOutcome outcome = importFile(writeFile(QStringLiteral("deep.gpx"), gpx(body)));
    QCOMPARE(outcome.status, ImportStatus::Ready);
    QCOMPARE(query.name, QStringLiteral("GCDEEP"));
    QCOMPARE(query.cacheCount, 1);
    QCOMPARE(QByteArray(database->records[0].code, 5), QByteArray("DEEP\0", 5));
}

void PocketQueryImportTest::hundredMegabyteFile()
{
    PocketQueryOptions options;
    // 14000 x (4000 + 5 x 500) is 91 million characters. The XML around them has to supply the
    // remaining 9 million, so the size of the file is checked before the import.
    options.caches = 14000;
    options.descriptionLength = 4000;
    options.logsPerCache = 5;
    options.logLength = 500;
    const QString path = scratch.filePath(QStringLiteral("large.gpx"));
    QVERIFY(writePocketQuery(path, options));
    QVERIFY2(QFileInfo(path).size() >= 100 * 1000 * 1000,
             qPrintable(QString::number(QFileInfo(path).size())));

    const ImportOutcome outcome = importFile(path);
    QCOMPARE(outcome.status, ImportStatus::Ready);
    QCOMPARE(merge->counts().cachesRead, options.caches);
    QCOMPARE(query.cacheCount, kMaxCaches);
    QCOMPARE(query.name, options.name);
    const GeneratedCache last = generatedCache(kMaxCaches - 1);
    QCOMPARE(QByteArray(database->records[kMaxCaches - 1].code, 5), last.code.mid(2).toLatin1());
    // Frees the 100 MB at once; the folder would otherwise hold them until the end of the run.
    QVERIFY(QFile::remove(path));
}

QTEST_GUILESS_MAIN(PocketQueryImportTest)
#include "tst_pocketqueryimport.moc"
