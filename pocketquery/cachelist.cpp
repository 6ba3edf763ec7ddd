/*
 * Packs each cache into a fixed-size entry plus one run of text in a shared block. Appending cuts
 * the texts first, asks roomFor for a start position, then writes code, name, type, container and
 * hint in that order to the last block. The accessors find a text by adding up the lengths before
 * it, so writer and readers must agree on the order. Copies between lists move the whole run and
 * give the entry a new start.
 */
#include "pocketquery/cachelist.h"

#include "pocketquery/xmlnumber.h"

namespace {

qsizetype cut(const QString &text, qsizetype limit)
{
    return qMin(text.size(), limit);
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
    // Cut by characters, as the list shows them.
    const struct
    {
        QString code, name, type, container, hint;
    } texts{QString::fromUtf8(withoutXmlBlanks(wpt.name)), QString::fromUtf8(listing.name),
            QString::fromUtf8(listing.type), QString::fromUtf8(wpt.container),
            QString::fromUtf8(listing.hint)};
    // The lengths are narrowed to one byte, the hint's to two; a limit raised beyond 255 or 65535
    // must stop the build instead of wrapping around.
    static_assert(kListedHintLength <= 0xFFFF && kListedNameLength <= 0xFF
                  && kListedCodeLength <= 0xFF && kListedTypeLength <= 0xFF
                  && kListedContainerLength <= 0xFF);
    Entry entry;
    entry.record = record;
    entry.codeLength = static_cast<quint8>(cut(texts.code, kListedCodeLength));
    entry.nameLength = static_cast<quint8>(cut(texts.name, kListedNameLength));
    entry.typeLength = static_cast<quint8>(cut(texts.type, kListedTypeLength));
    entry.containerLength = static_cast<quint8>(cut(texts.container, kListedContainerLength));
    entry.hintLength = static_cast<quint16>(cut(texts.hint, kListedHintLength));
    entry.textStart = roomFor(entry.codeLength + entry.nameLength + entry.typeLength
                              + entry.containerLength + entry.hintLength);
    // Fetched only after roomFor, which may have added a new last block.
    QString &block = blocks.last();
    block.append(QStringView(texts.code).first(entry.codeLength));
    block.append(QStringView(texts.name).first(entry.nameLength));
    block.append(QStringView(texts.type).first(entry.typeLength));
    block.append(QStringView(texts.container).first(entry.containerLength));
    block.append(QStringView(texts.hint).first(entry.hintLength));
    // Compares the uncut length: a hint of 300 characters is not marked as cut, one of 301 is.
    entry.flags = (listing.available ? kAvailable : 0) | (listing.archived ? kArchived : 0)
                  | (texts.hint.size() > kListedHintLength ? kHintCut : 0);
    entries.append(entry);
}

CacheList::Entry CacheList::copyOf(const CacheList &other, qsizetype i)
{
    Entry entry = other.entries.at(i);
    const qsizetype length = entry.codeLength + entry.nameLength + entry.typeLength
                             + entry.containerLength + entry.hintLength;
    // Lengths and flags carry over as they are, but the start refers to the other list's blocks
    // and must be replaced.
    entry.textStart = roomFor(length);
    blocks.last().append(other.text(other.entries.at(i).textStart, length));
    return entry;
}

qsizetype CacheList::roomFor(qsizetype length)
{
    // The kept lengths add up to at most 452 characters, so a fresh block has room for any cache.
    if (blocks.isEmpty() || blocks.last().size() + length > kBlockLength) {
        blocks.append(QString());
        blocks.last().reserve(kBlockLength);
    }
    // Block number and offset in one value: 100 characters into the second block is 524288 + 100 =
    // 524388, which text() splits again by division. The caller must append its texts to the last
    // block before the next call.
    return (blocks.size() - 1) * kBlockLength + blocks.last().size();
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
    // Earlier blocks were closed with fewer than 452 characters free, so only the last can have
    // much to give back.
    if (!blocks.isEmpty())
        blocks.last().squeeze();
}

qsizetype CacheList::heapBytes() const
{
    // Counts capacity, not size, so room reserved but not yet used is included.
    qsizetype bytes = entries.capacity() * qsizetype(sizeof(Entry));
    for (const QString &block : blocks)
        bytes += block.capacity() * qsizetype(sizeof(QChar));
    return bytes;
}
