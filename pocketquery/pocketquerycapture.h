#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/cacherecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>

class ParserMemory;

// The namespace of GPX 1.1 documents.
inline constexpr char kGpx11Namespace[] = "http://www.topografix.com/GPX/1/1";

// What the import takes from a Pocket Query file, with the rules of a DOM parse with namespace
// processing: elements go by local name, attributes are read only without a prefix, and an
// element's text is all text below it, CDATA included, less the text nodes that are only XML
// white space. Texts keep only the characters the image can use; numbers and dates are kept
// whole.
//
// GPX 1.0 (or a root without a version) gives the query's name and time from the root's first
// "name" and "time" children, and a cache's details from the wpt's first "cache" child. GPX 1.1
// (version "1.1" in the GPX 1.1 namespace) gives name and time from the root's first "metadata"
// child, and takes the wpt's first "cache" child or the first "cache" inside its "extensions".
struct CapturedQuery
{
    QString rootName;           // local name of the root element
    QByteArray rootNamespace;   // namespace of the root element, empty without one
    bool hasVersion = false;    // the root has an unprefixed "version" attribute
    QString version;
    QString name;                 // text of the query's name, its first 32 characters
    QByteArray date;              // text of the query's time, UTF-8, before its first "T"
    qint64 wptCount = 0;          // "wpt" children of the root, kept or not
    QList<CacheRecord> records;   // from the first "wpt" children of the root, in file order
    // Only when duplicates are skipped: the caches left out because their code came earlier in
    // this file.
    qint64 duplicateCount = 0;
    // Every cache of the file with its listing, when the selection asks for them.
    CacheList listed;

    bool isGpx11() const;
    // No version, version 1.0, or GPX 1.1: the versions the import reads.
    bool hasReadableVersion() const;
};

// Which caches a read keeps. A plain limit keeps the first maxKept, as a single Pocket Query
// is read. With earlierCodes (see cacheCodeKey), a cache is kept once per file, where it first
// appears: a cache whose code was kept by an earlier file is kept too, without taking room, since
// its record may be the newer one; the limit counts the others. A cache without a code is never
// a duplicate.
struct CacheSelection
{
    // Not explicit: every reader that takes a plain limit takes it as a selection.
    CacheSelection(int limit, const QSet<quint64> *codesKeptBefore = nullptr)
        : maxKept(limit), earlierCodes(codesKeptBefore)
    {
    }
    bool skipsDuplicates() const { return earlierCodes != nullptr; }

    int maxKept;
    const QSet<quint64> *earlierCodes;   // read only: a failed read must leave it alone
    // Every cache is also listed, with the texts the user chooses by, kept or not.
    bool listsEveryCache = false;
};

// Builds a CapturedQuery from the events of an XML reader, keeping nothing else of the file.
// Names come as the reader gives them: the namespace, the separator and the local name, or the
// local name alone; texts and values in UTF-8. The numbers and dates it keeps (which are kept
// whole) are charged to memory; once that refuses, the capture keeps no more and
// memory.exceeded() tells the reader to stop.
class QueryCapture
{
public:
    QueryCapture(const CacheSelection &selection, char namespaceSeparator, ParserMemory *memory);

    // Returns true when the element's attributes are wanted: then attribute() follows for each
    // of its attributes without a prefix, in document order.
    bool startElement(const char *name);
    void attribute(const char *name, const char *value);
    void endElement();

    // Text is reported in runs, as a DOM makes text nodes: everything between two pieces of
    // markup, or one CDATA section. Pieces only matter while wantsText(); an element's start
    // or end ends a run by itself.
    bool wantsText() const { return target != nullptr; }
    void text(const char *piece, int length);
    void endText(bool cdata);

    int depth() const { return level; }
    CapturedQuery take() { return std::move(result); }

private:
    enum class Element {
        Wpt,
        Name,
        Time,
        Metadata,
        Cache,
        Extensions,
        Container,
        Difficulty,
        Terrain,
        Type,
        Hint,
        Other
    };
    // What an element's children can be to the import. Elements below one that is Ignored are
    // not even named.
    enum class Scope : quint8 { Ignored, Document, Root, Metadata, Wpt, Extensions, Cache };
    // The deepest element read is a cache's detail inside a GPX 1.1 wpt's extensions: level 5.
    static constexpr int kScopedLevels = 6;

    // A text being captured.
    struct Capture
    {
        QByteArray *text = nullptr;
        qsizetype limit = 0;    // bytes kept of a text; values are kept whole
        bool isValue = false;   // a number or date: white space around it does not count, and a
                                // run of it inside counts as one blank
        bool stopAtT = false;   // only the date before the time is used
    };

    static Element classify(QByteArrayView localName);
    Scope enter(Scope parent, const char *name);
    void startCapture(QByteArray *text, qsizetype limit, bool isValue, bool stopAtT, bool *seen);
    void appendText(QByteArrayView piece);
    void appendValue(QByteArrayView piece);
    bool hold(QByteArray *value, QByteArrayView bytes);   // a value, charged to memory
    void startListingCapture(Element element);
    void keepWaypoint();

    // The "wpt" being read (kept: it may still be loaded), and which of its parts were met.
    struct Waypoint
    {
        WaypointTexts texts;
        bool nameSeen = false;
        bool cacheSeen = false;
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
    const char separator;
    ParserMemory *const memory;
    CapturedQuery result;
    // Only when duplicates are skipped: the codes kept from this file, and how many of its
    // caches took room.
    QSet<quint64> codesInFile;
    qsizetype newCaches = 0;
    int level = 0;
    Scope scopes[kScopedLevels] = {Scope::Document};   // of the open elements, by level
    Attributes attributesOf = Attributes::None;
    bool gpx11 = false;
    bool metadataSeen = false;
    bool queryNameSeen = false;
    bool queryTimeSeen = false;
    QByteArray queryName;   // UTF-8, until the root's end cuts it to its characters
    Waypoint wpt;

    Capture capture;
    QByteArray *target = nullptr;   // capture.text while it still takes characters
    int captureLevel = 0;
    bool dateComplete = false;
    bool blankPending = false;   // a value's white space, counted once something follows it
    // The text run in progress.
    bool runOpen = false;
    bool runAllBlank = true;
    qsizetype runStart = 0;
    bool blankPendingBeforeRun = false;
};
