/*
 * Plays the fuzzer's input back as a serial port. Written bytes are discarded, but each write on
 * an open port moves one burst into pending, which reads drain without waiting. A purge drops
 * released bytes and keeps the position in the input.
 */
#include "fuzzedline.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kBurstLengthSize = 2;
}

FuzzedLine::FuzzedLine(const uint8_t *data, size_t size) : input(data), inputSize(size) {}

bool FuzzedLine::open(const QString &)
{
    portOpen = true;
    return true;
}

bool FuzzedLine::purge()
{
    pending.clear();
    return portOpen;
}

qint64 FuzzedLine::write(const char *, qint64 count)
{
    if (!portOpen)
        return -1;
    releaseBurst();
    return count;
}

qint64 FuzzedLine::read(char *data, qint64 count, int, int)
{
    if (!portOpen || count < 0)
        return -1;
    const qsizetype delivered = qsizetype(std::min<qint64>(count, pending.size()));
    if (delivered > 0)
        std::memcpy(data, pending.constData(), size_t(delivered));
    pending.remove(0, delivered);
    return delivered;
}

void FuzzedLine::releaseBurst()
{
    // A leftover single byte cannot form a length, so it is skipped.
    if (nextBurst + kBurstLengthSize > inputSize) {
        nextBurst = inputSize;
        return;
    }
    const size_t length = (size_t(input[nextBurst]) << 8) | input[nextBurst + 1];
    const size_t start = nextBurst + kBurstLengthSize;
    // With 10 input bytes, a first burst announcing 300 ends at 10 and yields 8.
    const size_t end = std::min(inputSize, start + length);
    pending.append(reinterpret_cast<const char *>(input + start), qsizetype(end - start));
    nextBurst = end;
}
