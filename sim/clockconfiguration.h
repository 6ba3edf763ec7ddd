#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The GPS chip's reference clock, as its identification words give it, and the clock
// configuration request that the chip accepts for it.
namespace clockconfiguration {

constexpr char kRequestOpcode = 0x28;

// The clock that word A (bits 12-13) and, where word A says so, word B (bits 0-4) select
// for the variant; none when the words have no entry.
std::optional<quint32> referenceClockHz(quint8 variant, quint16 wordA, quint16 wordB);

// The whole 12-byte request body the chip accepts for the variant and clock: opcode, 05 00,
// form byte, eight setting bytes. Empty when the chip has no setting for that clock.
QByteArray expectedRequest(quint8 variant, quint32 clockHz);

}   // namespace clockconfiguration
