#pragma once

#include <QString>
#include <QtGlobal>

// The boot stub and burner protocol in one table: the request opcodes with their names, and the
// status words the burner answers its flash commands with. The engine, the failure details, the
// diagnostic trace, the virtual receiver's fault plans and the tests all read it from here.

// Opcodes of the requests. A request body starts with one of these and its reply body with the
// next value (replyOpcode).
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
    OpenConfirmation = 0x1A,   // sent after every successful open, with the value x 32
    ComputeCrc = 0x1E,
    EndSession = 0x22,
};
}   // namespace EngineOpcode

constexpr quint8 replyOpcode(quint8 requestOpcode)
{
    return static_cast<quint8>(requestOpcode + 1);
}

// Status words of the burner's replies to its flash commands. 0 is success; the blank check
// answers NotBlank for a range that holds data. The others are the burner's refusals as far as
// they are known; any other value is passed on as it came.
namespace BurnerStatus {
enum : quint32 {
    Done = 0,
    NoSuchArea = 2,    // the open named an area the flash does not have
    AreaNotOpen = 3,   // a flash command without an open area
    OutOfRange = 4,    // the range reaches past the area or the flash limit
    BadArgument = 5,   // a length or confirmation value the command does not take
    OutOfOrder = 6,    // a command the area's state does not allow (open again, not confirmed)
    NotErased = 7,     // programming over cells that are not erased
    NotBlank = 12,     // the blank check found data in the range
};
}   // namespace BurnerStatus

struct EngineRequestEntry
{
    quint8 opcode;
    const char *name;   // for traces and fault plans: "program", "erase-sector-set", ...
    // For a burner command that answers with a status word: what the user reads when the burner
    // refuses it ("the burner refused the write"), in the context "EngineProtocol" for
    // translation. Null for the boot stub's requests and the end of the session.
    const char *refusal;
};

struct BurnerStatusEntry
{
    quint32 status;
    const char *name;   // for traces and fault plans: "not-erased", ...
    // What the user reads after a refusal, in the context "EngineProtocol" for translation; null
    // for success.
    const char *meaning;
};

// The entry of a request opcode or of a status word; null when the table does not know it.
const EngineRequestEntry *engineRequest(quint8 opcode);
const BurnerStatusEntry *burnerStatus(quint32 status);
// The same by name; null for a name the table does not know.
const EngineRequestEntry *engineRequestNamed(const QString &name);
const BurnerStatusEntry *burnerStatusNamed(const QString &name);

// The request's name, or "opcode 0x42" for one the table does not know.
QString engineRequestName(quint8 opcode);
