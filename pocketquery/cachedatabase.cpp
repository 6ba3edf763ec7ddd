/*
 * Builds the binary database image in a fixed buffer: preamble, header, descriptor, then the
 * records. Each of the four parts is followed by its own CRC, and numbers are stored low byte
 * first. writeImage() fills the buffer and sets the length; image() then returns that many bytes.
 */
#include "pocketquery/cachedatabase.h"

#include <QDate>

#include <cstring>

namespace {

// Each database writes its image from the first byte of its own buffer, zero-filled when the
// database is made, so the fields the layout leaves at 0 need no writing.

constexpr int kPreambleSize = 8;
constexpr int kHeaderOffset = 8;
constexpr int kHeaderSize = 116;
// The blocks lie end to end: 8 + 116 = 124 for the descriptor and 124 + 36 = 160 for the records.
// A changed size moves every offset after it.
constexpr int kDescriptorOffset = 124;
constexpr int kDescriptorSize = 36;
constexpr int kRecordAreaOffset = 160;
constexpr quint16 kCrcStart = 0xFFFF;

constexpr quint8 kFlagsAlwaysSet = 0x18;
constexpr quint8 kFlagFifoOrder = 0x04;

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void putU16(unsigned char *at, quint16 value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putU32(unsigned char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// Stores the CRC of the first `covered` bytes of a block right after them.
void sealBlock(unsigned char *block, int covered)
{
    putU16(block + covered, crc16(block, covered, kCrcStart));
}

void writePreamble(unsigned char *at)
{
    at[0] = 0xAA;
    at[1] = 0xAA;
    putU16(at + 2, 0x1234);
    at[4] = 1;
    at[5] = 0;
    // Block sizes include the CRC, hence the 2 taken off: here bytes 0 to 5 are covered and the
    // CRC fills 6 and 7. It must come after the block's last field is written.
    sealBlock(at, kPreambleSize - 2);
}

void writeHeader(unsigned char *at, int imageLength, quint16 packedDate, const QByteArray &title)
{
    putU32(at + 0, static_cast<quint32>(imageLength - kPreambleSize));
    putU16(at + 4, 1);
    putU16(at + 6, packedDate);
    putU16(at + 8, 1);
    // The buffer is shared by every build: clear the whole field so a shorter title
    // does not keep the tail of the previous one.
    unsigned char *titleField = at + 10;
    std::memset(titleField, 0, kTitleFieldSize);
    // A longer title is cut at the field's size, and one that fills the field has no zero after
    // it.
    std::memcpy(titleField, title.constData(), qMin<qsizetype>(title.size(), kTitleFieldSize));
    putU32(at + 74, kHeaderSize);
    sealBlock(at, kHeaderSize - 2);
}

void writeDescriptor(unsigned char *at, int imageLength, bool fifoOrder, int format, int recordSize)
{
    // Gives 0x1C in FIFO order and 0x18 otherwise.
    at[0] = kFlagsAlwaysSet | (fifoOrder ? kFlagFifoOrder : 0);
    putU16(at + 2, static_cast<quint16>(format));
    putU32(at + 16, kDescriptorSize);
    // Counts from the descriptor's own first byte to the image's end, while the header's length
    // counts from the end of the preamble.
    putU32(at + 20, static_cast<quint32>(imageLength - kDescriptorOffset));
    putU16(at + 24, static_cast<quint16>(recordSize));
    sealBlock(at, kDescriptorSize - 2);
}

void writeRecord(unsigned char *at, const CacheRecord &record)
{
    encodePosition(record.latitude, record.longitude, at);
    at[8] = static_cast<unsigned char>(record.difficulty & 0xFF);
    at[9] = static_cast<unsigned char>(record.terrain & 0xFF);
    at[10] = static_cast<unsigned char>(record.container & 0xFF);
    std::memcpy(at + 11, record.code, sizeof record.code);
}

}   // namespace

quint16 packImageDate(int day, int month, int year)
{
    // Years count from 2000 in bits 0 to 6, the month takes bits 7 to 10, the day bits 11 to 15.
    // 15 June 2024 gives 24 + 768 + 30720 = 31512, or 0x7B18. Year 0 stays 0 instead of wrapping.
    const int yearBits = year == 0 ? 0 : ((year - 2000) & 0x7F);
    return static_cast<quint16>(yearBits | ((month & 0x0F) << 7) | ((day & 0x1F) << 11));
}

bool CacheDatabase::writeImage(int count, int format)
{
    if (count <= 0)
        return false;
    // Records beyond the limit for the chosen order are left out without failing the build.
    const int recordCount = qMin(count, fifoOrder ? kMaxFifoCaches : kMaxCaches);
    const int imageBytes = kEncodedRecordSize * recordCount + kImageOverhead;
    if (imageBytes > kImageBufferSize)
        return false;
    // Set only once the checks have passed, so a refused build leaves the previous image and its
    // length as they were.
    length = imageBytes;

    unsigned char *const image = buffer.data();
    writePreamble(image);

    quint16 packedDate;
    if (useCurrentDate) {
        const QDate today = QDate::currentDate();
        packedDate = packImageDate(today.day(), today.month(), today.year());
    } else {
        packedDate = packImageDate(day, month, year);
    }
    writeHeader(image + kHeaderOffset, length, packedDate, title);
    writeDescriptor(image + kDescriptorOffset, length, fifoOrder, format, recordSize);

    quint16 crc = kCrcStart;
    unsigned char *at = image + kRecordAreaOffset;
    for (int i = 0; i < recordCount; ++i, at += kEncodedRecordSize) {
        writeRecord(at, records[i]);
        // Each record's CRC starts from the one before, so a single value covers the whole record
        // area. After the loop at points just past the last record, where that value goes.
        crc = crc16(at, kEncodedRecordSize, crc);
    }
    putU16(at, crc);
    return true;
}

QByteArray CacheDatabase::image() const
{
    // Copies the bytes, so a later build does not change an image already returned. Leftovers of a
    // longer earlier image lie beyond length and stay out.
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), length);
}
