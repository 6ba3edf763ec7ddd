#pragma once

#include <QString>
#include <QtGlobal>

class CTrekLoader;

// How an image is handed to the loader: the window and the command line share these.
constexpr qint32 kChunkSize = 1024;
constexpr int kFirstChunkDelayMs = 20;
constexpr int kChunkDelayMs = 30;
constexpr int kRefreshDelayMs = 4000;
constexpr qint32 kCacheDatabaseImageType = 1;

// Number of chunks of an image: size / 1024 rounded up.
int chunkCountFor(qint32 size);

// The text that ends a run after a stage returned code (-2 or -4): the stage name followed by
// " -> Unspecified error..." for -2, the session's status text for -4.
QString stageFailureText(int code, const QString &stage, const CTrekLoader &loader);
