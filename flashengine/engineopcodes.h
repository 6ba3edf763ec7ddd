#pragma once

#include <QtGlobal>

// Opcodes of the boot stub and burner protocol. A request body starts with one of these and
// its reply body with the next value (replyOpcode).
namespace EngineOpcode {
enum : quint8 {
    // Boot stub, before the burner runs.
    RateChange = 0x00,
    BurnerPiece = 0x02,
    BurnerStart = 0x04,
    BootPacket = 0x24,       // '$', then 'S' and a zero byte; answered by '%'
    ShortPathSetup = 0x26,   // chips of the short path only, instead of variant and clock
    ClockConfiguration = 0x28,
    KindRequest = 0x2A,
    VariantRequest = 0x2C,
    IdentificationA = 0x2E,
    IdentificationB = 0x30,

    // Burner: flash commands and the end of the session.
    OpenArea = 0x06,
    Program = 0x08,
    EraseSectorSet = 0x0C,
    CloseArea = 0x0E,
    SectorSetInfo = 0x14,
    CheckBlank = 0x18,
    OpenFollowUp = 0x1A,   // sent after every successful open, with the value x 32
    ComputeCrc = 0x1E,
    EndSession = 0x22,
};
}   // namespace EngineOpcode

constexpr quint8 replyOpcode(quint8 requestOpcode)
{
    return static_cast<quint8>(requestOpcode + 1);
}
