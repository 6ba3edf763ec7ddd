/*
 * Picks a query's name, date and cache records out of a stream of element, attribute and text
 * events. startElement() derives the new element's scope from its parent's, and the scope decides
 * what its children can mean and whether its attributes or text are wanted. Captured text goes
 * through text() into the byte array behind target until the element at the same level closes.
 * When a wpt closes, its gathered texts become a record, which the selection keeps or drops.
 * Starts and ends must arrive balanced, and the root's attributes before its children, because the
 * version attribute chooses which layout is followed.
 */
#include "pocketquery/pocketquerycapture.h"

#include "pocketquery/parsermemory.h"
#include "pocketquery/xmlnumber.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// How much of each text the image can use, in UTF-8 bytes. 32 characters of UTF-16 take at
// most 96 bytes; the rest lets a cut at a character's start still leave 32.
constexpr qsizetype kQueryNameBytes = 100;
constexpr qsizetype kQueryNameLength = 32;
// The code is in the first characters of a name, after the blanks a listing may put before it.
constexpr qsizetype kCacheNameBytes = 256;
// Longer than any container size, even once in lower case.
constexpr qsizetype kContainerBytes = 64;
// Enough UTF-8 for a listed text of the given length in UTF-16 (at most 3 bytes a unit).
constexpr qsizetype listedBytes(qsizetype length)
{
    return 3 * length;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest start of text of at most room bytes that ends between two characters.
qsizetype characterCut(QByteArrayView text, qsizetype room)
{
    // Needs text longer than room, since text[room] is the first byte left out. If that byte
    // continues a character, the cut moves back to the character's start: with 3-byte characters
    // and room 100, byte 100 is the second byte of the 34th character, so the cut lands at 99.
    while (room > 0 && isContinuationByte(text[room]))
        --room;
    return room;
}

}   // namespace

bool CapturedQuery::isGpx11() const
{
    return version == QLatin1String("1.1") && rootNamespace == QByteArrayView(kGpx11Namespace);
}

bool CapturedQuery::hasReadableVersion() const
{
    return !hasVersion || version == QLatin1String("1.0") || isGpx11();
}

QueryCapture::QueryCapture(const CacheSelection &kept, char namespaceSeparator,
                           ParserMemory *parserMemory)
    : selection(kept), separator(namespaceSeparator), memory(parserMemory)
{
}

QueryCapture::Element QueryCapture::classify(QByteArrayView localName)
{
    // One comparison at most: the names the import reads differ in length or first letter.
    const auto is = [localName](const char *name, Element element) {
        return localName == QByteArrayView(name) ? element : Element::Other;
    };
    switch (localName.size()) {
    case 3:
        return is("wpt", Element::Wpt);
    case 4:
        if (localName[0] == 'n')
            return is("name", Element::Name);
        // The second letter separates "time" from "type"; is() still compares the whole name, so
        // "tile" comes out as Other.
        return localName[1] == 'i' ? is("time", Element::Time) : is("type", Element::Type);
    case 5:
        return is("cache", Element::Cache);
    case 7:
        return is("terrain", Element::Terrain);
    case 8:
        return is("metadata", Element::Metadata);
    case 9:
        return is("container", Element::Container);
    case 10:
        return localName[0] == 'd' ? is("difficulty", Element::Difficulty)
                                   : is("extensions", Element::Extensions);
    case 13:
        return is("encoded_hints", Element::Hint);
    default:
        return Element::Other;
    }
}

bool QueryCapture::startElement(const char *name)
{
    endText(false);
    ++level;
    attributesOf = Attributes::None;
    // The array holds levels 0 to 5, so an element at level 7 gets an Ignored parent without a
    // read past the end. Children inside a capture are ignored too, but target stays set, so their
    // text still joins the captured one.
    const Scope parent = level - 1 < kScopedLevels ? scopes[level - 1] : Scope::Ignored;
    const Scope scope =
        captureLevel == 0 && parent != Scope::Ignored ? enter(parent, name) : Scope::Ignored;
    if (level < kScopedLevels)
        scopes[level] = scope;
    return attributesOf != Attributes::None;
}

QueryCapture::Scope QueryCapture::enter(Scope parent, const char *name)
{
    const char *const split = std::strchr(name, separator);
    const QByteArrayView localName(split ? split + 1 : name);
    if (parent == Scope::Document) {
        result.rootName = QString::fromUtf8(localName);
        if (split)
            result.rootNamespace = QByteArray(name, split - name);
        attributesOf = Attributes::Root;
        return Scope::Root;
    }
    const Element element = classify(localName);
    switch (parent) {
    case Scope::Root:
        if (element == Element::Wpt) {
            ++result.wptCount;
            // Whether a duplicate takes room is only known from its name, at its end.
            if (!selection.skipsDuplicates() && !selection.listsEveryCache
                && result.records.size() >= selection.maxKept)
                return Scope::Ignored;
            attributesOf = Attributes::Wpt;
            return Scope::Wpt;
        }
        if (element == Element::Metadata && gpx11 && !metadataSeen) {
            metadataSeen = true;
            return Scope::Metadata;
        }
        if (gpx11)
            return Scope::Ignored;
        // Without GPX 1.1, name and time sit directly under the root, so the root's children are
        // handled by the Metadata case.
        [[fallthrough]];
    case Scope::Metadata:
        if (element == Element::Name && !queryNameSeen)
            startCapture(&queryName, kQueryNameBytes, false, false, &queryNameSeen);
        else if (element == Element::Time && !queryTimeSeen)
            startCapture(&result.date, 0, true, true, &queryTimeSeen);
        return Scope::Ignored;
    case Scope::Wpt:
        if (element == Element::Name && !wpt.nameSeen)
            startCapture(&wpt.texts.name, kCacheNameBytes, false, false, &wpt.nameSeen);
        else if (element == Element::Extensions && gpx11)
            return Scope::Extensions;
        // A cache directly in the wpt and one in its extensions share the cacheSeen flag, so
        // whichever comes first in the file is read and the other is ignored.
        [[fallthrough]];
    case Scope::Extensions:
        if (element == Element::Cache && !wpt.cacheSeen) {
            wpt.cacheSeen = true;
            if (selection.listsEveryCache)
                attributesOf = Attributes::Cache;
            return Scope::Cache;
        }
        return Scope::Ignored;
    case Scope::Cache:
        if (element == Element::Container && !wpt.containerSeen)
            startCapture(&wpt.texts.container, kContainerBytes, false, false, &wpt.containerSeen);
        else if (element == Element::Difficulty && !wpt.difficultySeen)
            startCapture(&wpt.texts.difficulty, 0, true, false, &wpt.difficultySeen);
        else if (element == Element::Terrain && !wpt.terrainSeen)
            startCapture(&wpt.texts.terrain, 0, true, false, &wpt.terrainSeen);
        else if (selection.listsEveryCache)
            startListingCapture(element);
        return Scope::Ignored;
    case Scope::Ignored:
    case Scope::Document:
        break;
    }
    return Scope::Ignored;
}

void QueryCapture::attribute(const char *name, const char *value)
{
    const QByteArrayView attributeName(name);
    if (attributesOf == Attributes::Root) {
        if (attributeName == QByteArrayView("version")) {
            result.hasVersion = true;
            result.version = QString::fromUtf8(value);
            // enter() has already stored the root's namespace, which isGpx11() needs; the result
            // must be settled before the root's children are sorted into scopes.
            gpx11 = result.isGpx11();
        }
    } else if (attributesOf == Attributes::Cache) {
        // "True" or "False" in a Pocket Query.
        if (attributeName == QByteArrayView("available"))
            wpt.listing.available = qstricmp(value, "false") != 0;
        else if (attributeName == QByteArrayView("archived"))
            wpt.listing.archived = qstricmp(value, "true") == 0;
    } else if (attributeName == QByteArrayView("lat")) {
        hold(&wpt.texts.latitude, QByteArrayView(value));
    } else if (attributeName == QByteArrayView("lon")) {
        hold(&wpt.texts.longitude, QByteArrayView(value));
    }
}

void QueryCapture::startListingCapture(Element element)
{
    // One character more than the list keeps tells it that the hint was cut.
    if (element == Element::Name && !wpt.cacheNameSeen)
        startCapture(&wpt.listing.name, listedBytes(kListedNameLength), false, false,
                     &wpt.cacheNameSeen);
    else if (element == Element::Type && !wpt.typeSeen)
        startCapture(&wpt.listing.type, listedBytes(kListedTypeLength), false, false,
                     &wpt.typeSeen);
    else if (element == Element::Hint && !wpt.hintSeen)
        startCapture(&wpt.listing.hint, listedBytes(kListedHintLength + 1), false, false,
                     &wpt.hintSeen);
}

// Keeps more of a value, once memory took it.
bool QueryCapture::hold(QByteArray *value, QByteArrayView bytes)
{
    // Charged before appending, so a value's size equals what was charged for it, and endElement()
    // relies on that when it gives a wpt's bytes back. On refusal the value stays as it was.
    if (!memory->charge(bytes.size()))
        return false;
    value->append(bytes);
    return true;
}

void QueryCapture::startCapture(QByteArray *text, qsizetype limit, bool isValue, bool stopAtT,
                                bool *seen)
{
    *seen = true;
    capture = Capture{text, limit, isValue, stopAtT};
    target = text;
    // The level is that of the element just opened, so endElement() ends the capture at the same
    // depth, however deep its children went. Zero can mean no capture because elements start at
    // level 1.
    captureLevel = level;
    dateComplete = false;
    blankPending = false;
}

void QueryCapture::endElement()
{
    endText(false);
    if (captureLevel == level) {
        capture = Capture();
        target = nullptr;
        captureLevel = 0;
    } else if (level < kScopedLevels && scopes[level] == Scope::Wpt) {
        keepWaypoint();
        const WaypointTexts &texts = wpt.texts;
        // Matches what hold() charged for this wpt; name and container are bounded by their limits
        // instead and were not charged. The sizes must be read before wpt is reset.
        memory->discharge(texts.latitude.size() + texts.longitude.size() + texts.difficulty.size()
                          + texts.terrain.size());
        wpt = Waypoint();
    } else if (level == 1) {
        result.name = QString::fromUtf8(queryName).left(kQueryNameLength);
    }
    --level;
}

// With maxKept 2, earlier code A and a file of A, B, B, C, D: A is kept without taking room, B
// takes one place, the second B counts as a duplicate, C takes the last place and D is dropped. A
// code enters codesInFile after the limit test, so a second D would be dropped again, not counted
// as a duplicate.
void QueryCapture::keepWaypoint()
{
    CacheRecord record;
    readCache(wpt.texts, record);
    if (selection.listsEveryCache)
        result.listed.append(record, wpt.texts, wpt.listing);
    if (selection.skipsDuplicates()) {
        const quint64 code = cacheCodeKey(record);
        if (code != 0 && codesInFile.contains(code)) {
            ++result.duplicateCount;
            return;
        }
        const bool keptBefore = code != 0 && selection.earlierCodes->contains(code);
        if (!keptBefore && newCaches >= selection.maxKept)
            return;
        if (code != 0)
            codesInFile.insert(code);
        if (!keptBefore)
            ++newCaches;
    } else if (result.records.size() >= selection.maxKept) {
        return;   // read for the list only
    }
    result.records.append(record);
}

void QueryCapture::text(const char *piece, int length)
{
    QByteArrayView kept(piece, length);
    if (!runOpen) {
        runOpen = true;
        runAllBlank = true;
        runStart = target->size();
        blankPendingBeforeRun = blankPending;
    }
    if (runAllBlank)
        runAllBlank = std::all_of(kept.begin(), kept.end(), isXmlBlank);
    if (dateComplete)
        return;
    if (capture.stopAtT) {
        // "2024-05-01T07:00:00Z" keeps "2024-05-01"; dateComplete then turns away later pieces
        // until the next startCapture().
        const qsizetype t = kept.indexOf('T');
        if (t >= 0) {
            kept = kept.first(t);
            dateComplete = true;
        }
    }
    if (capture.isValue)
        appendValue(kept);
    else
        appendText(kept);
}

void QueryCapture::appendText(QByteArrayView piece)
{
    // With 99 of 100 bytes stored, a 3-byte character does not fit: nothing is appended and the
    // limit drops to 99, so an ASCII letter arriving next finds no room either.
    const qsizetype room = capture.limit - target->size();
    if (piece.size() > room) {
        piece = piece.first(characterCut(piece, room));
        // Full: a shorter character after the cut would skip the one that did not fit.
        capture.limit = target->size() + piece.size();
    }
    target->append(piece);
}

// " 12 \n 5 " becomes "12 5": leading blanks are dropped because target is empty, inner ones wait
// in blankPending until a word follows, and trailing ones are not written. A word split across
// pieces, "1." then "5", joins to "1.5".
void QueryCapture::appendValue(QByteArrayView piece)
{
    qsizetype at = 0;
    while (at < piece.size()) {
        if (isXmlBlank(piece[at])) {
            blankPending = !target->isEmpty();
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < piece.size() && !isXmlBlank(piece[end]))
            ++end;
        const QByteArrayView word = piece.sliced(at, end - at);
        if (blankPending && !hold(target, QByteArrayView(" ")))
            return;
        blankPending = false;
        if (!hold(target, word))
            return;
        at = end;
    }
}

void QueryCapture::endText(bool cdata)
{
    if (!runOpen)
        return;
    runOpen = false;
    // Text nodes of white space only are dropped, blank CDATA sections kept.
    if (runAllBlank && !cdata) {
        target->truncate(runStart);
        // The dropped run must not leave its blank behind: for the runs "1", " " and "5",
        // restoring the flag from before the blank run gives "15", where the pending blank would
        // have given "1 5".
        blankPending = blankPendingBeforeRun;
    }
}
