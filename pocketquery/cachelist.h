#pragma once

#include "pocketquery/cacherecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// What the list shows of a cache beyond its record and the texts the record is read from, in
// UTF-8 as the file's reader gives them.
struct ListingTexts
{
    QByteArray name;         // the cache's own name, not its code
    QByteArray type;         // e.g. "Traditional Cache"
    QByteArray hint;         // as the file gives it, never decoded
    bool available = true;   // a waypoint without the cache-listing part is taken as available
    bool archived = false;
};

// How much of each text the list keeps. With these, 50,000 caches stay below 64 MiB whatever
// their script: every text is held as UTF-16, at most 2 bytes a character.
constexpr qsizetype kListedCodeLength = 16;
constexpr qsizetype kListedNameLength = 80;
constexpr qsizetype kListedTypeLength = 40;
constexpr qsizetype kListedContainerLength = 16;
constexpr qsizetype kListedHintLength = 300;

// Every cache read, in file order, held compactly: each cache's record as it goes into the image
// and its texts in shared blocks of text. Built once by the import, then only read.
class CacheList
{
public:
    qsizetype size() const { return entries.size(); }
    bool isEmpty() const { return entries.isEmpty(); }

    const CacheRecord &record(qsizetype i) const { return entries.at(i).record; }
    QStringView code(qsizetype i) const;   // the waypoint's name, e.g. GC1A2B3
    QStringView name(qsizetype i) const;
    QStringView type(qsizetype i) const;
    QStringView container(qsizetype i) const;   // the file's text, e.g. "Not chosen"
    QStringView hint(qsizetype i) const;
    bool hintCut(qsizetype i) const { return entries.at(i).flags & kHintCut; }
    bool isAvailable(qsizetype i) const { return entries.at(i).flags & kAvailable; }
    bool isArchived(qsizetype i) const { return entries.at(i).flags & kArchived; }

    // Appends one cache: its record, the texts it was read from and its listing's texts,
    // each cut to the length the list keeps; the code without the XML blanks around it.
    void append(const CacheRecord &record, const WaypointTexts &wpt, const ListingTexts &listing);
    // Appends cache i of another list, or puts it in the place of cache at here.
    void appendFrom(const CacheList &other, qsizetype i);
    void replaceFrom(qsizetype at, const CacheList &other, qsizetype i);

    // Gives back the room kept for growth, once the list is complete.
    void squeeze();
    // The bytes the list holds on the heap, for the benchmark.
    qsizetype heapBytes() const;

private:
    enum Flag : quint8 { kAvailable = 1, kArchived = 2, kHintCut = 4 };

    // The record and where the cache's texts lie: code, name, type, container and hint one
    // after the other from textStart, in block textStart / kBlockLength.
    struct Entry
    {
        CacheRecord record;
        qsizetype textStart = 0;
        quint16 hintLength = 0;
        quint8 codeLength = 0;
        quint8 nameLength = 0;
        quint8 typeLength = 0;
        quint8 containerLength = 0;
        quint8 flags = 0;
    };

    // Blocks of a fixed size: the texts grow without moving what they hold, and waste at most
    // one cache's texts a block.
    static constexpr qsizetype kBlockLength = qsizetype(1) << 19;

    Entry copyOf(const CacheList &other, qsizetype i);
    // Where the next texts of length characters go, in a block that holds them whole.
    qsizetype roomFor(qsizetype length);
    QStringView text(qsizetype start, qsizetype length) const
    {
        return QStringView(blocks.at(start / kBlockLength)).sliced(start % kBlockLength, length);
    }

    QList<Entry> entries;
    QList<QString> blocks;
};
