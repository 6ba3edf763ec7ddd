/*
 * Follows markup with a state machine, building no document from it, and stops once a piece passes
 * a read bound. scan() alternates between skip(), which jumps over units the current state
 * ignores, and step(), which judges one unit and may change the state. The state, offset,
 * tokenStart and tokenLimit live on between calls, so a token may be spread over several blocks.
 * Once a bound is set, scan() consumes nothing more; after a recorded declaration it pauses until
 * takeDeclarationEnd() is called.
 */
#include "pocketquery/markupscanner.h"

#include <array>
#include <cstring>

namespace {

bool isAsciiLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Units from 0x80 up all pass, so a name outside ASCII is followed without decoding it.
bool isNameStart(uchar c)
{
    return c >= 0x80 || isAsciiLetter(c) || c == '_' || c == ':';
}

bool isReferenceCharacter(uchar c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '#';
}

bool isBlank(uchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isQuote(uchar c)
{
    return c == '"' || c == '\'';
}

// The five entities every document has; references to them cost nothing.
bool isPredefinedEntity(const char *name, qint64 length)
{
    // The length is compared first, so memcmp() reads no more than the few characters of a
    // predefined name, however long the reference was.
    const auto is = [name, length](const char *predefined) {
        return length == qint64(std::strlen(predefined)) && std::memcmp(name, predefined, size_t(length)) == 0;
    };
    return is("lt") || is("gt") || is("amp") || is("apos") || is("quot");
}

using StopSet = std::array<bool, 256>;

constexpr StopSet stopsAt(const char *characters)
{
    StopSet stops{};
    for (; *characters; ++characters)
        stops[static_cast<uchar>(*characters)] = true;
    return stops;
}

// The characters each state cannot pass over; all others it skips in a tight loop.
constexpr StopSet kTextStops = stopsAt("<&");
// A tag stops at "=" too, because step() counts attributes by it.
constexpr StopSet kTagStops = stopsAt("\"'=>");
// Both quotes stop a value; step() then ignores the one that did not open it.
constexpr StopSet kValueStops = stopsAt("\"'&");
constexpr StopSet kEndTagStops = stopsAt(">");
constexpr StopSet kCommentStops = stopsAt("->");
constexpr StopSet kCDataStops = stopsAt("]>");
constexpr StopSet kInstructionStops = stopsAt("?>");

const uchar *skipTo(const uchar *at, const uchar *end, const StopSet &stops)
{
    while (at < end && !stops[*at])
        ++at;
    return at;
}

constexpr int kDeclarationTargetLength = 6;   // "<?xml" and a blank

} // namespace

// The bounds are in bytes and are divided here, so that lengths can be compared in units. Members
// are initialised in the order the class declares them, so textLimit must be declared before
// tokenLimit, which copies it.
MarkupScanner::MarkupScanner(int unitBytes, qint64 documentStart)
    : tagLimit(ReadBounds::kMaxTagBytes / unitBytes),
      textLimit(ReadBounds::kMaxTextBytes / unitBytes),
      subsetLimit(ReadBounds::kMaxDtdSubsetBytes / unitBytes),
      documentStart(documentStart),
      splitsCharacters(unitBytes == 1),
      tokenLimit(textLimit)
{
}

// Returns how many units were consumed. A unit that passes a bound in step() is not among them;
// the ">" that ends the declaration is. offset rises only after step(), which relies on it being
// the position of the unit it judges.
qint64 MarkupScanner::scan(const uchar *units, qint64 count)
{
    const qint64 first = offset;
    const uchar *at = units;
    const uchar *const end = units + count;
    while (bound == ReadBound::None && at < end && !declarationEnd) {
        at = skip(at, end);
        if (at == end || bound != ReadBound::None)
            break;
        if (!step(*at))
            break;
        ++offset;
        ++at;
    }
    return offset - first;
}

// Reading the flag clears it and lets scan() go on, so declaredEncoding() can be consulted before
// anything further is scanned.
bool MarkupScanner::takeDeclarationEnd()
{
    const bool ended = declarationEnd;
    declarationEnd = false;
    return ended;
}

QByteArray MarkupScanner::declaredEncoding() const
{
    // encoding = "name" or 'name', after a blank.
    qsizetype at = 0;
    // A match inside a longer word, such as "xencoding", has no blank before it and is passed
    // over; the search goes on behind it. An unclosed quote gives an empty result, as does a
    // declaration that names no encoding.
    while ((at = declaration.indexOf("encoding", at)) > 0) {
        const bool afterBlank = isBlank(static_cast<uchar>(declaration.at(at - 1)));
        at += 8;
        if (!afterBlank)
            continue;
        while (at < declaration.size() && isBlank(static_cast<uchar>(declaration.at(at))))
            ++at;
        if (at >= declaration.size() || declaration.at(at) != '=')
            continue;
        ++at;
        while (at < declaration.size() && isBlank(static_cast<uchar>(declaration.at(at))))
            ++at;
        if (at >= declaration.size() || !isQuote(static_cast<uchar>(declaration.at(at))))
            continue;
        const qsizetype close = declaration.indexOf(declaration.at(at), at + 1);
        if (close < 0)
            return QByteArray();
        return declaration.mid(at + 1, close - at - 1);
    }
    return QByteArray();
}

// Passes over the units the state ignores, up to one that step() must see.
const uchar *MarkupScanner::skip(const uchar *at, const uchar *end)
{
    const uchar *stop = at;
    switch (state) {
    case State::Text:
        stop = skipTo(at, end, kTextStops);
        break;
    case State::StartTag:
        stop = skipTo(at, end, kTagStops);
        break;
    case State::AttributeValue:
        stop = skipTo(at, end, kValueStops);
        break;
    case State::EndTag:
        stop = skipTo(at, end, kEndTagStops);
        break;
    case State::Comment:
        stop = skipTo(at, end, kCommentStops);
        break;
    case State::CData:
        stop = skipTo(at, end, kCDataStops);
        break;
    case State::ProcessingInstruction:
        // Nothing is skipped while the declaration is recorded, since step() has to append every
        // unit of it.
        if (!recordingDeclaration)
            stop = skipTo(at, end, kInstructionStops);
        break;
    default:
        break;
    }
    if (stop == at)
        return at;
    // Whatever ended in a terminator's first characters was broken off.
    terminatorMatched = 0;
    // What the current token may still take: one that began at 40 with a limit of 100 has room for
    // 10 at offset 130. Beyond that, the cut moves on over units that continue a character. If
    // they run to the end of the block, no bound is set yet and the next call goes on from there.
    const qint64 room = qMax<qint64>(0, tokenStart + tokenLimit - offset);
    if (stop - at > room) {
        const uchar *cut = at + room;
        while (cut < stop && continuesCharacter(*cut))
            ++cut;
        if (cut < stop || stop < end) {
            offset += cut - at;
            pass(tokenLimit == tagLimit ? ReadBound::TagSize : ReadBound::TextSize);
            return cut;
        }
    }
    offset += stop - at;
    return stop;
}

bool MarkupScanner::step(uchar c)
{
    switch (state) {
    case State::Text:
        if (c == '<') {
            // The token starts at the "<" itself and gets the tag limit until its kind is known;
            // comments, CDATA sections and ordinary instructions then switch to the text limit.
            startToken(offset, tagLimit);
            state = State::Open;
        } else if (c == '&') {
            startReference(State::Text);
        }
        break;
    case State::Reference:
        return stepReference(c);
    case State::Open:
        if (c == '/') {
            state = State::EndTag;
        } else if (c == '?') {
            state = State::ProcessingInstruction;
            // The "?" that opens an instruction does not count towards its end, so "<?>" stays
            // open.
            terminatorMatched = 0;
            // Only an instruction at the very start can be the XML declaration, which keeps the
            // tag limit.
            recordingDeclaration = tokenStart == documentStart;
            if (recordingDeclaration)
                declaration = "<?";
            else
                tokenLimit = textLimit;
        } else if (c == '!') {
            state = State::Bang;
            keywordLength = 0;
        } else {
            state = State::StartTag;
            attributes = 0;
            // This unit may already matter to the tag, as the ">" of "<>" does.
            return step(c);
        }
        break;
    case State::Bang:
        if (!stepBang(c))
            return step(c);
        break;
    case State::StartTag:
        if (isQuote(c)) {
            state = State::AttributeValue;
            quote = c;
        } else if (c == '=') {
            // Each "=" outside a value counts as one attribute, namespace declarations included:
            // x="1" y="2=3" makes two.
            if (++attributes > ReadBounds::kMaxAttributes)
                return pass(ReadBound::Attributes);
        } else if (c == '>') {
            endMarkup();
        }
        break;
    case State::AttributeValue:
        if (c == quote)
            state = State::StartTag;
        else if (c == '&')
            startReference(State::AttributeValue);
        break;
    case State::EndTag:
        if (c == '>')
            endMarkup();
        break;
    case State::ProcessingInstruction:
        if (recordingDeclaration) {
            declaration.append(static_cast<char>(c));
            // Six units decide: "<?xml" and a blank go on being recorded, while "<?xml-" begins an
            // ordinary instruction.
            if (declaration.size() == kDeclarationTargetLength
                && !(declaration.startsWith("<?xml") && isBlank(c))) {
                recordingDeclaration = false;
                tokenLimit = textLimit;
            }
        }
        if (c == '>' && terminatorMatched) {
            declarationEnd = recordingDeclaration;
            recordingDeclaration = false;
            endMarkup();
        } else {
            terminatorMatched = c == '?';
        }
        break;
    case State::Comment:
    case State::CData:
        // The count stays at 2 on further matches, so "--->" still ends a comment and "]]]>" a
        // CDATA section.
        if (c == (state == State::Comment ? '-' : ']'))
            terminatorMatched = qMin(terminatorMatched + 1, 2);
        else if (c == '>' && terminatorMatched == 2)
            endMarkup();
        else
            terminatorMatched = 0;
        break;
    case State::Declaration:
        // Literals are followed because a "[" or ">" inside one opens or ends nothing.
        if (isQuote(c)) {
            state = State::DeclarationLiteral;
            quote = c;
        } else if (c == '[') {
            state = State::Subset;
            subsetOpen = 0;
            parameterReferenceStarted = false;
        } else if (c == '>') {
            endMarkup();
        }
        break;
    case State::DeclarationLiteral:
        if (c == quote)
            state = State::Declaration;
        break;
    case State::Subset:
    case State::SubsetLiteral:
    case State::SubsetComment:
    case State::SubsetProcessingInstruction:
        return stepSubset(c);
    }
    // The length includes this unit, hence the + 1, and leaves out the internal subset, which
    // subsetLimit bounds on its own.
    if (tokenTooLong(offset + 1 - tokenStart - subsetUnits) && !continuesCharacter(c))
        return pass(tokenLimit == tagLimit ? ReadBound::TagSize : ReadBound::TextSize);
    return true;
}

// tokenStart stays untouched, so a reference counts towards the length of the text or tag around
// it.
void MarkupScanner::startReference(State returnTo)
{
    state = State::Reference;
    referenceReturn = returnTo;
    referenceLength = 0;
}

bool MarkupScanner::stepReference(uchar c)
{
    if (c == ';') {
        state = referenceReturn;
        // Character references start with "#" and are not counted, nor are the predefined
        // entities: "#38" and "amp" add nothing, "chapter" adds one.
        const bool declaredEntity = referenceLength > 0 && referenceName[0] != '#'
            && !isPredefinedEntity(referenceName, referenceLength);
        if (declaredEntity && ++entityReferences > ReadBounds::kMaxEntityReferences)
            return pass(ReadBound::EntityReferences);
    } else if (isReferenceCharacter(c)) {
        // Only the start of a long name is stored, but its full length is counted, so it cannot be
        // taken for a predefined one.
        if (referenceLength < qint64(sizeof(referenceName)))
            referenceName[referenceLength] = static_cast<char>(c);
        ++referenceLength;
    } else {
        // Not a reference after all: the character belongs to what surrounds it.
        state = referenceReturn;
        // In "a &<b>" the "<" must still open a tag, so the unit is judged again in the
        // surrounding state.
        return step(c);
    }
    if (tokenTooLong(offset + 1 - tokenStart) && !continuesCharacter(c))
        return pass(tokenLimit == tagLimit ? ReadBound::TagSize : ReadBound::TextSize);
    return true;
}

// Narrows the keywords down unit by unit. At most seven units are stored, because the longest
// keywords have seven and a mismatch leaves this state. False means that c is still to be judged,
// which matters for the ">" of "<!>".
bool MarkupScanner::stepBang(uchar c)
{
    static constexpr const char *kKeywords[] = {"--", "[CDATA[", "DOCTYPE"};
    keyword[keywordLength++] = static_cast<char>(c);
    bool possible = false;
    for (const char *candidate : kKeywords) {
        const auto length = qsizetype(std::strlen(candidate));
        if (keywordLength > length || std::memcmp(keyword, candidate, size_t(keywordLength)) != 0)
            continue;
        possible = true;
        if (keywordLength < length)
            continue;
        if (candidate[0] == '-' || candidate[0] == '[') {
            state = candidate[0] == '-' ? State::Comment : State::CData;
            terminatorMatched = 0;
            tokenLimit = textLimit;
        } else {
            state = State::Declaration;
        }
    }
    if (possible)
        return true;
    // Another declaration; Qt's reader refuses it outside a DTD, but it is followed all the same,
    // from this character on.
    state = State::Declaration;
    return false;
}

bool MarkupScanner::stepSubset(uchar c)
{
    // A "]" ends the subset only outside literals, comments and instructions. It returns before
    // the count, so it belongs to the declaration.
    if (state == State::Subset && c == ']') {
        state = State::Declaration;
        return true;
    }
    if (++subsetUnits > subsetLimit)
        return pass(ReadBound::DtdSubset);
    switch (state) {
    case State::Subset:
        // A "%" is a reference only when a name follows at once; in "<!ENTITY % x" a blank follows
        // and nothing is counted.
        if (parameterReferenceStarted) {
            parameterReferenceStarted = false;
            if (isNameStart(c) && ++parameterEntityReferences > ReadBounds::kMaxParameterEntityReferences)
                return pass(ReadBound::ParameterEntityReferences);
        }
        if (isQuote(c)) {
            state = State::SubsetLiteral;
            quote = c;
        } else if (c == '<') {
            // subsetOpen tells how much of "<!--" has been seen: 1 after "<", 2 after "<!", 3
            // after "<!-"; whatever does not continue it resets it to 0. Comments need following
            // because an apostrophe in one would otherwise open a literal and hide the closing
            // "]".
            subsetOpen = 1;
            return true;
        } else if (c == '!' && subsetOpen == 1) {
            subsetOpen = 2;
            return true;
        } else if (c == '-' && (subsetOpen == 2 || subsetOpen == 3)) {
            if (++subsetOpen == 4) {
                state = State::SubsetComment;
                terminatorMatched = 0;
                subsetOpen = 0;
            }
            return true;
        } else if (c == '?' && subsetOpen == 1) {
            state = State::SubsetProcessingInstruction;
            // As outside the subset, the opening "?" must not serve as the first half of "?>".
            terminatorMatched = 0;
        } else if (c == '%') {
            parameterReferenceStarted = true;
        }
        subsetOpen = 0;
        break;
    case State::SubsetLiteral:
        if (c == quote)
            state = State::Subset;
        break;
    case State::SubsetComment:
        if (c == '-')
            terminatorMatched = qMin(terminatorMatched + 1, 2);
        else if (c == '>' && terminatorMatched == 2)
            state = State::Subset;
        else
            terminatorMatched = 0;
        break;
    case State::SubsetProcessingInstruction:
        if (c == '>' && terminatorMatched)
            state = State::Subset;
        else
            terminatorMatched = c == '?';
        break;
    default:
        break;
    }
    return true;
}

void MarkupScanner::startToken(qint64 at, qint64 limitUnits)
{
    tokenStart = at;
    tokenLimit = limitUnits;
    subsetUnits = 0;
}

void MarkupScanner::endMarkup()
{
    state = State::Text;
    // offset still points at the ">", so the text after it starts one unit further on.
    startToken(offset + 1, textLimit);
}

// The result is false so that step() and its helpers can return it directly, which stops scan()
// before it counts the unit.
bool MarkupScanner::pass(ReadBound passedBound)
{
    bound = passedBound;
    return false;
}
