#include "flashengine/flashengine.h"

#include "common/reflectedcrc16.h"

namespace {
// Table of the reflected polynomial 0xA001 (0x8005 reflected).
constexpr ReflectedCrc16Table kModbusTable = makeReflectedCrc16Table(0xA001);
}   // namespace

quint16 crc16Update(const unsigned char *data, quint32 count, quint16 crcIn)
{
    return updateReflectedCrc16(kModbusTable, data, count, crcIn);
}
