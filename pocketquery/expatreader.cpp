#include "pocketquery/expatreader.h"

#include "pocketquery/documentform.h"
#include "pocketquery/readbounds.h"

#include <QByteArray>
#include <QIODevice>

#include <expat.h>

#include <cstring>
#include <vector>

namespace {

constexpr qint64 kChunk = 256 * 1024;
constexpr qsizetype kFormDetectionBytes = 4;
// Expat holds back the piece of markup it has not seen the end of; a longer one is past a bound.
constexpr qint64 kMaxHeldBack = ReadBounds::kMaxTextBytes + ReadBounds::kMaxTagBytes;
// Never part of a namespace name: not an XML character.
constexpr XML_Char kNamespaceSeparator = '\x01';
// Qt's reader refuses names of thousands of characters; it judges long ones itself.
constexpr qsizetype kMaxNameBytes = 1024;

// The local name of an expat name "uri SEP local SEP prefix", "uri SEP local" or "local".
// False when the name is not plain ASCII (Qt's reader and expat differ on which other
// characters names may hold) or long.
bool localName(const XML_Char *name, QLatin1StringView *local)
{
    const XML_Char *start = name;
    const XML_Char *const separator = std::strchr(name, kNamespaceSeparator);
    if (separator)
        start = separator + 1;
    const XML_Char *end = std::strchr(start, kNamespaceSeparator);
    const qsizetype localLength = end ? end - start : static_cast<qsizetype>(std::strlen(start));
    const XML_Char *const prefix = end ? end + 1 : end;
    const qsizetype prefixLength = prefix ? static_cast<qsizetype>(std::strlen(prefix)) : 0;
    if (localLength + prefixLength > kMaxNameBytes)
        return false;
    for (qsizetype i = 0; i < localLength; ++i) {
        if (static_cast<uchar>(start[i]) >= 0x80)
            return false;
    }
    for (qsizetype i = 0; i < prefixLength; ++i) {
        if (static_cast<uchar>(prefix[i]) >= 0x80)
            return false;
    }
    *local = QLatin1StringView(start, localLength);
    return true;
}

// What a device in text mode does to the bytes it hands on: it drops every carriage return.
// Reading raw and dropping them here costs far less. Returns the new size.
qint64 dropCarriageReturns(char *bytes, qint64 size)
{
    char *out = static_cast<char *>(std::memchr(bytes, '\r', static_cast<size_t>(size)));
    if (!out)
        return size;
    for (const char *in = out + 1; in < bytes + size; ++in) {
        if (*in != '\r')
            *out++ = *in;
    }
    return out - bytes;
}

// Reads a device raw for a while, whatever its text mode.
class RawReading
{
public:
    explicit RawReading(QIODevice *device)
        : device(device), textMode(device->isTextModeEnabled())
    {
        device->setTextModeEnabled(false);
    }
    ~RawReading() { device->setTextModeEnabled(textMode); }
    RawReading(const RawReading &) = delete;
    RawReading &operator=(const RawReading &) = delete;

    qint64 read(char *bytes, qint64 size)
    {
        const qint64 got = device->read(bytes, size);
        return got > 0 && textMode ? dropCarriageReturns(bytes, got) : got;
    }

private:
    QIODevice *const device;
    const bool textMode;
};

bool isPlainName(const XML_Char *name)
{
    QLatin1StringView local;
    return localName(name, &local);
}

class ExpatCapture
{
public:
    explicit ExpatCapture(const CacheSelection &selection)
        : parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator)), capture(selection)
    {
        XML_SetUserData(parser, this);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetElementHandler(parser, onStartElement, onEndElement);
        XML_SetCommentHandler(parser, onComment);
        XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);
        XML_SetCdataSectionHandler(parser, onStartCdata, onEndCdata);
        XML_SetStartNamespaceDeclHandler(parser, onNamespaceDeclaration);
        XML_SetXmlDeclHandler(parser, onXmlDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    }
    ~ExpatCapture() { XML_ParserFree(parser); }
    ExpatCapture(const ExpatCapture &) = delete;
    ExpatCapture &operator=(const ExpatCapture &) = delete;

    ExpatReading read(QIODevice *device);
    CapturedQuery takeQuery() { return capture.take(); }

private:
    // The reader, unless it declined: expat may still call back a little after being stopped.
    static ExpatCapture *active(void *data)
    {
        auto *reader = static_cast<ExpatCapture *>(data);
        return reader->declined ? nullptr : reader;
    }

    static void XMLCALL onStartElement(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        if (ExpatCapture *reader = active(data))
            reader->startElement(name, attributes);
    }
    static void XMLCALL onEndElement(void *data, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data))
            reader->endElement();
    }
    static void XMLCALL onCharacters(void *data, const XML_Char *text, int length)
    {
        if (ExpatCapture *reader = active(data))
            reader->capture.text(QString::fromUtf8(text, length));
    }
    static void XMLCALL onComment(void *data, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data)) {
            reader->markup(ReadBounds::kMaxTextBytes);
            reader->capture.endText(false);
        }
    }
    static void XMLCALL onProcessingInstruction(void *data, const XML_Char *target, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data)) {
            reader->markup(ReadBounds::kMaxTextBytes);
            if (!isPlainName(target))
                reader->decline();
            reader->capture.endText(false);
        }
    }
    static void XMLCALL onStartCdata(void *data)
    {
        if (ExpatCapture *reader = active(data)) {
            reader->cdataStart = reader->markup(ReadBounds::kMaxTextBytes);
            reader->capture.endText(false);
        }
    }
    static void XMLCALL onEndCdata(void *data)
    {
        if (ExpatCapture *reader = active(data)) {
            reader->endCdata();
            reader->capture.endText(true);
        }
    }
    static void XMLCALL onNamespaceDeclaration(void *data, const XML_Char *prefix, const XML_Char *)
    {
        if (ExpatCapture *reader = active(data)) {
            if (prefix && !isPlainName(prefix))
                reader->decline();
            ++reader->declaredInTag;
        }
    }
    static void XMLCALL onXmlDeclaration(void *data, const XML_Char *version, const XML_Char *encoding, int)
    {
        if (ExpatCapture *reader = active(data))
            reader->xmlDeclaration(version, encoding);
    }
    static void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        // Qt's reader handles DTDs its own way; they never occur in a Pocket Query.
        if (ExpatCapture *reader = active(data))
            reader->decline();
    }

    bool acceptsForm(const DocumentForm &form) const
    {
        return form.unitBytes == 1 || (form.unitBytes == 2 && form.bomBytes != 0);
    }

    // Every piece of markup: checks it and the text before it against the read bounds as the
    // markup scanner would, never more leniently. Returns where the markup starts.
    qint64 markup(qint64 limit)
    {
        const qint64 start = XML_GetCurrentByteIndex(parser);
        const qint64 length = XML_GetCurrentByteCount(parser);
        if (start - markupEnd > ReadBounds::kMaxTextBytes || length > limit)
            decline();
        markupEnd = qMax(markupEnd, start + length);
        return start;
    }

    // A CDATA section counts as one text, its delimiters included.
    void endCdata()
    {
        const qint64 start = XML_GetCurrentByteIndex(parser);
        const qint64 end = start + XML_GetCurrentByteCount(parser);
        if (end - cdataStart > ReadBounds::kMaxTextBytes)
            decline();
        markupEnd = qMax(markupEnd, end);
    }

    void xmlDeclaration(const XML_Char *version, const XML_Char *encoding)
    {
        markup(ReadBounds::kMaxTagBytes);
        // Qt's reader refuses other versions.
        if (!version || std::strcmp(version, "1.0") != 0) {
            decline();
            return;
        }
        if (!encoding)
            return;
        const QByteArray name = QByteArray(encoding).toLower();
        const bool agreed = form.unitBytes == 1 ? name == "utf-8" || (name == "iso-8859-1" && form.bomBytes == 0)
                                                : name == "utf-16";
        if (!agreed)
            decline();
    }

    void startElement(const XML_Char *name, const XML_Char **attributes)
    {
        markup(ReadBounds::kMaxTagBytes);
        const int declared = declaredInTag;
        declaredInTag = 0;
        namespacesInEffect += declared;
        declaredPerLevel.push_back(declared);
        QLatin1StringView local;
        int attributeCount = declared;
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2)
            ++attributeCount;
        if (capture.depth() >= ReadBounds::kMaxDepth || namespacesInEffect > ReadBounds::kMaxNamespaceDeclarations
            || attributeCount > ReadBounds::kMaxAttributes || !localName(name, &local)) {
            decline();
            return;
        }
        const bool wanted = capture.startElement(local);
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
            QLatin1StringView attributeName;
            if (!localName(attribute[0], &attributeName)) {
                decline();
                return;
            }
            if (wanted)
                capture.attribute(attributeName, QUtf8StringView(attribute[1]));
        }
        followTextWhenCaptured();
    }

    void endElement()
    {
        markup(ReadBounds::kMaxTagBytes);
        capture.endElement();
        namespacesInEffect -= declaredPerLevel.back();
        declaredPerLevel.pop_back();
        followTextWhenCaptured();
    }

    // Text outside the captured elements is not even handed over.
    void followTextWhenCaptured()
    {
        if (capture.wantsText() != followingText) {
            followingText = capture.wantsText();
            XML_SetCharacterDataHandler(parser, followingText ? onCharacters : nullptr);
        }
    }

    void decline()
    {
        if (!declined) {
            declined = true;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    bool parse(const char *bytes, qint64 size, bool last)
    {
        return XML_Parse(parser, bytes, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK
            && !declined;
    }

    XML_Parser parser;
    QueryCapture capture;
    DocumentForm form;
    qint64 markupEnd = 0;    // offset just past the last piece of markup
    qint64 cdataStart = 0;
    bool declined = false;
    bool followingText = false;
    int declaredInTag = 0;
    int namespacesInEffect = 0;
    std::vector<int> declaredPerLevel;
};

ExpatReading ExpatCapture::read(QIODevice *device)
{
    RawReading raw(device);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 held = 0;   // the first bytes, while they are too few to tell the document's form
    qint64 parsedEnd = 0;
    bool formKnown = false;
    for (;;) {
        const qint64 got = raw.read(chunk.data() + held, kChunk - held);
        if (got < 0)
            return ExpatReading::Declined;
        const qint64 size = held + got;
        const bool last = got == 0;
        if (!formKnown) {
            held = size;
            if (size < kFormDetectionBytes && !last)
                continue;
            held = 0;
            formKnown = true;
            form = detectDocumentForm(QByteArrayView(chunk.constData(), size));
            if (!acceptsForm(form))
                return ExpatReading::Declined;
        }
        if (!parse(chunk.constData(), size, last))
            return ExpatReading::Declined;
        parsedEnd += size;
        if (parsedEnd - markupEnd > (last ? ReadBounds::kMaxTextBytes : kMaxHeldBack))
            return ExpatReading::Declined;
        if (last)
            return ExpatReading::Accepted;
    }
}

} // namespace

ExpatReading readWithExpat(QIODevice *device, const CacheSelection &selection, CapturedQuery *query)
{
    ExpatCapture reading(selection);
    if (reading.read(device) != ExpatReading::Accepted)
        return ExpatReading::Declined;
    *query = reading.takeQuery();
    return ExpatReading::Accepted;
}
