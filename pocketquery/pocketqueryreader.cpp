/*
 * Streams a Pocket Query through expat and hands the events to a QueryCapture, which gathers the
 * result. The callbacks find their object through expat's user data pointer, and limits on depth,
 * attributes, namespaces, declarations and memory are checked along the way. The first limit
 * passed is recorded and aborts the parser, after which the callbacks for elements and text do
 * nothing. The read loop then turns that limit, or expat's own error, into a message with a
 * position. A query is given out only after the last block parsed without error.
 */
#include "pocketquery/pocketqueryreader.h"

#include "pocketquery/parsermemory.h"
#include "pocketquery/readbounds.h"
#include "pocketquery/singlebyteencoding.h"

#include <QCoreApplication>
#include <QIODevice>

#include <expat.h>

#include <cstring>

namespace {

// Read straight into expat's own buffer, this much at a time.
constexpr int kChunk = 512 * 1024;
// Never part of a namespace name: not an XML character.
constexpr XML_Char kNamespaceSeparator = '\x01';

// Whether references to an internal entity make the document grow as it is read: its
// replacement text is longer than a reference to it ("&name;" or "%name;"), or names another
// entity. Character references in it were replaced when it was declared.
bool expands(const XML_Char *name, bool isParameter, const XML_Char *value, int length)
{
    // The 2 stands for the leading sign and the semicolon. An entity named size is referred to in
    // 6 characters, so a value of 6 passes this test and one of 7 does not.
    if (length > static_cast<int>(std::strlen(name)) + 2)
        return true;
    const XML_Char *const end = value + length;
    for (const XML_Char *c = value; c != end; ++c) {
        // An ampersand before a number sign is a character reference still left in the value; it
        // yields one character, so it does not count as naming an entity. The value is not
        // null-terminated, hence the test against end.
        if (isParameter ? *c == '%' : *c == '&' && c + 1 != end && c[1] != '#')
            return true;
    }
    return false;
}

class ExpatCapture
{
public:
    // With a null encoding expat takes the encoding from the file itself. The separator switches
    // namespace processing on, so names arrive as namespace, separator, local name, and names in
    // no namespace arrive bare.
    explicit ExpatCapture(const CacheSelection &selection)
        : memory(ReadBounds::kMaxParserMemory),
          parser(XML_ParserCreate_MM(nullptr, ParserMemory::suite(), &kNamespaceSeparator)),
          capture(selection, kNamespaceSeparator, &memory)
    {
        if (!parser)
            return;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, onStartElement, onEndElement);
        XML_SetStartNamespaceDeclHandler(parser, onNamespaceDeclaration);
        XML_SetCommentHandler(parser, onComment);
        XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);
        XML_SetCdataSectionHandler(parser, onStartCdata, onEndCdata);
        XML_SetUnknownEncodingHandler(parser, singleByteEncoding, nullptr);
        // Nothing outside the file is ever read.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetElementDeclHandler(parser, onElementDeclaration);
        XML_SetAttlistDeclHandler(parser, onAttributeDeclaration);
        XML_SetEntityDeclHandler(parser, onEntityDeclaration);
        XML_SetNotationDeclHandler(parser, onNotationDeclaration);
    }
    ~ExpatCapture()
    {
        if (parser)
            XML_ParserFree(parser);
    }
    // Expat holds a raw pointer to this object as its user data, and the destructor frees the
    // parser, so a copy would get no callbacks and free the parser twice.
    ExpatCapture(const ExpatCapture &) = delete;
    ExpatCapture &operator=(const ExpatCapture &) = delete;

    bool read(QIODevice *device, XmlParseError *error);
    CapturedQuery takeQuery() { return capture.take(); }

private:
    // The reader, unless a bound stopped it: expat may still call back a little after that.
    static ExpatCapture *active(void *data)
    {
        auto *reader = static_cast<ExpatCapture *>(data);
        return reader->bound == ReadBound::None ? reader : nullptr;
    }

    static void XMLCALL onStartElement(void *data, const XML_Char *name,
                                       const XML_Char **attributes)
    {
        if (ExpatCapture *reader = active(data))
            reader->startElement(name, attributes);
    }
    static void XMLCALL onEndElement(void *data, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data))
            reader->endElement();
    }
    static void XMLCALL onNamespaceDeclaration(void *data, const XML_Char *, const XML_Char *uri)
    {
        if (ExpatCapture *reader = active(data)) {
            // Expat reports the namespace declarations of a tag before its start and leaves them
            // out of the attribute list, so they are counted here and added in startElement.
            ++reader->declaredInTag;
            // Undeclaring the default namespace gives no name.
            if (uri && std::strlen(uri) > size_t{ReadBounds::kMaxNamespaceLength})
                reader->stop(ReadBound::NamespaceLength);
        }
    }
    static void XMLCALL onCharacters(void *data, const XML_Char *text, int length)
    {
        if (ExpatCapture *reader = active(data)) {
            reader->capture.text(text, length);
            reader->stopWhenMemoryExceeded();
        }
    }
    // Comments and processing instructions end a text run, as they end a DOM's text node.
    static void XMLCALL onComment(void *data, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data))
            reader->capture.endText(false);
    }
    static void XMLCALL onProcessingInstruction(void *data, const XML_Char *, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data))
            reader->capture.endText(false);
    }
    static void XMLCALL onStartCdata(void *data)
    {
        if (ExpatCapture *reader = active(data))
            reader->capture.endText(false);
    }
    static void XMLCALL onEndCdata(void *data)
    {
        if (ExpatCapture *reader = active(data))
            reader->capture.endText(true);
    }

    // Every declaration of the DTD counts; a Pocket Query has none.
    static void XMLCALL onElementDeclaration(void *data, const XML_Char *, XML_Content *model)
    {
        auto *reader = static_cast<ExpatCapture *>(data);
        // The handler owns the model and must free it even after a stop, which is why this does
        // not go through active.
        XML_FreeContentModel(reader->parser, model);
        reader->declaration();
    }
    static void XMLCALL onAttributeDeclaration(void *data, const XML_Char *, const XML_Char *,
                                               const XML_Char *, const XML_Char *, int)
    {
        static_cast<ExpatCapture *>(data)->declaration();
    }
    // A Pocket Query declares no entities; one that makes the text grow would let a small file
    // cost any time to read.
    static void XMLCALL onEntityDeclaration(void *data, const XML_Char *name, int isParameter,
                                            const XML_Char *value, int length, const XML_Char *,
                                            const XML_Char *, const XML_Char *, const XML_Char *)
    {
        auto *reader = static_cast<ExpatCapture *>(data);
        // value is null for an external entity, which has no replacement text here. An expanding
        // entity is refused when it is declared, before the content can refer to it.
        if (value && expands(name, isParameter != 0, value, length))
            reader->stop(ReadBound::ExpandingEntity);
        reader->declaration();
    }
    static void XMLCALL onNotationDeclaration(void *data, const XML_Char *, const XML_Char *,
                                              const XML_Char *, const XML_Char *)
    {
        static_cast<ExpatCapture *>(data)->declaration();
    }

    void declaration()
    {
        // One total for the declarations of the whole file, whatever their kind: a count equal to
        // the limit is still accepted, the next one stops the reader.
        if (++declarations > ReadBounds::kMaxDtdDeclarations)
            stop(ReadBound::DtdDeclarations);
    }

    void startElement(const XML_Char *name, const XML_Char **attributes)
    {
        // A tag with 2 namespace declarations and 3 attributes counts as 5. The counter is cleared
        // here, before a limit can return early, so that the next tag starts from 0.
        int attributeCount = declaredInTag;
        declaredInTag = 0;
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
            ++attributeCount;
            // This count runs on over the whole document, unlike attributeCount, which is for one
            // tag.
            if (std::strchr(*attribute, kNamespaceSeparator))
                ++prefixedAttributes;
        }
        if (capture.depth() >= ReadBounds::kMaxDepth) {
            stop(ReadBound::Depth);
            return;
        }
        if (attributeCount > ReadBounds::kMaxAttributes) {
            stop(ReadBound::Attributes);
            return;
        }
        if (prefixedAttributes > ReadBounds::kMaxPrefixedAttributes) {
            stop(ReadBound::PrefixedAttributes);
            return;
        }
        if (capture.startElement(name)) {
            // A prefixed attribute belongs to another vocabulary, whatever its local name.
            for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
                if (!std::strchr(attribute[0], kNamespaceSeparator))
                    capture.attribute(attribute[0], attribute[1]);
            }
            stopWhenMemoryExceeded();
        }
        followTextWhenCaptured();
    }

    void stopWhenMemoryExceeded()
    {
        if (memory.exceeded())
            stop(ReadBound::Memory);
    }

    void endElement()
    {
        capture.endElement();
        followTextWhenCaptured();
    }

    // Text outside the captured elements is not even handed over.
    void followTextWhenCaptured()
    {
        // Must run after each start and end tag, as these move capture into and out of elements
        // whose text it wants. The handler is replaced only when the answer changes.
        if (capture.wantsText() != followingText) {
            followingText = capture.wantsText();
            XML_SetCharacterDataHandler(parser, followingText ? onCharacters : nullptr);
        }
    }

    void stop(ReadBound passed)
    {
        // The first limit passed is the one reported; later calls change nothing. XML_FALSE makes
        // the stop final, and the parse call in read then returns an error.
        if (bound == ReadBound::None) {
            bound = passed;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    bool fail(const QString &message, XmlParseError *error) const;
    QString errorText() const;

    ParserMemory memory;   // first in, last out: the parser's blocks are charged to it
    XML_Parser parser;
    QueryCapture capture;
    ReadBound bound = ReadBound::None;
    bool followingText = false;
    int declaredInTag = 0;
    qint64 prefixedAttributes = 0;
    int declarations = 0;
};

QString ExpatCapture::errorText() const
{
    // Asked first, as after a stop expat's own code says only that parsing was aborted.
    if (bound != ReadBound::None)
        return readBoundText(bound);
    const XML_Error code = XML_GetErrorCode(parser);
    if (code == XML_ERROR_NO_MEMORY)
        return readBoundText(ReadBound::Memory);
    if (code == XML_ERROR_UNKNOWN_ENCODING)
        return QCoreApplication::translate("PocketQueryReader",
                                           "The declared encoding cannot be read safely.");
    return QString::fromUtf8(XML_ErrorString(code));
}

// Returns false so that read can report and return in one statement. The position is where the
// parser stands, also for a device error.
bool ExpatCapture::fail(const QString &message, XmlParseError *error) const
{
    error->message = message;
    // Expat counts columns from 0; editors, and the user, from 1.
    error->line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    error->column = static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1;
    return false;
}

bool ExpatCapture::read(QIODevice *device, XmlParseError *error)
{
    if (!parser) {
        *error = XmlParseError{readBoundText(ReadBound::Memory), 1, 1};
        return false;
    }
    for (;;) {
        void *const buffer = XML_GetBuffer(parser, kChunk);
        if (!buffer)
            return fail(errorText(), error);
        const qint64 got = device->read(static_cast<char *>(buffer), kChunk);
        if (got < 0)
            return fail(device->errorString(), error);
        // An empty read marks the end and still goes to expat, as a final block of length 0. That
        // call is what makes expat report a document that ends too early, such as one with its
        // root still open.
        const bool last = got == 0;
        if (XML_ParseBuffer(parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE)
            != XML_STATUS_OK)
            return fail(errorText(), error);
        if (last)
            return true;
    }
}

}   // namespace

bool readPocketQuery(QIODevice *device, const CacheSelection &selection, CapturedQuery *query,
                     XmlParseError *error)
{
    // A new object for each document: its counters and bound are not reset, and a finished parser
    // takes no more input.
    ExpatCapture reading(selection);
    if (!reading.read(device, error))
        return false;
    *query = reading.takeQuery();
    return true;
}
