/*
 * Feeds generated GPX documents to readPocketQuery and checks where it gives up and where it does
 * not. The rows come in pairs around a bound where possible, such as 257 attributes refused and
 * 256 read, so a bound that moves by one fails a row. Content goes from the _data tables through
 * read(), which reduces a run to success and error. Refused documents are compared by message,
 * line and, where it can be foretold, column.
 */
#include "markupbuilder.h"
#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryreader.h"

#include <QBuffer>
#include <QtTest>

// Hostile files cost bounded work: past each bound reading stops with the usual parse error,
// its position and the bound's reason; just within it, a file reads.
class ReadBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void stopsPastTheBound_data();
    void stopsPastTheBound();
    void readsWithinTheBound_data();
    void readsWithinTheBound();
};

namespace {

// Outcome of one run; the caches read are dropped, since these tests care only whether reading
// finished and with which error.
struct ReadResult
{
    bool ok = false;
    XmlParseError error;
};

ReadResult read(const QByteArray &content)
{
    QBuffer file;
    // The data must be set before opening, as QBuffer ignores setData while it is open.
    file.setData(content);
    file.open(QIODevice::ReadOnly);
    CapturedQuery query;
    ReadResult result;
    result.ok = readPocketQuery(&file, kMaxCaches, &query, &result.error);
    return result;
}

QByteArray dtd(const QByteArray &subset)
{
    // Wraps the declarations as an internal subset on the same line, which keeps the columns
    // countable.
    return "<!DOCTYPE gpx [" + subset + "]>";
}

// Column just past the first marker on line 1, counted from 1: reading stops after the markup
// that passed a bound.
int columnAfter(const QByteArray &content, const QByteArray &marker)
{
    // The marker must occur in the content. Otherwise indexOf gives -1 and the result is a
    // plausible but meaningless small column.
    return int(content.indexOf(marker) + marker.size()) + 1;
}

constexpr qsizetype kMiB = 1024 * 1024;

// These texts are compared whole with the reader's messages, numbers included, so a change of
// wording or of a bound there has to be made here too.
const QString kDepth = QStringLiteral("Elements are nested more than 256 levels deep.");
const QString kAttributes = QStringLiteral("An element has more than 256 attributes.");
const QString kDeclarations = QStringLiteral("The DTD holds more than 64 declarations.");
const QString kMemory = QStringLiteral("Reading the file needs more than 16 MiB of memory.");
const QString kNamespace = QStringLiteral("A namespace name is longer than 256 characters.");
const QString kPrefixed = QStringLiteral("More than 100000 attributes carry a namespace prefix.");
const QString kExpanding = QStringLiteral(
    "The file declares an entity that makes the text grow; a Pocket Query declares none.");

}   // namespace

void ReadBoundsTest::stopsPastTheBound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("column");   // all on line 1; 0: wherever expat ran out
    QTest::addColumn<QString>("reason");

    // The reader stops right after the start tag one level too deep.
    QTest::newRow("257 levels") << repeated("<a>", 257) << 3 * 257 + 1 << kDepth;
    // Same column as the row before, 3 * 257 + 1 = 772: the remaining 99,743 tags must not be
    // reached.
    QTest::newRow("100,000 unclosed elements") << repeated("<a>", 100000) << 3 * 257 + 1 << kDepth;

    // And after the start tag with one attribute too many, namespace declarations included.
    const QByteArray attributes = "<gpx><wpt" + numbered(" a", "=\"\"", 257) + "/></gpx>";
    QTest::newRow("257 attributes") << attributes << columnAfter(attributes, "\"/>") << kAttributes;
    const QByteArray declarations = "<gpx><wpt" + numbered(" xmlns:p", "=\"u\"", 200)
                                    + numbered(" a", "=\"\"", 57) + "/></gpx>";
    // 200 + 57 = 257, so neither kind passes the bound alone.
    QTest::newRow("200 namespace declarations and 57 attributes")
        << declarations << columnAfter(declarations, "\"/>") << kAttributes;
    const QByteArray prefixed =
        "<gpx xmlns:g=\"urn:g\"><desc" + numbered(" g:a", "=\"1\"", 3000) + "/></gpx>";
    // All 3,000 sit in one element, so the bound per element strikes long before the one of
    // 100,000 prefixed attributes per file.
    QTest::newRow("3,000 prefixed attributes")
        << prefixed << columnAfter(prefixed, "\"/>") << kAttributes;

    // Namespaces cost the parser in every name that uses them.
    const QByteArray longNamespace =
        "<gpx><wpt xmlns:p=\"urn:" + QByteArray(253, 'n') + "\"><p:e/></wpt></gpx>";
    // "urn:" and 253 letters make 257 characters, one too many.
    QTest::newRow("a namespace name of 257 characters")
        << longNamespace << columnAfter(longNamespace, "\">") << kNamespace;
    const QByteArray longDefault =
        "<gpx xmlns=\"" + QByteArray(kMiB, 'n') + "\">" + repeated("<e/>", 100000) + "</gpx>";
    QTest::newRow("a default namespace name of 1 MiB") << longDefault << 0 << kNamespace;
    const QByteArray prefixedMany =
        "<gpx xmlns:p=\"urn:p\">" + repeated("<e p:a=\"1\"/>", 100001) + "</gpx>";
    // Each element has a single prefixed attribute, so the count must run across the file. Taking
    // off the 6 characters of "</gpx>" gives the end of the last element, and 1 is added because
    // columns count from 1.
    QTest::newRow("100,001 prefixed attributes")
        << prefixedMany << int(prefixedMany.size() - 6) + 1 << kPrefixed;

    // Declarations of every kind count together; reading stops at the one too many (for an
    // attribute, at its default).
    const QByteArray mixed =
        dtd(numbered("<!ELEMENT e", " ANY>", 20) + numbered("<!ENTITY n", " \"x\">", 20)
            + numbered("<!NOTATION o", " SYSTEM \"o\">", 20) + "<!ATTLIST gpx"
            + numbered(" a", " CDATA #IMPLIED", 5) + ">")
        + "<gpx/>";
    // 20 elements, 20 entities and 20 notations make 60. The one ATTLIST adds an entry per
    // attribute, numbered from 0, so a4 is the 65th.
    QTest::newRow("65 declarations of four kinds")
        << mixed << columnAfter(mixed, " a4 CDATA ") << kDeclarations;
    const QByteArray attlists =
        dtd(numbered("<!ATTLIST gpx a", " CDATA #IMPLIED>", 30000)) + "<gpx/>";
    // Numbering starts at 0, which makes a64 the 65th declaration.
    QTest::newRow("30,000 attribute lists")
        << attlists << columnAfter(attlists, " a64 CDATA ") << kDeclarations;

    // Expat keeps every distinct name; past its memory reading stops wherever that happens.
    QTest::newRow("a million distinct element names")
        << "<gpx>" + numbered("<n", "/>", 1000000) + "</gpx>" << 0 << kMemory;
    // A value is handed over only when its tag is complete, so the parser has to hold all 20 MiB
    // first.
    QTest::newRow("an attribute value of 20 MiB")
        << "<gpx a=\"" + QByteArray(20 * kMiB, 'x') + "\"/>" << 0 << kMemory;
    QTest::newRow("a comment of 20 MiB")
        << "<gpx><!--" + QByteArray(20 * kMiB, 'x') + "--></gpx>" << 0 << kMemory;

    // A number or date is kept whole, within the same memory.
    const QByteArray wptWith = "<gpx><wpt><cache><difficulty>%1</difficulty></cache></wpt></gpx>";
    // The template is copied first because replace() changes the array it is called on.
    QTest::newRow("a rating of 17 MiB")
        << QByteArray(wptWith).replace("%1", QByteArray(17 * kMiB, '0')) << 0 << kMemory;
    // Each rating alone would fit into 16 MiB; the two belong to the same wpt and are held
    // together, 18 MiB.
    QTest::newRow("two ratings of 9 MiB")
        << QByteArray(wptWith)
               .replace("</difficulty>",
                        "</difficulty><terrain>" + QByteArray(9 * kMiB, '1') + "</terrain>")
               .replace("%1", QByteArray(9 * kMiB, '1'))
        << 0 << kMemory;
    QTest::newRow("a time of 17 MiB before its T")
        << "<gpx><time>" + QByteArray(17 * kMiB, '2') + "T</time></gpx>" << 0 << kMemory;
    // 9 MiB is below the bound, yet the stop is expected: an attribute value costs more than its
    // own length, unlike element text, where a rating of 12 MiB still reads.
    QTest::newRow("a latitude of 9 MiB")
        << "<gpx><wpt lat=\"" + QByteArray(9 * kMiB, '1') + "\"/></gpx>" << 0 << kMemory;

    // Entities may not make the document grow: reading stops at the declaration's value.
    const QByteArray references = dtd("<!ENTITY e \"" + QByteArray(4000, 'x') + "\">")
                                  + "<gpx><name>" + repeated("&e;", 10000) + "</name></gpx>";
    // The value of 4,000 characters is longer than the reference "&e;" with its 3, so the
    // declaration itself is refused before any reference is read.
    QTest::newRow("10,000 references to a 4,000-character entity")
        << references << columnAfter(references, "<!ENTITY e ") << kExpanding;
    // l0 passes, as "lol" is shorter than "&l0;". The first refusal is therefore at l1, whose
    // value is ten references; fully expanded, l9 would be 3 billion characters.
    QByteArray laughs = "<!ENTITY l0 \"lol\">";
    for (int level = 1; level <= 9; ++level)
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \""
                  + repeated("&l" + QByteArray::number(level - 1) + ";", 10) + "\">";
    const QByteArray billion = dtd(laughs) + "<gpx><name>&l9;</name></gpx>";
    QTest::newRow("billion laughs")
        << billion << columnAfter(billion, "<!ENTITY l1 ") << kExpanding;
    const QByteArray one = dtd("<!ENTITY a \"x\"><!ENTITY b \"&a;\">") + "<gpx/>";
    // The value "&a;" is no longer than the reference "&b;", so length is not the cause here: a
    // reference inside the value is enough.
    QTest::newRow("an entity naming another")
        << one << columnAfter(one, "<!ENTITY b ") << kExpanding;
    const QByteArray parameter = dtd("<!ENTITY % p \"<!ELEMENT e ANY>\">%p;") + "<gpx/>";
    // The value has 16 characters and the reference "%p;" has 3.
    QTest::newRow("a parameter entity longer than its reference")
        << parameter << columnAfter(parameter, "<!ENTITY % p ") << kExpanding;
}

void ReadBoundsTest::stopsPastTheBound()
{
    QFETCH(QByteArray, content);
    QFETCH(int, column);
    QFETCH(QString, reason);

    const ReadResult result = read(content);
    QVERIFY(!result.ok);
    QCOMPARE(result.error.message, reason);
    QCOMPARE(result.error.line, 1);
    // A column of 0 marks rows where the stopping point depends on the parser's buffers and memory
    // use; their message and line are still checked.
    if (column > 0)
        QCOMPARE(result.error.column, column);
}

void ReadBoundsTest::readsWithinTheBound_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("256 levels") << repeated("<a>", 256) + repeated("</a>", 256);
    QTest::newRow("256 attributes") << "<gpx" + numbered(" a", "=\"\"", 256) + "/>";
    QTest::newRow("200 namespace declarations and 56 attributes")
        << "<gpx" + numbered(" xmlns:p", "=\"u\"", 200) + numbered(" a", "=\"\"", 56) + "/>";
    // 300 tags with 200 declarations each make 60,000 in all, which reads because the bound of 256
    // starts afresh with each element.
    QTest::newRow("namespace declarations in many tags")
        << "<gpx>" + repeated("<a" + numbered(" xmlns:q", "=\"u\"", 200) + "/>", 300) + "</gpx>";
    QTest::newRow("64 declarations") << dtd(numbered("<!ELEMENT e", " ANY>", 32) + "<!ATTLIST gpx"
                                            + numbered(" a", " CDATA #IMPLIED", 32) + ">")
                                            + "<gpx/>";
    QTest::newRow("an entity used 256 times")
        << dtd("<!ENTITY e \"x\">") + "<gpx><name>" + repeated("&e;", 256) + "</name></gpx>";
    // "12345" and "&abc;" both have 5 characters, so even a million uses add nothing to the text.
    QTest::newRow("an entity as long as its reference, a million times")
        << dtd("<!ENTITY abc \"12345\">") + "<gpx><name>" + repeated("&abc;", 1000000)
               + "</name></gpx>";
    // The 4,000 characters are a system identifier and not replacement text, so they do not count
    // as growth.
    QTest::newRow("an external entity")
        << dtd("<!ENTITY e SYSTEM \"" + QByteArray(4000, 'x') + "\">")
               + "<gpx><name>&e;</name></gpx>";
    QTest::newRow("a rating of 12 MiB") << "<gpx><wpt><cache><difficulty>"
                                               + QByteArray(12 * kMiB, '0')
                                               + "1</difficulty></cache></wpt></gpx>";
    // Together 18 MiB, which fails within one wpt but reads here: the first wpt's rating no longer
    // counts when the second is read.
    QTest::newRow("ratings of 9 MiB in two wpts")
        << "<gpx>"
               + repeated("<wpt><cache><difficulty>" + QByteArray(9 * kMiB, '0')
                              + "1</difficulty></cache></wpt>",
                          2)
               + "</gpx>";
    // White space around a number must not be stored, or this would need four times the allowed
    // memory.
    QTest::newRow("a rating in 64 MiB of white space")
        << "<gpx><wpt><cache><difficulty>" + QByteArray(32 * kMiB, ' ') + "1"
               + QByteArray(32 * kMiB, '\n') + "</difficulty></cache></wpt></gpx>";
    QTest::newRow("predefined entities are free")
        << "<gpx><name>" + repeated("&lt;&amp;&#65;", 100000) + "</name></gpx>";
    QTest::newRow("a namespace name of 256 characters")
        << "<gpx xmlns=\"urn:" + QByteArray(252, 'n')
               + "\"><p:e xmlns:p=\"urn:" + QByteArray(252, 'n') + "\"/></gpx>";
    // Exactly at the bound: neither the 100,000 plain b attributes nor the xmlns:p declaration may
    // count as prefixed.
    QTest::newRow("100,000 prefixed attributes")
        << "<gpx xmlns:p=\"urn:p\">" + repeated("<e p:a=\"1\" b=\"2\"/>", 100000) + "</gpx>";
    QTest::newRow("an attribute value of 1 MiB") << "<gpx a=\"" + QByteArray(kMiB, 'x') + "\"/>";
    // Four times the memory bound, so long text must be taken in pieces and not collected whole.
    QTest::newRow("a text of 64 MiB")
        << "<gpx><name>" + QByteArray(64 * kMiB, 'x') + "</name></gpx>";
    // A million elements again, but only 10,000 distinct names; repeating a name must not cost
    // memory anew.
    QTest::newRow("10,000 names used a million times")
        << "<gpx>" + repeated(numbered("<n", "/>", 10000), 100) + "</gpx>";
}

void ReadBoundsTest::readsWithinTheBound()
{
    QFETCH(QByteArray, content);
    const ReadResult result = read(content);
    // Shows the reader's message on failure, which tells which bound struck too early.
    QVERIFY2(result.ok, qPrintable(result.error.message));
}

QTEST_GUILESS_MAIN(ReadBoundsTest)
#include "tst_readbounds.moc"
