#pragma once

#include <QtGlobal>

#include <array>

// What the boot stub needs to run the chip: its reference clock, the clock configuration and
// the divisor of a line rate. Pure functions of the chip's answers.

using ClockSettingBytes = std::array<quint8, 8>;

// The reference clock selected by the identification words, or 0 when they select none.
quint32 referenceClockFromWords(quint8 variant, quint16 wordA, quint16 wordB);

// The eight setting bytes of the clock configuration request; false when the variant has no
// setting for that clock.
bool clockSettingBytes(quint8 variant, quint32 clockHz, ClockSettingBytes *bytes);

// Form byte of the clock configuration request.
quint8 clockSettingForm(quint8 variant);

// The chip's divisor for a line rate; false when the rate has none (0, too fast, too slow).
bool rateDivisor(quint8 chipKind, quint32 rate, quint16 *divisor);

// Kind of chip that takes the short path: no variant, no clock configuration.
constexpr quint8 kShortPathChipKind = 35;
