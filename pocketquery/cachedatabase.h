#pragma once

#include "pocketquery/cacherecord.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>

constexpr int kMaxCaches = 5001;
constexpr int kMaxFifoCaches = 20;
constexpr int kImageBufferSize = 120386;

constexpr int kRecordFormat = 4;
constexpr int kEncodedRecordSize = 24;
constexpr int kTitleFieldSize = 32;

// Fixed parts of the image around the record area: 160 bytes before it, the checksum after it.
constexpr int kImageOverhead = 162;

// The record table and the receiver's cache database image built from it.
class CacheDatabase
{
public:
    std::array<CacheRecord, kMaxCaches> records{};

    QByteArray title;
    qint32 recordFormat = 0;
    bool fifoOrder = false;
    qint32 recordSize = 0;
    bool useCurrentDate = false;
    quint8 day = 0;
    quint8 month = 0;
    quint16 year = 0;

    // Encodes the first count records into the image buffer. False, with nothing written, when
    // there is no record or the image would not fit.
    bool writeImage(int count, int format);
    // The last image written: the first imageLength() bytes of the buffer.
    QByteArray image() const;
    qint32 imageLength() const { return length; }
    // The whole buffer, which keeps the last image until the next one.
    const std::array<unsigned char, kImageBufferSize> &imageBuffer() const { return buffer; }

private:
    std::array<unsigned char, kImageBufferSize> buffer{};
    qint32 length = 0;
};

// CRC-16/MCRF4XX over a byte range, continuing from start (0xFFFF for a new checksum).
quint16 crc16(const unsigned char *data, qsizetype length, quint16 start);

// Writes the 8 position bytes of a record: N/S, degrees, thousandths of minutes, E/W, ...
void encodePosition(double latitude, double longitude, unsigned char *out);

// The image's 2-byte date: bits 0-6 year since 2000 (0 for year 0), 7-10 month, 11-15 day.
quint16 packImageDate(int day, int month, int year);
