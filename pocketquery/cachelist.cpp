#include "pocketquery/cachelist.h"

namespace {

quint8 appendCut(QString &texts, const QString &text, qsizetype limit)
{
    const qsizetype length = qMin(text.size(), limit);
    texts.append(QStringView(text).first(length));
    return static_cast<quint8>(length);
}

}   // namespace

QStringView CacheList::code(qsizetype i) const
{
    const Entry &entry = entries.at(i);
    return text(entry.textStart, entry.codeLength);
}

QStringView CacheList::name(qsizetype i) const
{
    const Entry &entry = entries.at(i);
    return text(entry.textStart + entry.codeLength, entry.nameLength);
}

QStringView CacheList::type(qsizetype i) const
{
    const Entry &entry = entries.at(i);
    return text(entry.textStart + entry.codeLength + entry.nameLength, entry.typeLength);
}

QStringView CacheList::container(qsizetype i) const
{
    const Entry &entry = entries.at(i);
    return text(entry.textStart + entry.codeLength + entry.nameLength + entry.typeLength,
                entry.containerLength);
}

QStringView CacheList::hint(qsizetype i) const
{
    const Entry &entry = entries.at(i);
    return text(entry.textStart + entry.codeLength + entry.nameLength + entry.typeLength
                    + entry.containerLength,
                entry.hintLength);
}

void CacheList::append(const CacheRecord &record, const WaypointTexts &wpt,
                       const ListingTexts &listing)
{
    static_assert(kListedHintLength <= 0xFFFF && kListedNameLength <= 0xFF
                  && kListedCodeLength <= 0xFF && kListedTypeLength <= 0xFF
                  && kListedContainerLength <= 0xFF);
    Entry entry;
    entry.record = record;
    entry.textStart = texts.size();
    entry.codeLength = appendCut(texts, wpt.name, kListedCodeLength);
    entry.nameLength = appendCut(texts, listing.name, kListedNameLength);
    entry.typeLength = appendCut(texts, listing.type, kListedTypeLength);
    entry.containerLength = appendCut(texts, wpt.container, kListedContainerLength);
    const qsizetype hintLength = qMin(listing.hint.size(), kListedHintLength);
    texts.append(QStringView(listing.hint).first(hintLength));
    entry.hintLength = static_cast<quint16>(hintLength);
    entry.flags = (listing.available ? kAvailable : 0) | (listing.archived ? kArchived : 0)
                  | (listing.hint.size() > kListedHintLength ? kHintCut : 0);
    entries.append(entry);
}

CacheList::Entry CacheList::copyOf(const CacheList &other, qsizetype i)
{
    Entry entry = other.entries.at(i);
    const qsizetype length = entry.codeLength + entry.nameLength + entry.typeLength
                             + entry.containerLength + entry.hintLength;
    entry.textStart = texts.size();
    texts.append(other.text(other.entries.at(i).textStart, length));
    return entry;
}

void CacheList::appendFrom(const CacheList &other, qsizetype i)
{
    entries.append(copyOf(other, i));
}

void CacheList::replaceFrom(qsizetype at, const CacheList &other, qsizetype i)
{
    // The replaced texts stay behind unused: a cache is replaced at most once per file read.
    entries[at] = copyOf(other, i);
}

void CacheList::squeeze()
{
    entries.squeeze();
    texts.squeeze();
}

qsizetype CacheList::heapBytes() const
{
    return entries.capacity() * qsizetype(sizeof(Entry)) + texts.capacity() * qsizetype(sizeof(QChar));
}
