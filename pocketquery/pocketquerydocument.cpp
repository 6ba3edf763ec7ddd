/*
 * Turns a Pocket Query stream into a reduced DOM in one forward pass. The prolog is checked first,
 * and the token that ends it is left current for the body loop, which dispatches start tags, end
 * tags and text. A depth counter decides which rules apply to an element, and handles to the root
 * and to the open wpt and cache tell where a kept child goes. Text is gathered only while a leaf
 * is being captured. A builder serves one read, and its result reaches the caller only when the
 * whole input parsed.
 */
#include "pocketquery/pocketquerydocument.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// Depths of the elements the import reads; the root is at depth 1.
constexpr int kRootDepth = 1;
constexpr int kWptDepth = 2;
constexpr int kCacheDepth = 3;
constexpr int kCacheDetailDepth = 4;

// Kept elements repeat a handful of names and namespaces thousands of times; sharing one
// copy of each keeps the document small. Bounded, so odd files cannot grow it.
constexpr int kMaxSharedStrings = 64;

// Errors of the DOM's own checks, in the DOM parser's translation context.
QString domParserText(const char *text)
{
    return QCoreApplication::translate("QDomParser", text);
}

class DocumentBuilder
{
public:
    DocumentBuilder(QIODevice *device, int maxKeptCaches)
        : reader(device), maxKeptCaches(maxKeptCaches)
    {
        reader.setNamespaceProcessing(true);
        // A default-constructed document is a null node that nothing can be appended to.
        result.document = QDomDocument(QString());
    }

    // The order matters: parseBody starts on the token parseProlog stopped at, without reading a
    // new one.
    bool parse() { return parseProlog() && parseBody(); }

    PocketQueryDocument result;
    XmlParseError error;

private:
    // Kept leaf elements collect their whole subtree's text here.
    struct Capture
    {
        QDomElement element;
        // Depth of the leaf being captured, or 0 when there is none; open elements start at depth
        // 1, so 0 cannot match one.
        int depth = 0;
        QString text;
    };

    // Each kind of element is kept only the first time it appears under its parent.
    struct WptState
    {
        // Null unless a wpt that is being kept is open, so the children of a wpt past the limit
        // are passed over.
        QDomElement element;
        // Null again once the first cache closes, so later siblings at that depth cannot add
        // details to it.
        QDomElement cache;
        bool nameSeen = false;
        bool cacheSeen = false;
        bool containerSeen = false;
        bool difficultySeen = false;
        bool terrainSeen = false;
    };

    void fail(const QString &message)
    {
        error.message = message;
        error.line = static_cast<int>(reader.lineNumber());
        error.column = static_cast<int>(reader.columnNumber());
    }

    bool parseProlog()
    {
        bool foundDtd = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.hasError()) {
                fail(reader.errorString());
                return false;
            }
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::DTD:
                if (foundDtd) {
                    fail(domParserText("Multiple DTD sections are not allowed"));
                    return false;
                }
                foundDtd = true;
                break;
            // The first token of another kind, normally the root's start tag, stays current for
            // parseBody.
            default:
                return true;
            }
        }
        return true;
    }

    bool parseBody()
    {
        // The current token is handled before the next is read; otherwise the root's start tag
        // would be lost and the depths after it would be one too small.
        while (!reader.atEnd() && !reader.hasError()) {
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                // The DOM drops text that is only blanks, but keeps blank CDATA.
                if (!reader.isWhitespace() && (reader.isCDATA() || !reader.text().trimmed().isEmpty())) {
                    if (depth == 0) {
                        fail(domParserText("Error occurred while processing the element content"));
                        return false;
                    }
                    // Text of nested elements counts too, since capture.depth stays set until the
                    // leaf itself closes: a name with the text a, a child holding b, then c gives
                    // abc.
                    if (capture.depth != 0)
                        capture.text += reader.text();
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                break;
            default:
                fail(domParserText("Unexpected token"));
                return false;
            }
            reader.readNext();
        }
        // A syntax error also ends the loop, so leaving it does not by itself mean success.
        if (reader.hasError()) {
            fail(reader.errorString());
            return false;
        }
        return true;
    }

    QString shared(QStringView text)
    {
        if (text.isNull())
            return QString();
        for (const QString &known : sharedStrings) {
            if (known == text)
                return known;
        }
        const QString copy = text.toString();
        // Once 64 strings are kept, new ones are still returned but not remembered, so the search
        // stays short and the result stays right.
        if (sharedStrings.size() < kMaxSharedStrings)
            sharedStrings.append(copy);
        return copy;
    }

    QDomElement keepElement(QDomNode *parent, bool withAttributes)
    {
        // Keeps the qualified name, prefix included, though the matching in startElement goes by
        // local name.
        QDomElement element = result.document.createElementNS(shared(reader.namespaceUri()),
                                                               shared(reader.qualifiedName()));
        if (withAttributes) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                element.setAttributeNS(shared(attribute.namespaceUri()), shared(attribute.qualifiedName()),
                                       attribute.value().toString());
            }
        }
        parent->appendChild(element);
        return element;
    }

    void startCapture(QDomNode *parent, bool *seen)
    {
        *seen = true;
        capture.element = keepElement(parent, false);
        // startElement has already counted this element, so the end tag that meets the same depth
        // is its own.
        capture.depth = depth;
        capture.text.clear();
    }

    void startElement()
    {
        ++depth;
        // Inside a captured leaf only the depth is tracked; nested elements are neither kept nor
        // matched by name.
        if (capture.depth != 0)
            return;
        const QStringView name = reader.name();
        if (depth == kRootDepth) {
            root = keepElement(&result.document, true);
        } else if (depth == kWptDepth) {
            if (name == u"wpt") {
                // Counted before the limit is tested, so the count covers the whole file: with a
                // limit of 2 and 3 wpt elements, wptCount ends at 3 and two are in the document.
                ++result.wptCount;
                if (result.wptCount <= maxKeptCaches) {
                    wpt = WptState();
                    wpt.element = keepElement(&root, true);
                }
            } else if (name == u"name" && !rootNameSeen) {
                startCapture(&root, &rootNameSeen);
            } else if (name == u"time" && !rootTimeSeen) {
                startCapture(&root, &rootTimeSeen);
            }
        } else if (depth == kCacheDepth && !wpt.element.isNull()) {
            if (name == u"name" && !wpt.nameSeen) {
                startCapture(&wpt.element, &wpt.nameSeen);
            } else if (name == u"cache" && !wpt.cacheSeen) {
                wpt.cacheSeen = true;
                wpt.cache = keepElement(&wpt.element, false);
            }
        } else if (depth == kCacheDetailDepth && !wpt.cache.isNull()) {
            if (name == u"container" && !wpt.containerSeen)
                startCapture(&wpt.cache, &wpt.containerSeen);
            else if (name == u"difficulty" && !wpt.difficultySeen)
                startCapture(&wpt.cache, &wpt.difficultySeen);
            else if (name == u"terrain" && !wpt.terrainSeen)
                startCapture(&wpt.cache, &wpt.terrainSeen);
        }
    }

    void endElement()
    {
        // A leaf without text gets no text node. Resetting the capture brings its depth back to 0,
        // which lets startElement match again.
        if (capture.depth == depth) {
            if (!capture.text.isEmpty())
                capture.element.appendChild(result.document.createTextNode(capture.text));
            capture = Capture();
        } else if (capture.depth == 0) {
            // Dropping the handle only ends the matching; the element itself stays in the
            // document.
            if (depth == kWptDepth)
                wpt = WptState();
            else if (depth == kCacheDepth)
                wpt.cache = QDomElement();
        }
        --depth;
    }

    QXmlStreamReader reader;
    const int maxKeptCaches;
    int depth = 0;
    QDomElement root;
    bool rootNameSeen = false;
    bool rootTimeSeen = false;
    WptState wpt;
    Capture capture;
    QList<QString> sharedStrings;
};

} // namespace

bool readPocketQueryDocument(QIODevice *device, int maxKeptCaches, PocketQueryDocument *document,
                             XmlParseError *error)
{
    DocumentBuilder builder(device, maxKeptCaches);
    if (!builder.parse()) {
        *error = builder.error;
        return false;
    }
    *document = builder.result;
    return true;
}
