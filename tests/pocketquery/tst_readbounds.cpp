#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/pocketqueryreader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Hostile files cost bounded work: past each bound reading stops with the usual parse error,
// its position and the bound's reason, whichever XML reader met it; just within it, a file reads.
class ReadBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void stopsPastTheBound_data();
    void stopsPastTheBound();
    void readsWithinTheBound_data();
    void readsWithinTheBound();
    void importShowsTheBound();
};

namespace {

// A pipe: no second look, so only Qt's reader reads it.
class Pipe : public QIODevice
{
public:
    explicit Pipe(const QByteArray &content)
        : content(content)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, content.size() - at);
        std::memcpy(data, content.constData() + at, static_cast<size_t>(count));
        at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray content;
    qint64 at = 0;
};

struct ReadResult
{
    bool ok = false;
    XmlParseError error;
};

ReadResult readFrom(QIODevice *device)
{
    CapturedQuery query;
    ReadResult result;
    result.ok = readPocketQuery(device, kMaxCaches, &query, &result.error);
    return result;
}

// A file that expat reads first, and a pipe that only Qt's reader reads.
QList<ReadResult> readBothWays(const QByteArray &content)
{
    QBuffer file;
    file.setData(content);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    Pipe pipe(content);
    return {readFrom(&file), readFrom(&pipe)};
}

QByteArray repeated(const QByteArray &pattern, int count)
{
    QByteArray out;
    out.reserve(pattern.size() * count);
    for (int i = 0; i < count; ++i)
        out += pattern;
    return out;
}

QByteArray numbered(const QByteArray &before, const QByteArray &after, int count, int first = 0)
{
    QByteArray out;
    for (int i = first; i < first + count; ++i)
        out += before + QByteArray::number(i) + after;
    return out;
}

QByteArray nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

QByteArray dtd(const QByteArray &subset)
{
    return "<!DOCTYPE gpx [" + subset + "]>";
}

// An internal subset of exactly `bytes` bytes: a comment as long as needed.
QByteArray subsetOf(qsizetype bytes)
{
    return "<!--" + QByteArray(bytes - 7, 'x') + "-->";
}

QByteArray utf16(const QByteArray &ascii)
{
    QByteArray out("\xFF\xFE", 2);
    for (char c : ascii)
        out.append(c).append('\0');
    return out;
}

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * 1024;

const QString kDepth = QStringLiteral("Elements are nested more than 256 levels deep.");
const QString kAttributes = QStringLiteral("An element has more than 256 attributes.");
const QString kNamespaces = QStringLiteral("More than 256 namespace declarations are in effect.");
const QString kSubset = QStringLiteral("The internal DTD subset is longer than 64 KiB.");
const QString kParameterReferences =
    QStringLiteral("The internal DTD subset refers to parameter entities more than 16 times.");
const QString kDtdAttributes = QStringLiteral("The DTD declares more than 64 attributes.");
const QString kEntityReferences = QStringLiteral("The document refers to its own entities more than 256 times.");
const QString kTagSize = QStringLiteral("A tag or declaration is longer than 64 KiB.");
const QString kTextSize = QStringLiteral("A text, comment or processing instruction is longer than 8 MiB.");
const QString kEncoding = QStringLiteral("The declared encoding cannot be read safely.");

} // namespace

void ReadBoundsTest::stopsPastTheBound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("column");   // all on line 1
    QTest::addColumn<QString>("reason");

    // The reader stops right after the start tag one level too deep.
    QTest::newRow("257 levels") << repeated("<a>", 257) << 3 * 257 << kDepth;
    QTest::newRow("100,000 unclosed elements") << repeated("<a>", 100000) << 3 * 257 << kDepth;

    // It stops before the "=" of the attribute one too many.
    const QByteArray attributes = "<gpx" + numbered(" a", "=\"\"", 257) + "/>";
    QTest::newRow("257 attributes") << attributes << int(attributes.indexOf("a256=") + 4) << kAttributes;
    const QByteArray prefixed = "<gpx xmlns:g=\"urn:g\"><wpt" + numbered(" g:a", "=\"1\"", 3000) + "/></gpx>";
    QTest::newRow("3,000 prefixed attributes on a kept wpt")
        << prefixed << int(prefixed.indexOf("g:a256=") + 6) << kAttributes;
    const QByteArray skipped = "<gpx><desc" + numbered(" a", "=\"\"", 10000) + "/></gpx>";
    QTest::newRow("10,000 attributes on a skipped element")
        << skipped << int(skipped.indexOf("a256=") + 4) << kAttributes;
    const QByteArray wide = utf16("<gpx" + numbered(" a", "=\"\"", 300) + "/>");
    QTest::newRow("257 attributes in UTF-16") << wide << int(QByteArray("<gpx" + numbered(" a", "=\"\"", 256) + " a256").size())
                                              << kAttributes;

    // Namespace declarations count where they are in effect, after the element that makes them too many.
    const QByteArray namespaces = "<gpx" + numbered(" xmlns:p", "=\"u\"", 200) + "><a"
        + numbered(" xmlns:q", "=\"u\"", 57) + "/></gpx>";
    QTest::newRow("257 namespace declarations") << namespaces << int(namespaces.indexOf("/></gpx>") + 2) << kNamespaces;

    // The subset is cut after its 64 KiB.
    const QByteArray attlists = dtd(numbered("<!ATTLIST gpx a", " CDATA #IMPLIED>", 30000)) + "<gpx/>";
    QTest::newRow("30,000 attribute lists") << attlists << int(15 + 64 * kKiB) << kSubset;
    QTest::newRow("subset one byte too long") << dtd(subsetOf(64 * kKiB + 1)) + "<gpx/>" << int(15 + 64 * kKiB) << kSubset;

    // A parameter-entity reference one too many stops before its name.
    const QByteArray parameters = dtd("<!ENTITY % p \"<!-- -->\">" + repeated("%p;", 17)) + "<gpx/>";
    QTest::newRow("17 parameter-entity references")
        << parameters << int(parameters.indexOf("%p;") + 16 * 3 + 1) << kParameterReferences;

    // Declared attributes are counted in the whole DTD, after it.
    const QByteArray declared = dtd("<!ATTLIST gpx" + numbered(" a", " CDATA #IMPLIED", 65) + ">") + "<gpx/>";
    QTest::newRow("65 declared attributes") << declared << int(declared.indexOf("]>") + 2) << kDtdAttributes;

    // An entity reference one too many stops before its ";".
    const QByteArray references = dtd("<!ENTITY e \"" + QByteArray(4000, 'x') + "\">") + "<gpx><name>"
        + repeated("&e;", 10000) + "</name></gpx>";
    QTest::newRow("10,000 references to a 4,000-character entity")
        << references << int(references.indexOf("&e;") + 256 * 3 + 2) << kEntityReferences;
    const QByteArray inAttributes = dtd("<!ENTITY e \"x\">") + "<gpx" + numbered(" a", "=\"&e;&e;\"", 129) + "/>";
    QTest::newRow("257 references in attribute values")
        << inAttributes << int(inAttributes.indexOf("a128=") + 8) << kEntityReferences;

    // Sizes: the tag or text is cut after its bound.
    QTest::newRow("tag over 64 KiB") << "<gpx a=\"" + QByteArray(64 * kKiB, 'x') + "\"/>" << int(64 * kKiB) << kTagSize;
    QTest::newRow("text over 8 MiB") << "<gpx><name>" + QByteArray(8 * kMiB + 1, 'x') + "</name></gpx>"
                                     << int(11 + 8 * kMiB) << kTextSize;
    // Never inside a character: the 2-byte é straddles the bound.
    QTest::newRow("text over 8 MiB, cut after a character")
        << "<gpx><name>" + QByteArray(8 * kMiB - 1, 'x') + "\xC3\xA9x</name></gpx>" << int(11 + 8 * kMiB) << kTextSize;
    QTest::newRow("comment over 8 MiB") << "<gpx><!--" + QByteArray(8 * kMiB, 'x') + "--></gpx>"
                                        << int(5 + 8 * kMiB) << kTextSize;

    // Markup could hide inside the characters of such an encoding; reading ends after the declaration.
    const QByteArray shiftJis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><gpx/>";
    QTest::newRow("Shift_JIS") << shiftJis << int(shiftJis.indexOf("<gpx")) << kEncoding;
}

void ReadBoundsTest::stopsPastTheBound()
{
    QFETCH(QByteArray, content);
    QFETCH(int, column);
    QFETCH(QString, reason);

    // Expat declines near a bound and Qt's reader words it: the same either way.
    for (const ReadResult &result : readBothWays(content)) {
        QVERIFY(!result.ok);
        QCOMPARE(result.error.message, reason);
        QCOMPARE(result.error.line, 1);
        QCOMPARE(result.error.column, column);
    }
}

void ReadBoundsTest::readsWithinTheBound_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("256 levels") << nested(256);
    QTest::newRow("256 attributes") << "<gpx" + numbered(" a", "=\"\"", 256) + "/>";
    QTest::newRow("256 namespace declarations")
        << "<gpx" + numbered(" xmlns:p", "=\"u\"", 200) + "><a" + numbered(" xmlns:q", "=\"u\"", 56) + "/></gpx>";
    QTest::newRow("namespace declarations out of effect again")
        << "<gpx>" + repeated("<a" + numbered(" xmlns:q", "=\"u\"", 200) + "/>", 3) + "</gpx>";
    QTest::newRow("64 KiB subset") << dtd(subsetOf(64 * kKiB)) + "<gpx/>";
    QTest::newRow("16 parameter-entity references") << dtd("<!ENTITY % p \"<!-- -->\">" + repeated("%p;", 16)) + "<gpx/>";
    QTest::newRow("64 declared attributes, in two lists and with a default")
        << dtd("<!ATTLIST gpx" + numbered(" a", " CDATA #IMPLIED", 62) + "><!ATTLIST wpt b CDATA #FIXED \"x\" c (y|z) 'y'>")
            + "<gpx/>";
    QTest::newRow("256 entity references") << dtd("<!ENTITY e \"x\">") + "<gpx><name>" + repeated("&e;", 256) + "</name></gpx>";
    QTest::newRow("predefined entities are free") << "<gpx><name>" + repeated("&lt;&amp;&#65;", 1000) + "</name></gpx>";
    QTest::newRow("64 KiB tag") << "<gpx a=\"" + QByteArray(64 * kKiB - 11, 'x') + "\"/>";
    QTest::newRow("8 MiB text") << "<gpx><name>" + QByteArray(8 * kMiB, 'x') + "</name></gpx>";
    QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><gpx/>");
    // Qt's reader compares encoding names without case, '-' or '_'.
    QTest::newRow("utf8 spelled loosely") << QByteArray("<?xml version=\"1.0\" encoding=\"Utf_8-\"?><gpx/>");
}

void ReadBoundsTest::readsWithinTheBound()
{
    QFETCH(QByteArray, content);
    for (const ReadResult &result : readBothWays(content))
        QVERIFY2(result.ok, qPrintable(result.error.message));
}

void ReadBoundsTest::importShowsTheBound()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("deep.gpx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n" + repeated("<gpx>", 300));
    file.close();

    auto database = std::make_unique<CacheDatabase>();
    PocketQuery query;
    PocketQueryImport import;
    QCOMPARE(import.open(path).status, ImportStatus::Ready);
    const ImportOutcome outcome = import.read(query, *database, false);
    QCOMPARE(outcome.status, ImportStatus::ParseError);
    QCOMPARE(outcome.message, "PQ File parse error at line 2, column 1285:\n" + kDepth);
}

QTEST_GUILESS_MAIN(ReadBoundsTest)
#include "tst_readbounds.moc"
