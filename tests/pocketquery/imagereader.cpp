/*
 * Decodes a cache database image back into records, refusing it as a whole unless its size and
 * checksums fit. The leading 8 bytes, the header block and the section descriptor each end in a
 * two-byte checksum, while the record area is followed by its own. readImageRecords verifies these
 * before it decodes a record.
 */
#include "imagereader.h"

#include "pocketquery/cachedatabase.h"

namespace {

constexpr int kHeaderOffset = 8;
constexpr int kHeaderSize = 116;
constexpr int kDescriptorOffset = 124;
constexpr int kDescriptorSize = 36;
constexpr int kRecordAreaOffset = 160;

const unsigned char *bytes(const QByteArray &image, int offset)
{
    return reinterpret_cast<const unsigned char *>(image.constData()) + offset;
}

bool blockSealed(const QByteArray &image, int offset, int size)
{
    // The checksum covers the block without its last two bytes, which hold it: the 8-byte block is
    // summed over 6.
    return crc16(bytes(image, offset), size - 2, 0xFFFF) == readU16(image, offset + size - 2);
}

double coordinate(const QByteArray &image, int offset, char negative)
{
    // The 16-bit part counts thousandths of minutes, 60000 to a degree: 47 with 30000 gives 47.5.
    const double degrees = quint8(image.at(offset + 1)) + readU16(image, offset + 2) / 60000.0;
    return image.at(offset) == negative ? -degrees : degrees;
}

}   // namespace

int readU16(const QByteArray &image, int offset)
{
    // Through quint8 first, or a signed char such as 0xAA would extend its sign into the upper
    // bits.
    return quint8(image.at(offset)) | (quint8(image.at(offset + 1)) << 8);
}

qint64 readU32(const QByteArray &image, int offset)
{
    return readU16(image, offset) | (qint64(readU16(image, offset + 2)) << 16);
}

QList<DecodedRecord> readImageRecords(const QByteArray &image)
{
    // Must come before the reads at fixed offsets, since QByteArray::at needs an index in range.
    if (image.size() < kImageOverhead || (image.size() - kImageOverhead) % kEncodedRecordSize != 0)
        return {};
    if (!blockSealed(image, 0, 8) || !blockSealed(image, kHeaderOffset, kHeaderSize)
        || !blockSealed(image, kDescriptorOffset, kDescriptorSize))
        return {};
    const int count = (image.size() - kImageOverhead) / kEncodedRecordSize;
    const int checksumOffset = kRecordAreaOffset + count * kEncodedRecordSize;
    // With one record the area runs from 160 to 184, where its checksum lies.
    if (crc16(bytes(image, kRecordAreaOffset), checksumOffset - kRecordAreaOffset, 0xFFFF)
        != readU16(image, checksumOffset))
        return {};

    QList<DecodedRecord> records;
    for (int i = 0; i < count; ++i) {
        const int at = kRecordAreaOffset + i * kEncodedRecordSize;
        DecodedRecord record;
        record.latitude = coordinate(image, at, 'S');
        record.longitude = coordinate(image, at + 4, 'W');
        record.difficulty = quint8(image.at(at + 8));
        record.terrain = quint8(image.at(at + 9));
        record.container = quint8(image.at(at + 10));
        record.code = image.mid(at + 11, 5);
        records.append(record);
    }
    return records;
}
