// Pocket Queries read from zip archives, as the geocaching site sends them.

#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/zippedquery.h"
#include "pocketquerywriter.h"
#include "stepwiseimage.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Wraps body in the XML declaration and one gpx element. The body goes in unescaped, so it must
// already be valid markup.
QByteArray gpx(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx "
           "xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
           + body + "\n</gpx>\n";
}

// Makes count waypoints named prefix plus a number from 0, all at one position: wpts(2, "GC")
// holds GC0 and GC1. Files that are read together need different prefixes to keep their names
// apart.
QByteArray wpts(int count, const QByteArray &prefix)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<wpt lat=\"10.5\" lon=\"20.25\"><name>" + prefix + QByteArray::number(i)
                + "</name></wpt>";
    return gpx(body);
}

// A failure here is a broken setup, so qFatal ends the whole test program instead of failing one
// row.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void makeZip(const QString &path, const ZipEntries &entries, const char *password = nullptr)
{
    if (!writeZip(path, entries, password))
        qFatal("cannot write %s", qPrintable(path));
}

// Zip headers are little-endian, so the low byte goes first: 77 is written as 4D 00. The two bytes
// must already exist, as the write replaces them and never lengthens the archive.
void putU16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void putU32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Reads through a byte pointer, since header fields can start at odd offsets where a plain quint32
// access would be misaligned.
quint32 u32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 u16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Calls change with the offsets of each entry's central and local header, walking the directory.
template <typename Change> QByteArray withEveryEntry(QByteArray archive, Change change)
{
    // The end record follows the directory, so the search runs from the back.
    const qsizetype end = archive.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        qFatal("no end record");
    // The end record gives the directory's start at offset 16 and the number of entries at offset
    // 10. Both the walk and the local offsets count from the archive's first byte, so Change may
    // overwrite fields but must not insert or remove bytes.
    qsizetype central = u32At(archive, end + 16);
    for (int entry = 0; entry < u16At(archive, end + 10); ++entry) {
        change(archive, central, qsizetype(u32At(archive, central + 42)));
        // A central header has 46 fixed bytes, then name, extra field and comment, whose lengths
        // it states itself. With an 11-character name and neither of the others, the next header
        // starts 57 bytes on.
        central += 46 + u16At(archive, central + 28) + u16At(archive, central + 30)
                   + u16At(archive, central + 32);
    }
    return archive;
}

// Makes every entry declare another uncompressed size, in both of its headers.
QByteArray withDeclaredSize(const QByteArray &archive, quint32 size)
{
    // The packed data, its packed size and its CRC stay as they were, so only the declared size
    // disagrees with the content.
    return withEveryEntry(archive, [size](QByteArray &bytes, qsizetype central, qsizetype local) {
        putU32(bytes, local + 22, size);
        putU32(bytes, central + 24, size);
    });
}

// Makes every entry say it was packed with another method, in both of its headers.
QByteArray withMethod(const QByteArray &archive, quint16 method)
{
    // The data remains deflated; only the method number in the headers changes.
    return withEveryEntry(archive, [method](QByteArray &bytes, qsizetype central, qsizetype local) {
        putU16(bytes, local + 8, method);
        putU16(bytes, central + 10, method);
    });
}

// Bytes that do not pack: a seeded sequence, the same in every run.
QByteArray unpackable(qsizetype size)
{
    // The fixed seed keeps the archive, and so its packing ratio, equal from run to run. Random
    // bytes deflate to about their own size, which lets a test set the ratio through the declared
    // size alone.
    QRandomGenerator generator(26);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

// Gives the archive a comment, which follows its end record.
QByteArray withComment(QByteArray archive, const QByteArray &comment)
{
    const qsizetype end = archive.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        qFatal("no end record");
    // The last two bytes of the 22-byte end record hold the comment's length, low byte first. This
    // expects an archive without a comment and a comment of at most 65535 bytes.
    archive[end + 20] = char(comment.size() & 0xFF);
    archive[end + 21] = char(comment.size() >> 8);
    return archive + comment;
}

// Flips bytes in the middle of the first entry's compressed data.
QByteArray withCorruptData(QByteArray archive)
{
    // For an archive with one entry, everything before this header is the local header, the name
    // and the packed data. Half of that offset lies well inside the data once the data is much
    // longer than the 30-byte header and its name.
    const qsizetype central = archive.lastIndexOf(QByteArrayLiteral("PK\x01\x02"));
    // XOR with a nonzero value changes each of the eight bytes, whatever it was, and leaves the
    // length and the headers alone.
    for (qsizetype i = central / 2; i < central / 2 + 8; ++i)
        archive[i] = char(archive[i] ^ 0x5A);
    return archive;
}

// Looks the expected text up in the translation context PocketQueryImport, so the text passed in
// must match the source string exactly, placeholders included.
QString guiText(const char *text)
{
    return QCoreApplication::translate("PocketQueryImport", text);
}

}   // namespace

class ZippedQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void choosesTheEntry_data();
    void choosesTheEntry();
    void imageEqualsTheGpxInside_data();
    void imageEqualsTheGpxInside();
    void refusesArchive_data();
    void refusesArchive();

private:
    // Shared by all test functions. The data functions leave files here whose paths their rows
    // carry, so it must live as long as the test object; fixed names such as zipped.zip are
    // overwritten by each row.
    QTemporaryDir scratch;
};

// Qt Test runs this before every row, but after the data function that supplies the rows.
void ZippedQueryTest::init()
{
    QVERIFY(scratch.isValid());
}

// The counts differ between the files of an archive, so a wrong choice shows in the total. The
// note is expected only where more than one query is read.
void ZippedQueryTest::choosesTheEntry_data()
{
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<ZipEntries>("entries");
    QTest::addColumn<int>("caches");
    QTest::addColumn<QString>("note");

    QTest::newRow("caches only") << "pq.zip" << ZipEntries{{"1234567.gpx", wpts(3, "GC")}} << 3
                                 << QString();
    // The waypoint file comes first, so taking the first *.gpx would give 7 instead of 2.
    QTest::newRow("caches and waypoints")
        << "pq.zip"
        << ZipEntries{{"1234567-wpts.gpx", wpts(7, "WP")}, {"1234567.gpx", wpts(2, "GC")}} << 2
        << QString();
    QTest::newRow("names in capitals")
        << "pq.zip"
        << ZipEntries{{"1234567-WPTS.GPX", wpts(7, "WP")}, {"1234567.GPX", wpts(4, "GC")}} << 4
        << QString();
    QTest::newRow("in a folder") << "pq.zip" << ZipEntries{{"queries/1234567.gpx", wpts(5, "GC")}}
                                 << 5 << QString();
    // Both queries add up, 2 + 6 = 8, and the note names them in archive order without the text
    // file.
    QTest::newRow("two queries, both read")
        << "pq.zip"
        << ZipEntries{{"small.gpx", wpts(2, "GCA")},
                      {"large.gpx", wpts(6, "GCB")},
                      {"readme.txt", "hi"}}
        << 8 << "The archive holds 2 Pocket Queries, each read: small.gpx, large.gpx.";
    // Only 3 + 1 = 4 caches count; with the waypoint files it would be 18.
    QTest::newRow("two queries and their waypoints")
        << "pq.zip"
        << ZipEntries{{"1-wpts.gpx", wpts(7, "WP")},
                      {"1.gpx", wpts(3, "GCA")},
                      {"2-wpts.gpx", wpts(7, "WP")},
                      {"2.gpx", wpts(1, "GCB")}}
        << 4 << "The archive holds 2 Pocket Queries, each read: 1.gpx, 2.gpx.";
    // The archive's own name must not decide how it is read: here a zip poses as a plain GPX file,
    // and in the next row it has no extension.
    QTest::newRow("archive named .gpx")
        << "pq.gpx" << ZipEntries{{"1234567.gpx", wpts(3, "GC")}} << 3 << QString();
    QTest::newRow("archive without extension")
        << "pq" << ZipEntries{{"1234567.gpx", wpts(1, "GC")}} << 1 << QString();
}

void ZippedQueryTest::choosesTheEntry()
{
    QFETCH(QString, archiveName);
    QFETCH(ZipEntries, entries);
    QFETCH(int, caches);
    QFETCH(QString, note);

    const QString path = scratch.filePath(archiveName);
    makeZip(path, entries);
    const StepwiseImport imported = importStepwise(path, false);
    QCOMPARE(imported.outcome.status, ImportStatus::Ready);
    QCOMPARE(imported.outcome.message, QString());
    QCOMPARE(imported.outcome.note, note);
    QCOMPARE(imported.query.cacheCount, caches);
    QCOMPARE(imported.image.isEmpty(), false);
}

// Each row names a GPX file rather than an archive; the test packs it itself and needs the plain
// file for comparison.
void ZippedQueryTest::imageEqualsTheGpxInside_data()
{
    QTest::addColumn<QString>("gpxPath");
    QTest::addColumn<bool>("fifoOrder");

    const QString generated = scratch.filePath(QStringLiteral("generated.gpx"));
    PocketQueryOptions options;
    options.caches = 40;
    options.descriptionLength = 300;
    options.logsPerCache = 2;
    options.logLength = 120;
    if (!writePocketQuery(generated, options))
        qFatal("cannot write %s", qPrintable(generated));
    QTest::newRow("generated") << generated << false;
    QTest::newRow("generated, file order") << generated << true;

    // Bytes, not text: carriage returns stay until the parser has seen them, in either form.
    QByteArray utf16("\xFF\xFE", 2);
    // Low byte first, to match the byte order mark FF FE. The letter U+010D becomes 0D 01, so it
    // contains the byte of a carriage return, and any line-end handling on raw bytes would damage
    // it.
    for (QChar c : QString::fromUtf8(
             "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.0\">\r\n<name>\u010Dern\u00E1</name>\r\n"
             "<wpt lat=\"1\" lon=\"2\"><name>GC\u010D1</name></wpt>\r\n</gpx>\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QString wide = scratch.filePath(QStringLiteral("utf16-crlf.gpx"));
    writeAll(wide, utf16);
    QTest::newRow("UTF-16 with CRLF") << wide << false;
    const QString cut = scratch.filePath(QStringLiteral("cut.gpx"));
    writeAll(cut, gpx("<name>cut</name>\r\n<wpt lat=\"1\"").left(90));
    QTest::newRow("cut short, CRLF") << cut << false;

    const QDir fixtures(QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery"));
    // Every fixture becomes a row of its own. The extra row for an empty list keeps a wrong folder
    // from passing unnoticed, since the generated rows would still succeed.
    const QStringList files = fixtures.entryList({QStringLiteral("*.gpx")}, QDir::Files);
    if (files.isEmpty())
        QTest::newRow("no fixtures") << fixtures.path() << false;   // fails: not a file
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << fixtures.filePath(file) << false;
}

// Imports the same bytes twice, plain and zipped, and expects equal results. It does not ask for
// success, so a file that cannot be imported must fail alike in both forms.
void ZippedQueryTest::imageEqualsTheGpxInside()
{
    QFETCH(QString, gpxPath);
    QFETCH(bool, fifoOrder);
    QVERIFY2(QFileInfo(gpxPath).isFile(), qPrintable(gpxPath + QStringLiteral(" is no file")));

    const StepwiseImport plain = importStepwise(gpxPath, fifoOrder);
    const QString archive = scratch.filePath(QStringLiteral("zipped.zip"));
    // Stored as the caches' file, whatever its own name, so that the waypoint fixtures count too.
    makeZip(archive, {{QStringLiteral("query.gpx"), readAll(gpxPath)}});
    const StepwiseImport zipped = importStepwise(archive, fifoOrder);
    // QCOMPARE leaves the function at the first difference, so the image is compared only once the
    // readable fields agree.
    QCOMPARE(zipped.outcome.status, plain.outcome.status);
    QCOMPARE(zipped.query.name, plain.query.name);
    QCOMPARE(zipped.outcome.message, plain.outcome.message);
    QCOMPARE(zipped.counts.cachesRead, plain.counts.cachesRead);
    QCOMPARE(zipped.image, plain.image);
}

// Rows carry archive bytes, not paths. All samples go through one file, so each must be read back
// before the next makeZip replaces it.
void ZippedQueryTest::refusesArchive_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");

    const QString sample = scratch.filePath(QStringLiteral("sample.zip"));
    // About 10 kB of GPX, enough for the rows that cut the archive in half or corrupt its middle.
    makeZip(sample, {{QStringLiteral("1234567.gpx"), wpts(200, "GC")}});
    const QByteArray whole = readAll(sample);
    makeZip(sample, {{QStringLiteral("1234567.gpx"), wpts(2, "GC")}}, "secret");
    const QByteArray encrypted = readAll(sample);
    makeZip(sample, {{QStringLiteral("1234567-wpts.gpx"), wpts(2, "WP")},
                     {QStringLiteral("notes.txt"), "x"}});
    const QByteArray waypointsOnly = readAll(sample);
    makeZip(sample, {});
    const QByteArray empty = readAll(sample);
    ZipEntries many;
    // Runs up to and including the bound, which gives one entry too many.
    for (int i = 0; i <= kMaxZipEntries; ++i)
        many.append({QStringLiteral("%1.gpx").arg(i), wpts(1, "GC")});
    makeZip(sample, many);
    const QByteArray tooMany = readAll(sample);
    // Four MiB of spaces stay far below the size bound but deflate to much less than a hundredth,
    // so only the ratio can refuse them.
    makeZip(sample, {{QStringLiteral("bomb.gpx"),
                      gpx("<name>" + QByteArray(4 * 1024 * 1024, ' ') + "</name>")}});
    const QByteArray tight = readAll(sample);
    // A harmless entry and, behind it, a bomb of the same name.
    makeZip(sample, {{QStringLiteral("1234567.gpx"), wpts(2, "GC")},
                     {QStringLiteral("1234567.gpx"),
                      gpx("<name>" + QByteArray(4 * 1024 * 1024, ' ') + "</name>")}});
    const QByteArray twins = readAll(sample);
    // Each below the bound, yet more than it together; they pack no tighter than real files.
    const qint64 eachDeclared = kMaxZippedQueryBytes / 2 + 1;
    // A sixtieth of the declared size in unpackable bytes gives a ratio near 60 to 1, under the
    // limit of 100 to 1, so the joint size is left as the reason.
    makeZip(sample, {{QStringLiteral("a.gpx"), unpackable(eachDeclared / 60)},
                     {QStringLiteral("b.gpx"), unpackable(eachDeclared / 60)}});
    const QByteArray together = withDeclaredSize(readAll(sample), quint32(eachDeclared));

    const QString damaged = guiText("The archive is damaged");
    const QString noPocketQuery = guiText("The archive holds no Pocket Query *.gpx file");
    QTest::newRow("waypoints only") << waypointsOnly << noPocketQuery;
    QTest::newRow("no entries") << empty << noPocketQuery;
    // The comment puts 12 bytes behind the end record, so a reader that looks for the record only
    // at the very end would call this archive damaged.
    QTest::newRow("no entries, with a comment")
        << withComment(empty, "Pocket Query") << noPocketQuery;
    QTest::newRow("end record cut short") << empty.left(empty.size() - 4) << damaged;
    QTest::newRow("encrypted") << encrypted
                               << guiText(
                                      "The Pocket Query 1234567.gpx in the archive is encrypted");
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << damaged;
    QTest::newRow("corrupt data") << withCorruptData(whole) << damaged;
    // The declared size also exceeds 100 to 1 for this data, so the expected text fixes that the
    // size bound is reported first.
    QTest::newRow("declares too much")
        << withDeclaredSize(whole, quint32(kMaxZippedQueryBytes + 1))
        << guiText("The Pocket Query 1234567.gpx in the archive would unpack to more than 32 MiB");
    QTest::newRow("two declare too much together")
        << together
        << guiText("The Pocket Queries in the archive would unpack to more than 32 MiB together");
    // The second entry is packed too tightly as well, yet the shared name is the reason expected.
    QTest::newRow("two queries of one name")
        << twins << guiText("The archive holds two Pocket Queries named 1234567.gpx");
    QTest::newRow("LZMA") << withMethod(whole, 14)
                          << guiText("The archive uses a compression method that cannot be read "
                                     "(LZMA)");
    QTest::newRow("BZIP2") << withMethod(whole, 12)
                           << guiText("The archive uses a compression method that cannot be "
                                      "read (BZIP2)");
    QTest::newRow("an unnamed method")
        << withMethod(whole, 77)
        << guiText("The archive uses a compression method that cannot be read (%1)")
               .arg(guiText("method %1").arg(77));
    QTest::newRow("holds more than it declares") << withDeclaredSize(whole, 64) << damaged;
    QTest::newRow("65 entries") << tooMany << guiText("The archive holds more than 64 files");
    QTest::newRow("packed more than 100 to 1")
        << tight
        << guiText("The Pocket Query bomb.gpx in the archive is packed more tightly than 100 to 1");
}

void ZippedQueryTest::refusesArchive()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);

    const QString path = scratch.filePath(QStringLiteral("refused.zip"));
    writeAll(path, archive);
    const StepwiseImport imported = importStepwise(path, false);
    QCOMPARE(imported.outcome.status, ImportStatus::CannotRead);
    // The two-argument arg() fills both places in one pass, so a percent sign in the reason is not
    // taken for a placeholder. The outer text adds the full stop, which is why the reasons have
    // none.
    QCOMPARE(imported.outcome.message,
             guiText("Cannot read file %1:\n%2.").arg(QStringLiteral("refused.zip"), reason));
    QVERIFY(imported.image.isEmpty());
}

QTEST_GUILESS_MAIN(ZippedQueryTest)
#include "tst_zippedquery.moc"
