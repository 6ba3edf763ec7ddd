#include "sim/ptylinedirection.h"

#include <algorithm>

namespace {
// A byte on the line: start bit, 8 data bits, stop bit.
constexpr int kBitsPerByte = 10;
}   // namespace

void LineDirection::send(const QByteArray &bytes, qint32 rate, qint64 nowUs)
{
    if (bytes.isEmpty())
        return;
    bytesAtRate[rate] += bytes.size();
    const qint64 startUs = std::max(nowUs, lineFreeAtUs);
    lineFreeAtUs = startUs + byteTimeUs(bytes.size(), rate);
    queue.append({rate, startUs, bytes});
}

QList<LineDirection::Burst> LineDirection::arrived(qint64 nowUs)
{
    QList<Burst> bursts;
    while (!queue.isEmpty()) {
        Queued &head = queue.first();
        qint64 count = head.bytes.size();
        if (throttled)
            count = std::min(count, (nowUs - head.startUs) * head.rate
                                        / (kBitsPerByte * kMicrosecondsPerSecond));
        if (count <= 0)
            break;
        bursts.append({head.rate, head.bytes.left(int(count))});
        if (count < head.bytes.size()) {
            head.bytes.remove(0, int(count));
            head.startUs += byteTimeUs(int(count), head.rate);
            break;
        }
        queue.removeFirst();
    }
    return bursts;
}

qint64 LineDirection::microsecondsToNextArrival(qint64 nowUs) const
{
    if (queue.isEmpty())
        return -1;
    if (!throttled)
        return 0;
    const Queued &head = queue.first();
    return std::max<qint64>(0, head.startUs + byteTimeUs(head.bytes.size(), head.rate) - nowUs);
}

qint64 LineDirection::byteTimeUs(int count, qint32 rate)
{
    return rate > 0 ? qint64(count) * kBitsPerByte * kMicrosecondsPerSecond / rate : 0;
}
