// Fuzz target: the flash engine reads whatever the line gives back, through the session start
// and every flash command. Replies of any length and content must be refused or taken within
// the packet buffers.

#include "fuzzedline.h"

#include "device/seriallink.h"
#include "flashengine/flashengine.h"

namespace {
constexpr quint32 kBurnerRate = 230400;
constexpr quint32 kDatabaseArea = 3;
// A few bytes to program, as the start of a database image would be.
const unsigned char kPiece[] = {0x47, 0x43, 0x31, 0x41, 0x32, 0x42, 0x33, 0x00};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedLine line(data, size);
    SerialLink link(line, [](int) {});
    FlashEngine engine(link);
    // The commands go on after a failed start: they do not depend on it, and the line is open.
    engine.startSession(QStringLiteral("fuzzed"), kBurnerRate);
    FlashAreaInfo info;
    engine.openArea(kDatabaseArea, 0, &info);
    engine.checkBlank(0, sizeof kPiece);
    FlashRegion set;
    engine.sectorSetInfo(0, &set);
    engine.eraseSectorSet(set);
    engine.program(0, kPiece, sizeof kPiece);
    quint16 crc = 0;
    engine.computeCrc(0, sizeof kPiece, 0xFFFF, &crc);
    engine.closeArea();
    engine.endSession();
    return 0;
}
