/*
 * Flips bytes at random from one seeded sequence that runs on across calls, so results depend on
 * the order and length of earlier data.
 */
#include "sim/linenoise.h"

LineNoise::LineNoise(double byteRate, quint64 seed) : rate(byteRate), state(seed) {}

QByteArray LineNoise::apply(QByteArray bytes)
{
    if (rate <= 0.0)
        return bytes;
    for (char &byte : bytes) {
        if (nextUnit() >= rate)
            continue;
        // A value from 1 to 255 to mix in: the byte always comes out different.
        const quint8 flip = quint8(1 + next() % 255);
        byte = char(quint8(byte) ^ flip);
        ++changed;
    }
    return bytes;
}

quint64 LineNoise::next()
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double LineNoise::nextUnit()
{
    // The top 53 bits fit a double exactly and stay below 1, so a rate of 1 changes every byte.
    constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
    return double(next() >> 11) * kTwoToMinus53;
}
