#include "pocketquery/pocketquerycapture.h"

#include <utility>

namespace {

// Depths of the elements the import reads; the root is at depth 1.
constexpr int kRootDepth = 1;
constexpr int kWptDepth = 2;
constexpr int kCacheDepth = 3;
constexpr int kCacheDetailDepth = 4;

// How much of each text the image can use.
constexpr qsizetype kQueryNameLength = 32;
// Names are compared whole to find duplicates; cache codes are far shorter than this.
constexpr qsizetype kCacheNameLength = 64;
// Longer than any container size, even once in lower case.
constexpr qsizetype kContainerLength = 16;
// Numbers and dates, their blanks aside.
constexpr qsizetype kNumberLength = 256;

qsizetype leadingBlanks(QStringView text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks).isSpace())
        ++blanks;
    return blanks;
}

}   // namespace

QueryCapture::QueryCapture(const CacheSelection &kept) : selection(kept) {}

QueryCapture::Element QueryCapture::classify(QLatin1StringView localName)
{
    // Local names in UTF-8 against ASCII names: other bytes never match.
    static const std::pair<QLatin1StringView, Element> kNames[] = {
        {QLatin1StringView("wpt"), Element::Wpt},
        {QLatin1StringView("name"), Element::Name},
        {QLatin1StringView("time"), Element::Time},
        {QLatin1StringView("cache"), Element::Cache},
        {QLatin1StringView("container"), Element::Container},
        {QLatin1StringView("difficulty"), Element::Difficulty},
        {QLatin1StringView("terrain"), Element::Terrain},
        {QLatin1StringView("type"), Element::Type},
        {QLatin1StringView("encoded_hints"), Element::Hint},
    };
    for (const auto &[name, element] : kNames) {
        if (localName == name)
            return element;
    }
    return Element::Other;
}

bool QueryCapture::startElement(QLatin1StringView localName)
{
    if (level == 0)
        result.rootName = QString::fromUtf8(localName.data(), localName.size());
    const Element element = classify(localName);
    endText(false);
    ++level;
    attributesOf = Attributes::None;
    if (captureLevel != 0)
        return false;
    if (level == kRootDepth) {
        attributesOf = Attributes::Root;
    } else if (level == kWptDepth) {
        if (element == Element::Wpt) {
            ++result.wptCount;
            // Whether a duplicate takes room is only known from its name, at its end.
            if (selection.skipsDuplicates() || selection.listsEveryCache
                || result.records.size() < selection.maxKept) {
                wpt = Waypoint();
                wpt.kept = true;
                attributesOf = Attributes::Wpt;
            }
        } else if (element == Element::Name && !rootNameSeen) {
            startCapture(&result.name, kQueryNameLength, false, false, &rootNameSeen);
        } else if (element == Element::Time && !rootTimeSeen) {
            startCapture(&result.date, kNumberLength, true, true, &rootTimeSeen);
        }
    } else if (level == kCacheDepth && wpt.kept) {
        if (element == Element::Name && !wpt.nameSeen) {
            startCapture(&wpt.texts.name, kCacheNameLength, false, false, &wpt.nameSeen);
        } else if (element == Element::Cache && !wpt.cacheSeen) {
            wpt.cacheSeen = true;
            wpt.inFirstCache = true;
            if (selection.listsEveryCache)
                attributesOf = Attributes::Cache;
        }
    } else if (level == kCacheDetailDepth && wpt.inFirstCache) {
        if (element == Element::Container && !wpt.containerSeen)
            startCapture(&wpt.texts.container, kContainerLength, false, false, &wpt.containerSeen);
        else if (element == Element::Difficulty && !wpt.difficultySeen)
            startCapture(&wpt.texts.difficulty, kNumberLength, true, false, &wpt.difficultySeen);
        else if (element == Element::Terrain && !wpt.terrainSeen)
            startCapture(&wpt.texts.terrain, kNumberLength, true, false, &wpt.terrainSeen);
        else if (selection.listsEveryCache)
            startListingCapture(element);
    }
    return attributesOf != Attributes::None;
}

void QueryCapture::attribute(QLatin1StringView localName, const char *value)
{
    if (attributesOf == Attributes::Root) {
        if (localName == QLatin1StringView("version")) {
            result.hasVersion = true;
            result.version = QString::fromUtf8(value);
        }
    } else if (attributesOf == Attributes::Cache) {
        // "True" or "False" in a Pocket Query.
        if (localName == QLatin1StringView("available"))
            wpt.listing.available = qstricmp(value, "false") != 0;
        else if (localName == QLatin1StringView("archived"))
            wpt.listing.archived = qstricmp(value, "true") == 0;
    } else if (localName == QLatin1StringView("lat")) {
        wpt.texts.latitude = QString::fromUtf8(value);
    } else if (localName == QLatin1StringView("lon")) {
        wpt.texts.longitude = QString::fromUtf8(value);
    }
}

void QueryCapture::startListingCapture(Element element)
{
    // One character more than the list keeps tells it that the text was cut.
    if (element == Element::Name && !wpt.cacheNameSeen)
        startCapture(&wpt.listing.name, kListedNameLength, false, false, &wpt.cacheNameSeen);
    else if (element == Element::Type && !wpt.typeSeen)
        startCapture(&wpt.listing.type, kListedTypeLength, false, false, &wpt.typeSeen);
    else if (element == Element::Hint && !wpt.hintSeen)
        startCapture(&wpt.listing.hint, kListedHintLength + 1, false, false, &wpt.hintSeen);
}

void QueryCapture::startCapture(QString *text, qsizetype limit, bool isValue, bool stopAtT,
                                bool *seen)
{
    *seen = true;
    capture = Capture{text, limit, isValue, stopAtT};
    target = text;
    captureLevel = level;
    overflowed = false;
    dateComplete = false;
}

void QueryCapture::endElement()
{
    endText(false);
    if (captureLevel == level) {
        if (overflowed && capture.isValue)
            capture.text->clear();
        capture = Capture();
        target = nullptr;
        captureLevel = 0;
    } else if (captureLevel == 0) {
        if (level == kWptDepth && wpt.kept) {
            keepWaypoint();
            wpt = Waypoint();
        } else if (level == kCacheDepth) {
            wpt.inFirstCache = false;
        }
    }
    --level;
}

void QueryCapture::keepWaypoint()
{
    if (selection.listsEveryCache)
        listWaypoint();
    const QString &name = wpt.texts.name;
    if (selection.skipsDuplicates()) {
        if (isDuplicate(name)) {
            ++result.duplicateCount;
            return;
        }
        if (result.records.size() >= selection.maxKept)
            return;
        if (!name.isEmpty())
            result.keptNames.insert(name);
    } else if (result.records.size() >= selection.maxKept) {
        return;   // read for the list only
    }
    CacheRecord record;
    readCache(wpt.texts, record);
    result.records.append(record);
}

void QueryCapture::listWaypoint()
{
    CacheRecord record;
    readCache(wpt.texts, record);
    result.listed.append(record, wpt.texts, wpt.listing);
}

bool QueryCapture::isDuplicate(const QString &name) const
{
    return !name.isEmpty()
           && (selection.earlierNames->contains(name) || result.keptNames.contains(name));
}

void QueryCapture::text(QStringView piece)
{
    if (!runOpen) {
        runOpen = true;
        runAllBlank = true;
        runStart = target->size();
        overflowedBeforeRun = overflowed;
    }
    for (qsizetype i = 0; runAllBlank && i < piece.size(); ++i)
        runAllBlank = piece.at(i).isSpace();
    if (dateComplete)
        return;
    QStringView kept = piece;
    if (capture.stopAtT) {
        const qsizetype t = piece.indexOf(QLatin1Char('T'));
        if (t >= 0) {
            kept = piece.first(t);
            dateComplete = true;
        }
    }
    if (capture.isValue) {
        // Blanks around a value do not count against its length.
        if (target->isEmpty())
            kept = kept.trimmed().isEmpty() ? QStringView() : kept.sliced(leadingBlanks(kept));
    }
    const qsizetype room = capture.limit - target->size();
    if (kept.size() > room) {
        if (!capture.isValue || !kept.sliced(room).trimmed().isEmpty())
            overflowed = true;
        kept = kept.first(room);
    }
    target->append(kept);
}

void QueryCapture::endText(bool cdata)
{
    if (!runOpen)
        return;
    runOpen = false;
    // Text nodes of blanks only are dropped, blank CDATA sections kept.
    if (runAllBlank && !cdata) {
        target->truncate(runStart);
        overflowed = overflowedBeforeRun;
    }
}
