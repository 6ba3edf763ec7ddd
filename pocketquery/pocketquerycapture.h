#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/cacherecord.h"

#include <QList>
#include <QSet>
#include <QString>

// What the import takes from a Pocket Query file, with the rules of a DOM parse with namespace
// processing: elements and attributes go by local name; an attribute read by name is the last
// one with that local name; an element's text is all text below it, CDATA included, less the
// text nodes that are only blanks. Texts keep only the characters the image can use.
struct CapturedQuery
{
    QString rootName;          // local name of the root element
    bool hasVersion = false;   // the root has a "version" attribute
    QString version;
    QString name;                 // text of the root's first "name" child, its first 32 characters
    QString date;                 // text of the root's first "time" child before its first "T"
    qint64 wptCount = 0;          // "wpt" children of the root, kept or not
    QList<CacheRecord> records;   // from the first "wpt" children of the root, in file order
    // Only when duplicates are skipped: the names of the kept caches, and the caches left out
    // because their name was kept before.
    QSet<QString> keptNames;
    qint64 duplicateCount = 0;
    // Every cache of the file with its listing, when the selection asks for them.
    CacheList listed;
};

// Which caches a read keeps. A plain limit keeps the first maxKept, as a single Pocket Query
// is read. With earlierNames, a cache whose name was kept before (in an earlier file or
// earlier in this one) is a duplicate and left out, and the limit counts the others. A cache
// without a name is never a duplicate.
struct CacheSelection
{
    // Not explicit: every reader that takes a plain limit takes it as a selection.
    CacheSelection(int limit, const QSet<QString> *namesKeptBefore = nullptr)
        : maxKept(limit), earlierNames(namesKeptBefore)
    {
    }
    bool skipsDuplicates() const { return earlierNames != nullptr; }

    int maxKept;
    const QSet<QString> *earlierNames;   // read only: a failed read must leave it alone
    // Every cache is also listed, with the texts the user chooses by, kept or not.
    bool listsEveryCache = false;
};

// Builds a CapturedQuery from the events of an XML reader, keeping nothing else of the file.
// Names are local names in UTF-8, values UTF-8 texts.
class QueryCapture
{
public:
    explicit QueryCapture(const CacheSelection &selection);

    // Returns true when the element's attributes are wanted: then attribute() follows for each
    // of them, in document order.
    bool startElement(QLatin1StringView localName);
    void attribute(QLatin1StringView localName, const char *value);
    void endElement();

    // Text is reported in runs, as a DOM makes text nodes: everything between two pieces of
    // markup, or one CDATA section. Pieces only matter while wantsText(); an element's start
    // or end ends a run by itself.
    bool wantsText() const { return target != nullptr; }
    void text(QStringView piece);
    void endText(bool cdata);

    int depth() const { return level; }
    CapturedQuery take() { return std::move(result); }

private:
    enum class Element {
        Wpt,
        Name,
        Time,
        Cache,
        Container,
        Difficulty,
        Terrain,
        Type,
        Hint,
        Other
    };

    // A text being captured, of which only the first `limit` characters are kept.
    struct Capture
    {
        QString *text = nullptr;
        qsizetype limit = 0;
        bool isValue = false;   // a number or date: blanks around it do not count, and one that
                                // does not fit is none
        bool stopAtT = false;   // only the date before the time is used
    };

    static Element classify(QLatin1StringView localName);
    void startCapture(QString *text, qsizetype limit, bool isValue, bool stopAtT, bool *seen);
    void startListingCapture(Element element);
    void keepWaypoint();
    void listWaypoint();
    bool isDuplicate(const QString &name) const;

    // The "wpt" being read (kept: it may still be loaded), and which of its parts were met.
    struct Waypoint
    {
        bool kept = false;
        WaypointTexts texts;
        bool nameSeen = false;
        bool cacheSeen = false;
        bool inFirstCache = false;
        bool containerSeen = false;
        bool difficultySeen = false;
        bool terrainSeen = false;
        ListingTexts listing;   // only when every cache is listed
        bool cacheNameSeen = false;
        bool typeSeen = false;
        bool hintSeen = false;
    };
    enum class Attributes { None, Root, Wpt, Cache };

    const CacheSelection selection;
    CapturedQuery result;
    int level = 0;
    Attributes attributesOf = Attributes::None;
    bool rootNameSeen = false;
    bool rootTimeSeen = false;
    Waypoint wpt;

    Capture capture;
    QString *target = nullptr;   // capture.text while it still takes characters
    int captureLevel = 0;
    bool overflowed = false;
    bool dateComplete = false;
    // The text run in progress.
    bool runOpen = false;
    bool runAllBlank = true;
    qsizetype runStart = 0;
    bool overflowedBeforeRun = false;
};
