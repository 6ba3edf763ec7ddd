#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QtGlobal>

constexpr qint64 kMicrosecondsPerSecond = 1000000;

// One direction of the line. Unthrottled, bytes pass at once; throttled, each byte is released
// when its 10 bits have gone by at the rate it was sent with, one byte after the other.
class LineDirection
{
public:
    struct Burst
    {
        qint32 rate;
        QByteArray bytes;
    };

    explicit LineDirection(bool atLinePace) : throttled(atLinePace) {}

    void send(const QByteArray &bytes, qint32 rate, qint64 nowUs);
    // Bytes whose time on the line has passed by nowUs, in order, with their rates.
    QList<Burst> arrived(qint64 nowUs);
    bool isIdle() const { return queue.isEmpty(); }
    // Microseconds from nowUs until the first queued burst has crossed the line; -1 when empty.
    qint64 microsecondsToNextArrival(qint64 nowUs) const;
    // Bytes sent at each rate.
    const QMap<qint32, qint64> &statistics() const { return bytesAtRate; }

private:
    struct Queued
    {
        qint32 rate;
        qint64 startUs;
        QByteArray bytes;
    };

    static qint64 byteTimeUs(int count, qint32 rate);

    bool throttled;
    qint64 lineFreeAtUs = 0;
    QList<Queued> queue;
    QMap<qint32, qint64> bytesAtRate;
};
