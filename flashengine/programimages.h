#pragma once

#include <QtGlobal>

// The chip maker's two programs, as embedded by the build.
struct ProgramImage
{
    const unsigned char *bytes;
    quint32 length;
    bool standIn;   // true when the build embedded a stand-in instead of the real program
};

constexpr quint32 kBootStubSize = 1200;
constexpr quint32 kBurnerSize = 18172;

const ProgramImage &bootStubImage();
const ProgramImage &burnerImage();
