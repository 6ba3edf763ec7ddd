#pragma once

#include "pocketquery/cacherecord.h"

#include <QByteArray>
#include <QtGlobal>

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
    CacheRecord records[kMaxCaches];

    QByteArray title;
    qint32 recordFormat = 0;
    qint32 fifoOrder = 0;
    qint32 recordSize = 0;
    qint32 useCurrentDate = 0;
    quint8 day = 0;
    quint8 month = 0;
    quint16 year = 0;
    unsigned char image[kImageBufferSize] = {};
    qint32 imageLength = 0;

    // Encodes the first count records into image; 0 on success, 1 on failure.
    int writeImage(int count, int format);
};

// CRC-16/MCRF4XX over a byte range, continuing from start (0xFFFF for a new checksum).
quint16 crc16(const unsigned char *data, qsizetype length, quint16 start);

// Writes the 8 position bytes of a record: N/S, degrees, thousandths of minutes, E/W, ...
void encodePosition(double latitude, double longitude, unsigned char *out);

// The image's 2-byte date: bits 0-6 year since 2000 (0 for year 0), 7-10 month, 11-15 day.
quint16 packImageDate(int day, int month, int year);
