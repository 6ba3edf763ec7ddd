/*
 * Pulls tokens from Qt's stream reader and feeds elements, attributes and text to a QueryCapture,
 * while the bytes come through a BoundedDevice that can end the input early. parse() takes the
 * prolog first and stops on the first token that is not part of it; parseBody() handles that same
 * token before it reads on. Every failure goes through fail(), which stores the message and
 * position and returns false, so it travels up to readWithQtReader(), where the partial capture is
 * dropped.
 */
#include "pocketquery/qtxmlreader.h"

#include "pocketquery/boundeddevice.h"
#include "pocketquery/dtdattributes.h"
#include "pocketquery/readbounds.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Errors of the DOM's own checks, in the DOM parser's translation context.
QString domParserText(const char *text)
{
    // The lookup key is the English text itself, so it has to match Qt's source string exactly;
    // otherwise translate() hands the text back untranslated.
    return QCoreApplication::translate("QDomParser", text);
}

class QtReaderCapture
{
public:
    QtReaderCapture(QIODevice *device, const CacheSelection &selection)
        : bounded(device), reader(&bounded), capture(selection)
    {
        // name() then gives the part after the prefix, and a prefix that no declaration covers is
        // a parse error.
        reader.setNamespaceProcessing(true);
    }

    bool parse() { return parseProlog() && parseBody(); }
    CapturedQuery takeQuery() { return capture.take(); }
    const XmlParseError &parseError() const { return error; }

private:
    bool fail(const QString &message)
    {
        error.message = message;
        error.line = static_cast<int>(reader.lineNumber());
        error.column = static_cast<int>(reader.columnNumber());
        return false;
    }

    // Once a bound is passed, the bounded device ends early and the reader sees a document that
    // breaks off. That error is swapped for the bound's reason; a different error found before the
    // cut keeps the reader's own text.
    bool failReading()
    {
        const bool cutShort = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && bounded.passed() != ReadBound::None;
        return fail(cutShort ? readBoundText(bounded.passed()) : reader.errorString());
    }

    bool parseProlog()
    {
        bool foundDtd = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.hasError())
                return failReading();
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            case QXmlStreamReader::DTD:
                if (foundDtd)
                    return fail(domParserText("Multiple DTD sections are not allowed"));
                foundDtd = true;
                // Every element pays for every declared attribute.
                if (countDtdAttributeDeclarations(reader.text()) > ReadBounds::kMaxDtdAttributeDeclarations)
                    return fail(readBoundText(ReadBound::DtdAttributeDeclarations));
                break;
            default:
                return true;
            }
        }
        return true;
    }

    bool parseBody()
    {
        while (!reader.atEnd() && !reader.hasError()) {
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartElement:
                if (!startElement())
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            // trimmed() also strips Unicode spaces: a run of no-break spaces is not XML white
            // space to isWhitespace(), yet it is dropped here unless it is CDATA.
            case QXmlStreamReader::Characters:
                // The DOM drops text that is only blanks, but keeps blank CDATA.
                if (!reader.isWhitespace() && (reader.isCDATA() || !reader.text().trimmed().isEmpty())) {
                    if (capture.depth() == 0)
                        return fail(domParserText("Error occurred while processing the element content"));
                    if (capture.wantsText()) {
                        capture.text(reader.text());
                        capture.endText(reader.isCDATA());
                    }
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                break;
            default:
                return fail(domParserText("Unexpected token"));
            }
            reader.readNext();
        }
        if (reader.hasError())
            return failReading();
        return true;
    }

    bool startElement()
    {
        if (capture.depth() >= ReadBounds::kMaxDepth)
            return fail(readBoundText(ReadBound::Depth));
        // Qt's reader looks a prefix up through every declaration in effect.
        const int declared = static_cast<int>(reader.namespaceDeclarations().size());
        // A running total over the open elements: a parent declaring 2 and a child declaring 1
        // make 3, and endElement() takes the child's 1 off again, leaving 2 for the next sibling.
        namespacesInEffect += declared;
        declaredPerLevel.push_back(declared);
        if (namespacesInEffect > ReadBounds::kMaxNamespaceDeclarations)
            return fail(readBoundText(ReadBound::NamespaceDeclarations));
        if (capture.startElement(reader.name())) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                capture.attribute(attribute.name(), attribute.value());
        }
        return true;
    }

    // Needs a startElement() before it, since back() on an empty vector is undefined; the reader
    // ensures this by reporting an end tag only for an element it has opened.
    void endElement()
    {
        capture.endElement();
        namespacesInEffect -= declaredPerLevel.back();
        declaredPerLevel.pop_back();
    }

    // Declared before reader, which is given its address on construction and so has to be
    // destroyed first.
    BoundedDevice bounded;
    QXmlStreamReader reader;
    QueryCapture capture;
    XmlParseError error;
    int namespacesInEffect = 0;
    std::vector<int> declaredPerLevel;
};

} // namespace

bool readWithQtReader(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                      XmlParseError *error)
{
    QtReaderCapture reading(device, selection);
    if (!reading.parse()) {
        *error = reading.parseError();
        return false;
    }
    *query = reading.takeQuery();
    return true;
}
