#pragma once

#include <QtGlobal>

#include <array>

// Placeholder bytes for a program of the chip maker that cannot be shipped: a readable tag,
// then a fixed pseudo-random sequence, so that every build embeds the same bytes and a test
// can tell a shifted or truncated upload from the right one.
template <quint32 size>
constexpr std::array<unsigned char, size> makeStandInImage(const char *tag, quint32 seed)
{
    std::array<unsigned char, size> image{};
    quint32 i = 0;
    for (; tag[i] != '\0' && i < size; ++i)
        image[i] = static_cast<unsigned char>(tag[i]);
    quint32 state = seed;
    for (; i < size; ++i) {
        // xorshift32: cheap, deterministic, never stuck at zero for a non-zero seed
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image[i] = static_cast<unsigned char>(state >> 24);
    }
    return image;
}
