/*
 * Tests readPocketQuery by handing it whole documents as byte arrays and comparing what comes back
 * with expected values. Small builders make the GPX 1.0 and 1.1 text, and read() runs the reader
 * on it and returns the flag, the error and the captured query together. For accepted documents
 * importView() flattens the query to a list of strings, and view() builds the expected list in the
 * same layout, so the two must change together. Refused documents are checked by message, line and
 * column, which makes the exact line breaks and lengths of the built text part of the expectation.
 */
#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryreader.h"
#include "pocketquerywriter.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// What the reader takes from a file, by DOM rules with namespace processing, and where and why
// it refuses one.
class PocketQueryReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
    // "_data", which fills its table of rows. Renaming one of a pair without the other breaks that
    // link.
    void captures_data();
    void captures();
    void refuses_data();
    void refuses();
    void readsFixtures_data();
    void readsFixtures();
    void keepsOnlyTheCachesItIsAskedFor();
    void failureLeavesQueryAlone();
    void keepsOnlyWhatTheImageUses_data();
    void keepsOnlyWhatTheImageUses();
};

namespace {

// A record as "CODE container difficulty terrain", the code without its 0 bytes.
QString recordText(const CacheRecord &record)
{
    // The code is a fixed-size field that may be full, with no 0 byte at its end. The explicit
    // size keeps the read inside the field, and the check for a negative index below takes the
    // whole field in that case.
    const QByteArray code = QByteArray(record.code, sizeof(record.code));
    // The numbers are coded: in the rows below the containers Micro, Small, Regular and Large come
    // out as 1, 2, 3 and 4 and an unmatched text as 0. Ratings are doubled to stay whole, so 1.5
    // is 3.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLatin1(
            code.left(code.indexOf('\0') < 0 ? code.size() : code.indexOf('\0'))))
        .arg(record.container)
        .arg(record.difficulty)
        .arg(record.terrain);
}

// Everything the import takes from a file, as text, so that a read compares at once.
QStringList importView(const CapturedQuery &query)
{
    // A missing version gets its own wording, so that a file without the attribute cannot compare
    // equal to one whose version is empty.
    QStringList view{QStringLiteral("root=") + query.rootName,
                     query.hasVersion ? QStringLiteral("version=") + query.version
                                      : QStringLiteral("no version"),
                     QStringLiteral("name=") + query.name,
                     QStringLiteral("date=") + QString::fromUtf8(query.date)};
    // Records follow in the order the reader stored them, so a change of order fails the
    // comparison too.
    for (const CacheRecord &record : query.records)
        view << recordText(record);
    return view;
}

// Carries all three results of one call by value, so that a test can check the flag first and
// still print the error message when it fails.
struct ReadResult
{
    bool ok = false;
    XmlParseError error;
    CapturedQuery query;
};

// The default limit is the reader's own maximum; a test passes a smaller number to see records
// being left out.
ReadResult read(const QByteArray &content, int maxKeptCaches = kMaxCaches)
{
    QBuffer buffer;
    // QBuffer does not accept new data while it is open, so the data is set before open().
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    ReadResult result;
    // The reader gets pointers into the result, so the query seen after a refusal is the default
    // one unless the reader wrote to it.
    result.ok = readPocketQuery(&buffer, maxKeptCaches, &result.query, &result.error);
    return result;
}

QByteArray gpx(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\">\n"
           + body + "\n</gpx>\n";
}

// The declaration goes on the cache element itself, because the root written by gpx() and gpx11()
// does not bind this prefix, and an unbound prefix makes the reader refuse the file.
const QByteArray kCacheNs = "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\"";

// A GPX 1.1 export as cache managers write one: the query's name and time in "metadata".
QByteArray gpx11(const QByteArray &body, const QByteArray &version = "1.1",
                 const QByteArray &ns = "http://www.topografix.com/GPX/1/1")
{
    // Version and namespace are separate parameters so that a row can combine them wrongly. The
    // author's name stands before the query's own name on purpose: a reader that took the first
    // name at any depth would return "Someone".
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx xmlns:xsi=\"http://www.w3.org/2001/"
           "XMLSchema-instance\" version=\""
           + version + "\" creator=\"a cache manager\" xmlns=\"" + ns
           + "\">\n<metadata><desc>export</desc><author><name>Someone</name></author>"
             "<name>Exported 1.1</name><time>2020-05-01T08:00:00Z</time></metadata>\n"
           + body + "\n</gpx>\n";
}

// A 1.1 wpt with the cache-listing extension inside "extensions", beside another program's.
QByteArray wptWithExtensions(const QByteArray &name, const QByteArray &extensions)
{
    // The wpt carries its own name, sym and type outside "extensions", so a row can tell what came
    // from the wpt and what from the extension.
    return "<wpt lat=\"50.1\" lon=\"14.4\"><time>2010-01-01T00:00:00Z</time><name>" + name
           + "</name><desc>d</desc><sym>Geocache</sym><type>Geocache|Traditional "
             "Cache</type><extensions>"
           + extensions + "</extensions></wpt>";
}

QByteArray groundspeakCache(const QByteArray &container, const QByteArray &difficulty)
{
    // Terrain is fixed at 2, so a record whose details were read from here ends in 4.
    return "<groundspeak:cache id=\"1\" " + kCacheNs
           + "><groundspeak:name>n</groundspeak:name><groundspeak:container>" + container
           + "</groundspeak:container><groundspeak:difficulty>" + difficulty
           + "</groundspeak:difficulty><groundspeak:terrain>2</groundspeak:terrain>"
             "</groundspeak:cache>";
}

// Difficulty 1.5 and terrain 2 are fixed, so a record built from this ends in "3 4" whatever the
// name and container are. The log inside the cache adds deeper elements that must not disturb the
// details.
QByteArray fullWpt(const QByteArray &name, const QByteArray &container)
{
    return "<wpt lat=\"47.5\" lon=\"-122.25\"><time>2010-01-01T00:00:00</time><name>" + name
           + "</name><desc>d</desc><groundspeak:cache id=\"1\" " + kCacheNs
           + "><groundspeak:name>n</groundspeak:name>"
             "<groundspeak:container>"
           + container
           + "</groundspeak:container>"
             "<groundspeak:difficulty>1.5</groundspeak:difficulty><groundspeak:terrain>2</"
             "groundspeak:terrain>"
             "<groundspeak:logs><groundspeak:log><groundspeak:text>x</groundspeak:text></"
             "groundspeak:log></groundspeak:logs>"
             "</groundspeak:cache></wpt>";
}

// Wraps the inner text in the given number of equal elements: tag "b", depth 2 and "x" give
// <b><b>x</b></b>. The depth counts neither the root nor an element around the call.
QByteArray nested(const QByteArray &tag, int depth, const QByteArray &inner)
{
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out += '<' + tag + '>';
    out += inner;
    for (int i = 0; i < depth; ++i)
        out += "</" + tag + '>';
    return out;
}

// Writes the byte order mark FF FE and then each code unit with its low byte first, so U+010D
// becomes 0D 01. The length 2 is given because this is raw data, not text.
QByteArray utf16(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// A null version stands for "no version", while an empty but non-null one would give "version=".
// Rows for files without the attribute must therefore pass QString() and not "".
QStringList view(const QString &root, const QString &version, const QString &name,
                 const QString &date, const QStringList &records = {})
{
    return QStringList{QStringLiteral("root=") + root,
                       version.isNull() ? QStringLiteral("no version")
                                        : QStringLiteral("version=") + version,
                       QStringLiteral("name=") + name, QStringLiteral("date=") + date}
           + records;
}

QString fixturesDir()
{
    // The two pieces are joined by the compiler, so the macro has to expand to a string literal.
    return QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery");
}

}   // namespace

void PocketQueryReaderTest::captures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    // The count has its own column because it covers the wpts seen, while the records are limited.
    // Qt Test wants the streamed type to match the column, hence the qint64 casts in the rows.
    QTest::addColumn<qint64>("wptCount");

    const QString gpxNs = QStringLiteral("gpx");
    // Shows the whole mapping: GC1A2B3 loses its GC, Small becomes 2, 1.5 becomes 3 and terrain 2
    // becomes 4. The time is cut before its T, which leaves the date.
    QTest::newRow("plain Pocket Query")
        << gpx("<name>My query</name><time>2011-03-15T10:05:22Z</time>"
               + fullWpt("GC1A2B3", "Small") + fullWpt("GC12AB", "Micro"))
        << view(gpxNs, "1.0", "My query", "2011-03-15", {"1A2B3 2 3 4", "12AB 1 3 4"}) << qint64(2);
    // A wpt with nothing in it still gives a record. Its code is empty, so the expected text
    // starts with the separating space.
    QTest::newRow("no version, no name, no time")
        << QByteArray("<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>")
        << view(gpxNs, QString(), "", "", {" 0 0 0"}) << qint64(1);
    // A foreign root is not a read error: the reader reports its name and version, and finds no
    // wpt and no query name in it.
    QTest::newRow("other root") << QByteArray(
        "<loc version=\"1.0\"><waypoint><name>GC1</name></waypoint></loc>")
                                << view("loc", "1.0", "", "") << qint64(0);
    // Attributes are read without a prefix only: a prefixed one belongs to another vocabulary.
    QTest::newRow("prefixed root, its unprefixed version")
        << QByteArray("<g:gpx xmlns:g=\"urn:g\" g:version=\"1.1\" "
                      "version=\"1.0\"><g:name>n</g:name><g:wpt lat=\"1\"/></g:gpx>")
        << view(gpxNs, "1.0", "n", "", {" 0 0 0"}) << qint64(1);
    QTest::newRow("a prefixed version after the version")
        << QByteArray("<gpx xmlns:q=\"urn:q\" version=\"1.0\" q:version=\"1.1\"/>")
        << view(gpxNs, "1.0", "", "") << qint64(0);
    // The prefixed attribute must not stand in for the missing one, so the result is "no version"
    // and not 1.1.
    QTest::newRow("only a prefixed version")
        << QByteArray("<gpx xmlns:q=\"urn:q\" q:version=\"1.1\"/>")
        << view(gpxNs, QString(), "", "") << qint64(0);
    // Inside CDATA the ampersand and angle brackets are plain characters, and "<more>" opens no
    // element.
    QTest::newRow("CDATA") << gpx("<name><![CDATA[Caches & <more>]]></name>"
                                  + fullWpt("<![CDATA[GC77]]>", "<![CDATA[Large]]>"))
                           << view(gpxNs, "1.0", "Caches & <more>", "", {"77 4 3 4"}) << qint64(1);
    QTest::newRow("blank CDATA is kept")
        << gpx("<name><![CDATA[  ]]></name><time><![CDATA[]]></time>")
        << view(gpxNs, "1.0", "  ", "") << qint64(0);
    // Blank text counts as no text, so the name and code are empty and the container is 0, while
    // the ratings of the same wpt are still read.
    QTest::newRow("blank text is dropped") << gpx("<name>  \n\t </name>" + fullWpt(" ", "\n"))
                                           << view(gpxNs, "1.0", "", "", {" 0 3 4"}) << qint64(1);
    // A blank run standing alone between two pieces of markup is dropped, but blanks attached to
    // other characters stay. "My ", " query", " " and " done " give "My  query done ". Containers
    // are compared untrimmed, so " Small " matches none and gives 0.
    QTest::newRow("text split by comments and PIs")
        << gpx("<name>My <!-- c --> query<?pi x?> <!-- --> done </name>"
               + fullWpt("GC<!--x-->12 <?p?>AB", " Sm<!---->all "))
        << view(gpxNs, "1.0", "My  query done ", "", {"12 AB 0 3 4"}) << qint64(1);
    // Text of child elements is joined in document order: "A", "B", "C" and " D" give "ABC D", and
    // "Re" with "gular" gives Regular, which is 3.
    QTest::newRow("nested elements in texts")
        << gpx("<name>A<b>B<i>C</i></b> D</name>" + fullWpt("GC<x>1</x><y/>2", "<z>Re</z>gular"))
        << view(gpxNs, "1.0", "ABC D", "", {"12 3 3 4"}) << qint64(1);
    // References do not split a run of text: the single spaces between them are kept, unlike a
    // blank run between comments.
    QTest::newRow("entities") << gpx("<name>&lt;Q&amp;A&gt; &quot;&apos; &#x41;&#66;</name>"
                                     + fullWpt("GC&#x31;&#50;", "Sm&#97;ll"))
                              << view(gpxNs, "1.0", "<Q&A> \"' AB", "", {"12 2 3 4"}) << qint64(1);
    // An entity no longer than its reference does not make the text grow.
    QTest::newRow("internal entity")
        << QByteArray("<!DOCTYPE gpx [<!ENTITY gc \"GC\"><!ENTITY and \"&#38;#38;\">]>\n<gpx "
                      "version=\"1.0\"><name>&gc;&and;&gc;</name>"
                      "<wpt lat=\"1\" lon=\"2\"><name>&gc;12</name></wpt></gpx>")
        << view(gpxNs, "1.0", "GC&GC", "", {"12 0 0 0"}) << qint64(1);
    // With an external DTD named, an entity the parser has not seen declared is no error, as the
    // DTD might declare it. The reference adds no text, so "a&ext;b" gives "ab".
    QTest::newRow("external entity is never read")
        << QByteArray("<!DOCTYPE gpx SYSTEM "
                      "\"gpx.dtd\">\n<gpx><name>a&ext;b</name><wpt><name>&ext;</name></wpt></gpx>")
        << view(gpxNs, QString(), "ab", "", {" 0 0 0"}) << qint64(1);
    // The root has no version written on it; 1.0 comes from the attribute default in the internal
    // subset.
    QTest::newRow("attribute default from the DTD")
        << QByteArray("<!DOCTYPE gpx [<!ELEMENT gpx ANY><!ATTLIST gpx version CDATA "
                      "\"1.0\"><!NOTATION n SYSTEM \"n\">]><gpx/>")
        << view(gpxNs, "1.0", "", "") << qint64(0);
    // The line feed inside the code survives, so the record starts with one. "Small\r" becomes
    // "Small\n", which matches no container and gives 0.
    QTest::newRow("CRLF and CR become line feeds")
        << gpx("<name>line\r\none\rtwo</name>\r\n" + fullWpt("GC\r\n1", "Small\r"))
        << view(gpxNs, "1.0", "line\none\ntwo", "", {"\n1 0 3 4"}) << qint64(1);
    // The first of several equal elements wins. The second cache is ignored as a whole, so its
    // difficulty does not fill the gap left by the first: difficulty stays 0 and terrain 1 gives
    // 2.
    QTest::newRow("several names, times, caches")
        << gpx("<name>first</name><name>second</name><time>2001-01-01</time><time>2002-02-02</time>"
               "<wpt><name>GC1</name><name>GC2</name><cache><container>a</container><container>b</"
               "container>"
               "<terrain>1</terrain><terrain>2</terrain></cache><cache><difficulty>3</difficulty></"
               "cache></wpt>")
        << view(gpxNs, "1.0", "first", "2001-01-01", {"1 0 0 2"}) << qint64(1);
    // Only a wpt directly under the root counts; those inside rte and extensions add neither a
    // record nor to the count.
    QTest::newRow("wpt at other depths")
        << gpx("<rte><wpt lat=\"9\"><name>GCDEEP</name></wpt></rte><extensions>"
               "<wpt/></extensions><wpt lat=\"1\"><name>GCTOP</name></wpt>")
        << view(gpxNs, "1.0", "", "", {"TOP 0 0 0"}) << qint64(1);
    // Elements are matched by local name whatever their namespace here. TC1 keeps all its letters,
    // since only a leading GC is taken off.
    QTest::newRow("prefixed wpt and details")
        << gpx("<t:wpt xmlns:t=\"urn:t\" lat=\"3\" "
               "t:lon=\"4\"><t:name>TC1</t:name><t:cache><t:terrain>2</t:terrain>"
               "</t:cache></t:wpt>")
        << view(gpxNs, "1.0", "", "", {"TC1 0 0 4"}) << qint64(1);
    // Details count only as direct children of a cache that is itself in the right place: not
    // under the wpt, not in a cache inside desc, not inside logs.
    QTest::newRow("details outside cache are not read") << gpx(
        "<wpt><container>Small</container><desc><cache><container>Large</container></cache></desc>"
        "<cache><logs><terrain>5</terrain></logs></cache></wpt>")
                                                        << view(gpxNs, "1.0", "", "", {" 0 0 0"})
                                                        << qint64(1);
    QTest::newRow("elements between wpts")
        << gpx("<wpt/><trk/><wpt lat=\"5\"/><bounds/><wpt lat=\"6\"/>")
        << view(gpxNs, "1.0", "", "", {" 0 0 0", " 0 0 0", " 0 0 0"}) << qint64(3);
    QTest::newRow("ISO-8859-1") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><gpx><name>Gl\xFC"
        "ck</name></gpx>") << view(gpxNs, QString(), QString::fromUtf8("Glück"), "")
                                << qint64(0);
    // Byte 80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so this row
    // tells the two apart.
    QTest::newRow("windows-1252") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><gpx><name>\x80 \xE9</name></gpx>")
                                  << view(gpxNs, QString(), QString::fromUtf8("€ é"), "")
                                  << qint64(0);
    // The names glibc and ICU give the supported encodings; the characters from the code charts.
    const auto declared = [](const char *encoding, const QByteArray &name) {
        // The name goes in as raw bytes of the declared encoding, while the markup around it is
        // ASCII. The root has no version, so the rows using this expect a null one.
        return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?><gpx><name>" + name
               + "</name></gpx>";
    };
    QTest::newRow("cp1252") << declared("cp1252", "\x80\x9F")
                            << view(gpxNs, QString(), QStringLiteral("\u20AC\u0178"), "")
                            << qint64(0);
    // Byte 85 has to become the control character U+0085; reading latin1 as windows-1252 would
    // give an ellipsis instead.
    QTest::newRow("latin1") << declared("latin1", "\xFC\x85")
                            << view(gpxNs, QString(), QStringLiteral("\u00FC\u0085"), "")
                            << qint64(0);
    QTest::newRow("ISO8859-1") << declared("ISO8859-1", "\xE9")
                               << view(gpxNs, QString(), QStringLiteral("\u00E9"), "") << qint64(0);
    QTest::newRow("ISO_8859-1") << declared("ISO_8859-1", "\xE9")
                                << view(gpxNs, QString(), QStringLiteral("\u00E9"), "")
                                << qint64(0);
    QTest::newRow("iso-ir-100") << declared("iso-ir-100", "\xE9")
                                << view(gpxNs, QString(), QStringLiteral("\u00E9"), "")
                                << qint64(0);
    QTest::newRow("latin2") << declared("latin2", "\xE8")
                            << view(gpxNs, QString(), QStringLiteral("\u010D"), "") << qint64(0);
    // Byte A4 is the euro sign in ISO-8859-15 and the general currency sign in ISO-8859-1, so a
    // mix-up of the two shows here.
    QTest::newRow("l9 is ISO-8859-15")
        << declared("l9", "\xA4") << view(gpxNs, QString(), QStringLiteral("\u20AC"), "")
        << qint64(0);
    QTest::newRow("greek") << declared("greek", "\xE1")
                           << view(gpxNs, QString(), QStringLiteral("\u03B1"), "") << qint64(0);
    QTest::newRow("CP1251") << declared("CP1251", "\xCF\xF0\xE8")
                            << view(gpxNs, QString(), QStringLiteral("\u041F\u0440\u0438"), "")
                            << qint64(0);
    // Expects the same three letters as the CP1251 row from entirely different bytes.
    QTest::newRow("KOI8-R") << declared("KOI8-R", "\xF0\xD2\xC9")
                            << view(gpxNs, QString(), QStringLiteral("\u041F\u0440\u0438"), "")
                            << qint64(0);
    QTest::newRow("koi8r") << declared("koi8r", "\xE1")
                           << view(gpxNs, QString(), QStringLiteral("\u0410"), "") << qint64(0);
    // These two bytes are letters in KOI8-U and box-drawing characters in KOI8-R, which separates
    // the two encodings.
    QTest::newRow("KOI8-U") << declared("KOI8-U", "\xA4\xA6")
                            << view(gpxNs, QString(), QStringLiteral("\u0454\u0456"), "")
                            << qint64(0);
    QTest::newRow("ascii") << declared("ascii", "a")
                           << view(gpxNs, QString(), QStringLiteral("a"), "") << qint64(0);
    QTest::newRow("ISO-8859-2") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><gpx><name>\xE8</name></gpx>")
                                << view(gpxNs, QString(), QString::fromUtf8("č"), "") << qint64(0);
    QTest::newRow("UTF-16 with CRLF and a c with caron")
        << utf16(QString::fromUtf8("<gpx>\r\n<name>a\r\nč</name>\r\n</gpx>\r\n"))
        << view(gpxNs, QString(), QString::fromUtf8("a\nč"), "") << qint64(0);
    // The mark comes before the XML declaration and must neither be refused nor reach the name.
    QTest::newRow("UTF-8 byte order mark")
        << "\xEF\xBB\xBF" + gpx("<name>bom</name>") << view(gpxNs, "1.0", "bom", "") << qint64(0);
    QTest::newRow("markup outside the root")
        << QByteArray("<!-- c --><?pi?>\n<gpx><name>n</name></gpx>\n<!-- after -->\n")
        << view(gpxNs, QString(), "n", "") << qint64(0);
    // As deep as the reader goes: 256 levels with the root.
    QTest::newRow("deep nesting inside a kept name")
        << gpx(nested("desc", 255, "x") + "<name>" + nested("b", 254, "deep") + "</name>")
        << view(gpxNs, "1.0", "deep", "") << qint64(0);
    // The root and 255 wpts make 256 levels. The outermost wpt gives the one record; the 254
    // inside it are not counted.
    QTest::newRow("nested wpts") << gpx("<name>w</name>" + nested("wpt", 255, ""))
                                 << view(gpxNs, "1.0", "w", "", {" 0 0 0"}) << qint64(1);

    // GPX 1.1, as cache managers and other listing services export it.
    const QByteArray gsakExtension =
        "<gsak:wptExtension xmlns:gsak=\"http://www.gsak.net/xmlv1/6\"><gsak:Code>GC1A2B3</"
        "gsak:Code><gsak:UserFlag>false</gsak:UserFlag></gsak:wptExtension>";
    // The cache is found both before and after the other program's extension, so its place inside
    // "extensions" does not matter. Difficulty 4 gives 8.
    QTest::newRow("GPX 1.1, the cache inside extensions")
        << gpx11(wptWithExtensions("GC1A2B3", groundspeakCache("Small", "1.5") + gsakExtension)
                 + wptWithExtensions("GC12AB", gsakExtension + groundspeakCache("Micro", "4")))
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01", {"1A2B3 2 3 4", "12AB 1 8 4"})
        << qint64(2);
    QTest::newRow("GPX 1.1 without extensions")
        << gpx11("<wpt lat=\"1\" lon=\"2\"><name>GC77</name><sym>Geocache</sym></wpt>")
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01", {"77 0 0 0"}) << qint64(1);
    // An extension without a cache element leaves the details at 0, though the record is kept. The
    // wpt inside the log is too deep to count as a second one.
    QTest::newRow("GPX 1.1, another service's extension")
        << gpx11(wptWithExtensions(
               "<![CDATA[TCCAU]]>",
               "<terra:terracache id=\"TCCAU\" xmlns:terra=\"http://www.TerraCaching.com/GPX/1/0\">"
               "<terra:name><![CDATA[Schola Dei]]></terra:name><terra:size>2</terra:size>"
               "<terra:physical_challenge special=\"0\">1.7</terra:physical_challenge>"
               "<terra:logs><terra:log id=\"1\"><terra:wpt lat=\"1\" lon=\"2\"/></terra:log>"
               "</terra:logs></terra:terracache>"))
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01", {"TCCAU 0 0 0"}) << qint64(1);
    // In GPX 1.1 a cache directly under the wpt is accepted as well as one inside "extensions".
    QTest::newRow("GPX 1.1, the cache directly under wpt")
        << gpx11("<wpt><name>GC9</name>" + groundspeakCache("Large", "2") + "</wpt>")
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01", {"9 4 4 4"}) << qint64(1);
    // Document order decides between the two places: Small and 1 come first and give 2 and 2, and
    // the Large cache after them is ignored.
    QTest::newRow("GPX 1.1, the first cache of wpt and extensions")
        << gpx11("<wpt><extensions>" + groundspeakCache("Small", "1") + "</extensions>"
                 + groundspeakCache("Large", "5") + "</wpt>")
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01", {" 2 2 4"}) << qint64(1);
    // The first metadata block already supplied the name, so the second one does not replace it,
    // just as a repeated name does not.
    QTest::newRow("GPX 1.1, name and time outside metadata are not the query's")
        << gpx11("<name>not this</name><time>1999-01-01</time><metadata><name>nor "
                 "this</name></metadata>")
        << view(gpxNs, "1.1", "Exported 1.1", "2020-05-01") << qint64(0);
    // There is no fallback to the root's own name: in GPX 1.1 the query then has an empty name.
    QTest::newRow("GPX 1.1 without metadata")
        << QByteArray("<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                      "<name>n</name><wpt><name>GC1</name></wpt></gpx>")
        << view(gpxNs, "1.1", "", "", {"1 0 0 0"}) << qint64(1);
    // Version 1.1 outside its namespace is no GPX 1.1 (the import refuses it): read as 1.0.
    QTest::newRow("version 1.1 in the GPX 1.0 namespace") << gpx11(
        "<name>n</name><wpt><extensions>" + groundspeakCache("Small", "1") + "</extensions></wpt>",
        "1.1", "http://www.topografix.com/GPX/1/0") << view(gpxNs, "1.1", "n", "", {" 0 0 0"})
                                                          << qint64(1);
    QTest::newRow("GPX 1.0 does not look inside extensions")
        << gpx("<wpt><extensions>" + groundspeakCache("Small", "1") + "</extensions></wpt>")
        << view(gpxNs, "1.0", "", "", {" 0 0 0"}) << qint64(1);

    // XML white space is space, tab, carriage return and line feed; nothing else is blank.
    QTest::newRow("a text of a no-break space is kept")
        << gpx("<name>\u00A0</name><wpt><name>\u00A0</name></wpt>")
        << view(gpxNs, "1.0", QStringLiteral("\u00A0"), "", {QStringLiteral("\u00A0 0 0 0")})
        << qint64(1);
    QTest::newRow("a text of an em space is kept")
        << gpx("<name>\u2003</name>") << view(gpxNs, "1.0", QStringLiteral("\u2003"), "")
        << qint64(0);
    // The no-break space is not trimmed, so the date keeps it in front and is passed on unchanged
    // for the caller to judge.
    QTest::newRow("a date with a no-break space is no date")
        << gpx("<time>\u00A02011-03-15</time>")
        << view(gpxNs, "1.0", "", QStringLiteral("\u00A02011-03-15")) << qint64(0);
    // The limit counts characters, not bytes: the euro sign takes 3 bytes in UTF-8, and 32 of the
    // 40 remain, each whole.
    QTest::newRow("a name cut to 32 characters, none halved")
        << gpx("<name>" + QString(40, QChar(0x20AC)).toUtf8() + "</name>")
        << view(gpxNs, "1.0", QString(32, QChar(0x20AC)), "") << qint64(0);
}

void PocketQueryReaderTest::captures()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(qint64, wptCount);
    const ReadResult result = read(content);
    // Ends the test on a refusal and prints the reader's own reason, which a comparison of two
    // lists would not show.
    QVERIFY2(result.ok, qPrintable(result.error.message));
    QCOMPARE(importView(result.query), expected);
    QCOMPARE(result.query.wptCount, wptCount);
}

void PocketQueryReaderTest::refuses_data()
{
    QTest::addColumn<QByteArray>("content");
    // Lines and columns count from 1, so a problem at the very first byte is at 1, 1.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << 1 << 1 << "no element found";
    QTest::newRow("only blanks") << QByteArray(" \n\n  ") << 3 << 3 << "no element found";
    QTest::newRow("cut mid-tag") << QByteArray("<gpx>\n  <wpt lat=\"1\" lo") << 2 << 3
                                 << "unclosed token";
    QTest::newRow("cut mid-text") << gpx("<name>Half a na").chopped(8) << 3 << 16
                                  << "no element found";
    QTest::newRow("not XML") << QByteArray("GC1A2B3,47.5,-122.25\n") << 1 << 1 << "syntax error";
    // The length is given because the data contains 0 bytes, which would otherwise end the string
    // early.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 1 << 1
                            << "not well-formed (invalid token)";
    // The column points at the name in the closing tag, behind its "</": 6 characters of <name>,
    // the x and these two make 9, so it is 10.
    QTest::newRow("mismatched tags")
        << QByteArray("<gpx>\n<name>x</time>") << 2 << 10 << "mismatched tag";
    QTest::newRow("undeclared prefix")
        << QByteArray("<gpx><wpt><groundspeak:cache/></wpt></gpx>") << 1 << 11 << "unbound prefix";
    QTest::newRow("two roots") << QByteArray("<gpx/><gpx/>") << 1 << 7
                               << "junk after document element";
    QTest::newRow("text after root")
        << QByteArray("<gpx/>junk") << 1 << 7 << "junk after document element";
    QTest::newRow("bad UTF-8") << QByteArray("<gpx><name>\xFF</name></gpx>") << 1 << 12
                               << "not well-formed (invalid token)";
    QTest::newRow("control character") << QByteArray("<gpx><name>a\x01</name></gpx>") << 1 << 13
                                       << "not well-formed (invalid token)";
    // Refused because no DTD is declared here; with an external one the same kind of reference is
    // accepted and adds nothing.
    QTest::newRow("undeclared entity")
        << QByteArray("<gpx><name>&nbsp;</name></gpx>") << 1 << 12 << "undefined entity";
    // The column is that of the second lat, not of the tag.
    QTest::newRow("duplicate attribute")
        << QByteArray("<gpx><wpt lat=\"1\" lat=\"2\"/></gpx>") << 1 << 19 << "duplicate attribute";
    QTest::newRow("namespace declared twice")
        << QByteArray("<gpx xmlns:a=\"u\" xmlns:a=\"v\"/>") << 1 << 18 << "duplicate attribute";
    // The refusal falls on the declaration of the first entity, at the opening quote of its value
    // in column 27, before the name that uses it is reached.
    QTest::newRow("recursive entity") << QByteArray(
        "<!DOCTYPE gpx [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><gpx><name>&a;</name></gpx>")
                                      << 1 << 27
                                      << "The file declares an entity that makes the text grow; "
                                         "a Pocket Query declares none.";
    // Multibyte encodings could hide markup in their characters; they stay unread.
    QTest::newRow("Shift_JIS") << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><gpx/>")
                               << 1 << 31 << "The declared encoding cannot be read safely.";
    QTest::newRow("x-mac-roman") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"x-mac-roman\"?><gpx/>")
                                 << 1 << 31 << "The declared encoding cannot be read safely.";
    // The column is the first character of the encoding's name: 30 characters come before it in
    // the declaration. The same holds for the two rows above.
    QTest::newRow("ISO-8859-12 does not exist")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-12\"?><gpx/>") << 1 << 31
        << "The declared encoding cannot be read safely.";
    // A byte that the encoding leaves undefined is no character.
    QTest::newRow("windows-1252 0x81") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><gpx><name>a\x81</name></gpx>")
                                       << 1 << 58 << "not well-formed (invalid token)";
    QTest::newRow("cp1250 0x98") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"cp1250\"?><gpx><name>\x98</name></gpx>")
                                 << 1 << 51 << "not well-formed (invalid token)";
    QTest::newRow("ISO-8859-3 0xA5")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-3\"?><gpx><name>\xA5</name></gpx>")
        << 1 << 55 << "not well-formed (invalid token)";
    QTest::newRow("ascii 0xE9") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ascii\"?><gpx><name>\xE9</name></gpx>")
                                << 1 << 50 << "not well-formed (invalid token)";
    // The first two bytes are also the UTF-16 byte order mark, so the data is taken as UTF-16 and
    // the two 0 bytes after it are a forbidden null character. The explicit length keeps the 0
    // bytes in the data.
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0<\0\0\0g\0\0\0p\0\0\0x\0\0\0/\0\0\0>\0\0\0",
                                          28)
                            << 1 << 2 << "not well-formed (invalid token)";
}

void PocketQueryReaderTest::refuses()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    const ReadResult result = read(content);
    QVERIFY(!result.ok);
    // The message is compared first, since a failing QCOMPARE ends the test and the wrong reason
    // says more than a wrong position.
    QCOMPARE(result.error.message, message);
    QCOMPARE(result.error.line, line);
    QCOMPARE(result.error.column, column);
}

void PocketQueryReaderTest::readsFixtures_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(fixturesDir());
    // Sorting by name gives the rows the same order wherever the tests run.
    const QStringList names = dir.entryList({QStringLiteral("*.gpx")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        QTest::newRow("no fixtures") << dir.path();   // fails: a folder does not open as a file
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void PocketQueryReaderTest::readsFixtures()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const ReadResult whole = read(content);
    QVERIFY2(whole.ok, qPrintable(whole.error.message));
    QCOMPARE(whole.query.rootName, QStringLiteral("gpx"));
    // Each wpt must have given a record. This holds for fixtures with at most kMaxCaches wpts; a
    // larger one would fail here without any fault in the reader.
    QCOMPARE(whole.query.records.size(), whole.query.wptCount);
}

void PocketQueryReaderTest::keepsOnlyTheCachesItIsAskedFor()
{
    QByteArray body;
    for (int i = 0; i < 30; ++i)
        body += fullWpt("GC" + QByteArray::number(i), "Small");
    // With 30 wpts and a limit of 20 the reader goes on to the end of the file: the count is 30,
    // the records 20.
    const ReadResult result = read(gpx(body), 20);
    QVERIFY(result.ok);
    QCOMPARE(result.query.wptCount, 30);
    QCOMPARE(result.query.records.size(), 20);
    // The first 20 are kept, GC0 to GC19, and not the last ones.
    QCOMPARE(recordText(result.query.records.last()), QStringLiteral("19 2 3 4"));
}

void PocketQueryReaderTest::failureLeavesQueryAlone()
{
    QBuffer broken;
    // The name is never closed, so the root's closing tag does not match and the read fails after
    // the text "lost" has already been seen.
    broken.setData(gpx("<name>lost"));
    broken.open(QIODevice::ReadOnly);
    CapturedQuery query;
    // A value set before the call shows whether the reader writes to the caller's query before it
    // knows that the whole file is good.
    query.name = QStringLiteral("kept");
    XmlParseError error;
    QVERIFY(!readPocketQuery(&broken, kMaxCaches, &query, &error));
    QVERIFY(!error.message.isEmpty());
    QCOMPARE(query.name, QStringLiteral("kept"));
}

void PocketQueryReaderTest::keepsOnlyWhatTheImageUses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("difficulty");

    // QByteArray::replace changes the array it is called on, so the rows work on a copy of this
    // template.
    const QByteArray wptWith = "<wpt><cache><difficulty>%1</difficulty></cache></wpt>";
    // The name is cut to 32 characters, and the rating after it, 2 giving 4, proves that the rest
    // of the long text was read past correctly.
    QTest::newRow("a megabyte of name")
        << "<name>" + QByteArray(1 << 20, 'n') + "</name>" + QByteArray(wptWith).replace("%1", "2")
        << QString(32, QLatin1Char('n')) << QString() << 4;
    // The date ends at the T, so the megabyte after it leaves no trace in the result.
    QTest::newRow("a megabyte after the date")
        << "<time>2011-03-15T" + QByteArray(1 << 20, '0') + "</time>"
               + QByteArray(wptWith).replace("%1", "1.5")
        << QString() << QStringLiteral("2011-03-15") << 3;
    QTest::newRow("blanks around a rating")
        << QByteArray(wptWith).replace("%1", " \n 1.5 \n ") << QString() << QString() << 3;
    // Blanks do not count against the length of a number or date.
    QTest::newRow("a rating after 300 blanks")
        << QByteArray(wptWith).replace("%1", QByteArray(300, ' ') + "1.5") << QString() << QString()
        << 3;
    QTest::newRow("a rating before 300 blanks")
        << QByteArray(wptWith).replace("%1", "1.5" + QByteArray(300, ' ')) << QString() << QString()
        << 3;
    QTest::newRow("a date after 290 blanks")
        << "<time>" + QByteArray(290, ' ') + "2011-03-15T1</time>"
               + QByteArray(wptWith).replace("%1", "1")
        << QString() << QStringLiteral("2011-03-15") << 2;
    // Numbers and dates are read from their whole text.
    QTest::newRow("a rating in 300 characters")
        << QByteArray(wptWith).replace("%1", QByteArray(297, '0') + "1.5") << QString() << QString()
        << 3;
    // Leading zeros do not change the value, so 2.5 gives 5. A reader that cut the text at some
    // length would see zeros only.
    QTest::newRow("a rating in a megabyte")
        << QByteArray(wptWith).replace("%1", QByteArray(1 << 20, '0') + "2.5") << QString()
        << QString() << 5;
    // The comment splits the number into "  1" and ".5", which have to be joined before the
    // conversion; 1.5 then gives 3.
    QTest::newRow("a rating split by a comment")
        << QByteArray(wptWith).replace("%1", "  1<!-- x -->.5<!-- y -->  ") << QString()
        << QString() << 3;
    // The blank run between the two comments stands alone and is dropped, so the number is again
    // 1.5.
    QTest::newRow("a rating split by blanks between comments")
        << QByteArray(wptWith).replace("%1", "1<!-- x -->  \n <!-- y -->.5") << QString()
        << QString() << 3;
    // The date is whatever stands before the T, at full length: the reader neither shortens it nor
    // checks that it looks like a date.
    QTest::newRow("a date after a megabyte of zeros")
        << "<time>" + QByteArray(1 << 20, '0') + "2011-03-15T1</time>"
               + QByteArray(wptWith).replace("%1", "1")
        << QString() << QString(QString(1 << 20, QLatin1Char('0')) + QStringLiteral("2011-03-15"))
        << 2;
    // Here the blanks belong to the same run as the digits and stay in the text. That is no
    // number, so the rating is 0, unlike the row with blanks between comments.
    QTest::newRow("a rating with 300 blanks inside")
        << QByteArray(wptWith).replace("%1", "1" + QByteArray(300, ' ') + ".5") << QString()
        << QString() << 0;
}

void PocketQueryReaderTest::keepsOnlyWhatTheImageUses()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(int, difficulty);
    const ReadResult result = read(gpx(body));
    QVERIFY2(result.ok, qPrintable(result.error.message));
    // QCOMPARE treats a null and an empty QString as equal, so rows may use QString() for a name
    // or date the file does not have.
    QCOMPARE(result.query.name, name);
    QCOMPARE(QString::fromUtf8(result.query.date), date);
    // Each body has one wpt; checking the size first also keeps first() from being called on an
    // empty list.
    QCOMPARE(result.query.records.size(), 1);
    QCOMPARE(result.query.records.first().difficulty, difficulty);
}

// Creates a QCoreApplication, so the tests need no display. The class with Q_OBJECT is defined in
// this .cpp, which is why the moc file is included after it.
QTEST_GUILESS_MAIN(PocketQueryReaderTest)
#include "tst_pocketqueryreader.moc"
