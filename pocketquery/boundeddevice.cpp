#include "pocketquery/boundeddevice.h"

#include <cstring>

namespace {

constexpr qint64 kSourceChunk = 64 * 1024;

} // namespace

BoundedDevice::BoundedDevice(QIODevice *source)
    : source(source)
{
    setOpenMode(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 BoundedDevice::readData(char *data, qint64 maxSize)
{
    if (!fill(maxSize))
        return -1;
    const qint64 count = qMin(maxSize, readableEnd - handedOn);
    std::memcpy(data, pending.constData() + pendingStart, static_cast<size_t>(count));
    pendingStart += count;
    handedOn += count;
    return count;
}

qint64 BoundedDevice::writeData(const char *, qint64)
{
    return -1;
}

// Reads on until `wanted` bytes may be handed on, the source ended or a bound was passed.
bool BoundedDevice::fill(qint64 wanted)
{
    // What was handed on goes, now and then, so that the buffer stays one chunk or so.
    if (pendingStart > 0 && pendingStart >= pending.size() / 2) {
        pending.remove(0, pendingStart);
        pendingStart = 0;
    }
    while (readableEnd - handedOn < wanted && !sourceEnded && guard.passed() == ReadBound::None) {
        const qsizetype before = pending.size();
        pending.resize(before + kSourceChunk);
        const qint64 got = source->read(pending.data() + before, kSourceChunk);
        if (got < 0)
            return false;
        pending.resize(before + got);
        if (got == 0) {
            sourceEnded = true;
            readableEnd = guard.finish();
        } else {
            readableEnd = guard.take(pending.constData() + before, got);
        }
    }
    return true;
}
