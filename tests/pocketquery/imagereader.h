#pragma once

#include <QByteArray>
#include <QList>

// Reads cache database images back, the way the receiver would, to check what was written.

struct DecodedRecord
{
    double latitude = 0.0;    // degrees, south negative
    double longitude = 0.0;   // degrees, west negative
    int difficulty = 0;       // half stars
    int terrain = 0;
    int container = 0;
    QByteArray code;   // the 5 code bytes as stored
};

// Little-endian 16-bit value at an offset.
int readU16(const QByteArray &image, int offset);
// Little-endian 32-bit value at an offset.
qint64 readU32(const QByteArray &image, int offset);

// The records of an image whose layout and checksums are sound; empty when they are not.
QList<DecodedRecord> readImageRecords(const QByteArray &image);
