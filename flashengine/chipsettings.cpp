/*
 * Turns a chip's identification answers into the numbers needed to set up its clock and line rate.
 * The two words give a reference clock in hertz, which then selects a row of M and K values that
 * are packed into eight setting bytes. Variant 0 has its own code table, parameter table and byte
 * layout, and all other variants share a second set, so the same variant must be passed at every
 * step. The line rate divisor depends on the chip kind and the rate alone.
 */
#include "flashengine/chipsettings.h"

namespace {
constexpr quint32 kClock13M = 13000000;
constexpr quint32 kClock16369k = 16369000;
constexpr quint32 kClock16800k = 16800000;
constexpr quint32 kClock19200k = 19200000;
constexpr quint32 kClock24553k = 24553500;
constexpr quint32 kClock26M = 26000000;
constexpr quint32 kClock33600k = 33600000;

// Word A bits 12-13 select a clock directly; this value defers to word B.
constexpr quint16 kClockFromWordB = 3;
// Indexed by the selector 0 to 2; the value 3 has no entry and must be caught before the table is
// read.
constexpr quint32 kClockByWordA[] = {kClock16369k, kClock24553k, kClock26M};

struct WordBClock
{
    quint8 code;   // word B bits 0-4
    quint32 clockHz;
};
constexpr WordBClock kWordBClocksVariant0[] = {
    {0, kClock13M},     {10, kClock16369k}, {11, kClock16800k},
    {18, kClock19200k}, {29, kClock24553k}, {31, kClock26M},
};
constexpr WordBClock kWordBClocksOtherVariants[] = {
    {0, kClock13M},     {7, kClock16369k}, {8, kClock16800k},  {13, kClock19200k},
    {21, kClock24553k}, {23, kClock26M},   {30, kClock33600k},
};

// The clock synthesiser's parameters; the setting bytes follow from M and K.
struct ClockParameters
{
    quint32 clockHz;
    quint32 m;
    quint32 k;
};
// M must fit in 24 bits and K in 8, or variant0Bytes() drops the upper bits. There is no row for
// 33.6 MHz, just as variant 0 has no word B code for it.
constexpr ClockParameters kClockParametersVariant0[] = {
    {kClock13M, 14743301, 117},   {kClock16369k, 0, 93}, {kClock16800k, 9011762, 90},
    {kClock19200k, 14176748, 78}, {kClock24553k, 0, 61}, {kClock26M, 7371651, 57},
};
// M must fit in 11 bits and K in 5 here: a larger K would run into the bit of M that shares its
// byte.
constexpr ClockParameters kClockParametersOtherVariants[] = {
    {kClock13M, 1088, 9},     {kClock16369k, 96, 1}, {kClock16800k, 1216, 13},
    {kClock19200k, 1064, 13}, {kClock24553k, 64, 1}, {kClock26M, 544, 9},
    {kClock33600k, 608, 13},
};

constexpr quint8 kFormVariant0 = 7;
constexpr quint8 kFormOtherVariants = 8;

template <typename Row, size_t n, typename Key, typename Match>
const Row *findRow(const Row (&rows)[n], Key key, Match matches)
{
    for (const Row &row : rows)
        if (matches(row, key))
            return &row;
    return nullptr;
}

// M is spread from its top bit down over 5, 8, 8 and 3 bits, and K follows with 5 and 3. For
// 16.369 MHz, M = 0 and K = 93 give 00 00 00 0B A3 27 DD 00.
ClockSettingBytes variant0Bytes(quint32 m, quint32 k)
{
    return {static_cast<quint8>((m >> 19) & 0x1F),
            static_cast<quint8>((m >> 11) & 0xFF),
            static_cast<quint8>((m >> 3) & 0xFF),
            static_cast<quint8>(((m & 0x07) << 5) | ((k >> 3) & 0x1F)),
            static_cast<quint8>(((k & 0x07) << 5) | 0x03),
            0x27,
            0xDD,
            0x00};
}

// The last computed byte holds M's lowest bit in bit 7, K in bits 2 to 6 and 3 in the low two
// bits; the final modulo drops M's next two bits, which the byte before already carries. For 13
// MHz, M = 1088 and K = 9 give 02 20 27 there.
ClockSettingBytes otherVariantBytes(quint32 m, quint32 k)
{
    return {0x03,
            0xCF,
            0x10,
            0x38,
            static_cast<quint8>((m >> 9) & 0x03),
            static_cast<quint8>((m >> 1) & 0xFF),
            static_cast<quint8>(((((m % 8) * 32 + k) % 256) * 4 + 3) % 256),
            0xA0};
}

// The divisor base is this constant divided by the rate.
constexpr quint32 kDivisorDividend = 49107000;
}   // namespace

quint32 referenceClockFromWords(quint8 variant, quint16 wordA, quint16 wordB)
{
    const quint16 selector = (wordA >> 12) & 0x03;
    if (selector != kClockFromWordB)
        return kClockByWordA[selector];
    const auto byCode = [](const WordBClock &row, quint8 code) { return row.code == code; };
    const quint8 code = wordB & 0x1F;
    const WordBClock *row = variant == 0 ? findRow(kWordBClocksVariant0, code, byCode)
                                         : findRow(kWordBClocksOtherVariants, code, byCode);
    // The same code can mean different things: with word A 0x3000 and word B 0x000A, variant 0
    // gets 16369000 and other variants get 0.
    return row ? row->clockHz : 0;
}

bool clockSettingBytes(quint8 variant, quint32 clockHz, ClockSettingBytes *bytes)
{
    const auto byClock = [](const ClockParameters &row, quint32 hz) { return row.clockHz == hz; };
    const ClockParameters *row = variant == 0
                                     ? findRow(kClockParametersVariant0, clockHz, byClock)
                                     : findRow(kClockParametersOtherVariants, clockHz, byClock);
    if (!row)
        return false;
    *bytes = variant == 0 ? variant0Bytes(row->m, row->k) : otherVariantBytes(row->m, row->k);
    return true;
}

// Has to split the variants just as clockSettingBytes() does, since the form goes with the byte
// layout.
quint8 clockSettingForm(quint8 variant)
{
    return variant == 0 ? kFormVariant0 : kFormOtherVariants;
}

bool rateDivisor(quint8 chipKind, quint32 rate, quint16 *divisor)
{
    if (rate == 0)
        return false;
    // At 57600 the base is 852: a short-path chip gets 848, the others 852. A rate of 749 already
    // exceeds 16 bits, while 750 still fits.
    const quint32 base = kDivisorDividend / rate;
    // Rounded to the nearest multiple of 16 (short-path chips) or of 4 (all others).
    const quint32 value =
        chipKind == kShortPathChipKind ? (base + 8) & ~quint32(0x0F) : (base + 2) & ~quint32(0x03);
    if (value == 0 || value > 0xFFFF)
        return false;
    *divisor = static_cast<quint16>(value);
    return true;
}
