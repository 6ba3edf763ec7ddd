/*
 * Turns identification words into a clock in hertz, and a variant with its clock into the exact
 * request bytes, by searching fixed tables. Both lookups treat variant 0 apart from all other
 * variants, so both need the same variant. A clock found by the first may still have no row in the
 * second.
 */
#include "sim/clockconfiguration.h"

#include "sim/bytefields.h"

#include <array>

namespace clockconfiguration {

namespace {
// Marks a code that the table lists for one side only; referenceClockHz turns it into an empty
// result.
constexpr quint32 kNoClock = 0;

// Word B bits 0-4 -> clock, for variant 0 and for the other variants.
struct WordBEntry
{
    quint8 code;
    quint32 variantZeroHz;
    quint32 otherVariantHz;
};
constexpr std::array<WordBEntry, 12> kWordBClocks = {{
    {0, 13000000, 13000000},
    {7, kNoClock, 16369000},
    {8, kNoClock, 16800000},
    {10, 16369000, kNoClock},
    {11, 16800000, kNoClock},
    {13, kNoClock, 19200000},
    {18, 19200000, kNoClock},
    {21, kNoClock, 24553500},
    {23, kNoClock, 26000000},
    {29, 24553500, kNoClock},
    {30, kNoClock, 33600000},
    {31, 26000000, kNoClock},
}};
// Indexed by word A's selector, 0 to 2. Selector 3 would run past the end, so it must be sent to
// word B first.
constexpr std::array<quint32, 3> kWordAClocks = {16369000, 24553500, 26000000};
constexpr quint16 kWordASelectsWordB = 3;

// The synthesiser values M and K the chip needs for a clock.
struct SynthesiserRow
{
    bool variantZero;
    quint32 clockHz;
    quint32 m;
    quint32 k;
};
constexpr std::array<SynthesiserRow, 13> kSynthesiserRows = {{
    {true, 13000000, 14743301, 117},
    {true, 16369000, 0, 93},
    {true, 16800000, 9011762, 90},
    {true, 19200000, 14176748, 78},
    {true, 24553500, 0, 61},
    {true, 26000000, 7371651, 57},
    {false, 13000000, 1088, 9},
    {false, 16369000, 96, 1},
    {false, 16800000, 1216, 13},
    {false, 19200000, 1064, 13},
    {false, 24553500, 64, 1},
    {false, 26000000, 544, 9},
    {false, 33600000, 608, 13},
}};

constexpr char kFormVariantZero = 7;
constexpr char kFormOtherVariant = 8;

// M's 24 bits run from the low five bits of the first byte into the top three of the fourth; K's
// eight bits follow, split five and three. M 0 and K 93 give 00 00 00 0B A3 27 DD 00.
QByteArray variantZeroSettings(quint32 m, quint32 k)
{
    return simfields::fromBytes({quint8((m >> 19) & 0x1F), quint8((m >> 11) & 0xFF),
                                 quint8((m >> 3) & 0xFF),
                                 quint8(((m & 0x07) << 5) | ((k >> 3) & 0x1F)),
                                 quint8(((k & 0x07) << 5) | 0x03), 0x27, 0xDD, 0x00});
}

// Bits 9-10 and 1-8 of M fill two bytes. In the next, the modulo leaves only M's bit 0, at bit 7,
// above K shifted by two and a fixed 3. M 1064 and K 13 give 02 14 37 there.
QByteArray otherVariantSettings(quint32 m, quint32 k)
{
    return simfields::fromBytes({0x03, 0xCF, 0x10, 0x38, quint8((m >> 9) & 0x03),
                                 quint8((m >> 1) & 0xFF),
                                 quint8(((((m % 8) * 32 + k) % 256) * 4 + 3) % 256), 0xA0});
}
}   // namespace

std::optional<quint32> referenceClockHz(quint8 variant, quint16 wordA, quint16 wordB)
{
    const quint16 selector = (wordA >> 12) & 0x03;
    if (selector != kWordASelectsWordB)
        return kWordAClocks[selector];
    const quint8 code = wordB & 0x1F;
    for (const WordBEntry &entry : kWordBClocks) {
        if (entry.code != code)
            continue;
        // Code 10 means 16369000 Hz for variant 0 and nothing for the others, which reach that
        // clock with code 7.
        const quint32 clock = variant == 0 ? entry.variantZeroHz : entry.otherVariantHz;
        if (clock == kNoClock)
            return std::nullopt;
        return clock;
    }
    return std::nullopt;
}

QByteArray expectedRequest(quint8 variant, quint32 clockHz)
{
    const bool variantZero = variant == 0;
    for (const SynthesiserRow &row : kSynthesiserRows) {
        if (row.variantZero != variantZero || row.clockHz != clockHz)
            continue;
        QByteArray body =
            simfields::fromBytes({quint8(kRequestOpcode), 0x05, 0x00,
                                  quint8(variantZero ? kFormVariantZero : kFormOtherVariant)});
        body.append(variantZero ? variantZeroSettings(row.m, row.k)
                                : otherVariantSettings(row.m, row.k));
        return body;
    }
    // Variant 0 at 33600000 Hz ends here, for example, as only the other variants have that row.
    return QByteArray();
}

}   // namespace clockconfiguration
