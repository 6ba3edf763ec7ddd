#pragma once

#include <QByteArray>
#include <QtGlobal>

// The GPS chip's boot and flash protocol: boot stub, burner upload, flash commands.
// Free functions over one process-wide engine state and the serial layer's one port.

// Engine result codes.
enum EngineResult : int {
    EngineOk = 0,
    EngineSessionAlreadyOpen = 100,
    EngineNoSession = 101,
    EnginePortFailure = 102,
    EngineBootStubRejected = 103,
    EngineExchangeFailed = 104,
    EngineClockUnknown = 105,
    EngineBurnerFailed = 106,
};

constexpr qint32 kBootStubBaudRate = 38400;

struct EngineEPRegion
{
    quint32 start = 0;
    quint32 length = 0;
};

// Description of an opened flash area. The caller provides the storage for the texts and
// the regions and says how large it is.
struct EngineEPDeviceInfo
{
    char *deviceText1 = nullptr;
    int deviceText1Capacity = 0;
    char *deviceText2 = nullptr;
    int deviceText2Capacity = 0;
    quint16 deviceWord1 = 0;
    quint16 deviceWord2 = 0;
    quint32 flashLimit = 0;
    quint8 regionCount = 0;
    EngineEPRegion *regions = nullptr;
    int regionCapacity = 0;
    quint8 deviceByte = 0;
    quint16 deviceWord3 = 0;
};

// Session start and end. A start that fails after the port opened leaves it open for the
// caller to close. A rate the chip cannot divide down to (0, too fast, too slow) gives 102
// before the rate change is sent.
int SiRFflashEngineEPStartSession(const QByteArray &portName, quint32 rate);
int SiRFflashEngineEPEndSession();

// Flash commands: 104 when the exchange failed, else the burner's status word (0 = success).
// They do not check for an open session. Outputs are written only from a reply that was
// accepted whole; a refused reply leaves them, and the last status, as they were.
// EngineEPOpen refuses (104) a reply whose texts or regions do not fit the caller's storage.
int EngineEPOpen(quint32 target, quint32 option, quint32 *value, EngineEPDeviceInfo *info);
int EngineEPCheckBlank(quint32 start, quint32 length);
int GetSectorSetInfo(quint32 index, quint32 *start, quint32 *length);
int EraseSectorSet(quint32 start, quint32 length);
// Sends requests of at most 1024 bytes; stops at the first non-zero status. With count 0 it
// sends nothing and returns the last status.
int EngineEPProgram(quint32 address, const unsigned char *data, quint32 count);
int EngineEPComputeCrc(quint32 start, quint32 length, quint16 initialCrc, quint16 *crc);
int EngineEPClose();

// Host-side CRC-16/MODBUS when started from 0xFFFF; always returns 0.
int crc16Update(const unsigned char *data, quint32 count, quint16 crcIn, quint16 *crcOut);
