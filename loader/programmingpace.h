#pragma once

#include <QtGlobal>

// How an image is handed to the receiver, for the window and the command line alike.
constexpr qint32 kChunkSize = 1024;      // bytes programmed per chunk
constexpr int kFirstChunkDelayMs = 20;   // from the end of the prepare step to the first chunk
constexpr int kChunkDelayMs = 30;        // between two chunks
constexpr int kRefreshDelayMs = 4000;    // from the end of a run to the next probe
// The kinds of image the receiver takes, each into its own flash area.
constexpr qint32 kCacheDatabaseImageType = 1;
constexpr qint32 kFirmwareImageType = 2;

// Number of chunks of an image: size / 1024 rounded up; 0 for an empty image.
constexpr int chunkCountFor(qint32 size)
{
    return size <= 0 ? 0 : static_cast<int>((qint64(size) + kChunkSize - 1) / kChunkSize);
}
