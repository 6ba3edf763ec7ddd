#pragma once

#include <QByteArray>
#include <QtGlobal>

// One NOR flash area: programming can only clear bits, erasing sets a whole sector set to 0xFF.
class FlashArea
{
public:
    // Sector sets of sectorSetSize bytes from offset 0; the last one may be shorter.
    FlashArea(quint32 size, quint32 sectorSetSize, QByteArray initialContents);

    quint32 size() const;
    const QByteArray &contents() const;

    bool contains(quint32 start, quint32 length) const;
    quint32 sectorSetCount() const;
    // Start and length of the set with that index; false beyond the last set.
    bool sectorSet(quint32 index, quint32 *start, quint32 *length) const;
    // True when start and length name one whole sector set.
    bool isSectorSet(quint32 start, quint32 length) const;

    // The callers check the range first.
    void program(quint32 address, const QByteArray &data);
    void erase(quint32 start, quint32 length);
    bool isBlank(quint32 start, quint32 length) const;
    quint16 crc(quint32 start, quint32 length, quint16 initialCrc) const;

private:
    quint32 setSize;
    QByteArray bytes;
};

// What the areas hold when the receiver leaves the factory or has been loaded before.
namespace flashcontents {
// An older database at the start of the area, the rest erased.
QByteArray olderDatabase(quint32 areaSize);
// A firmware image at the start of the area, the rest erased.
QByteArray firmware(quint32 areaSize);
QByteArray erased(quint32 areaSize);
}   // namespace flashcontents
