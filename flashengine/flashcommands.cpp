#include "flashengine/enginetransport.h"
#include "flashengine/flashengine.h"

#include "device/trace.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
enum Opcode : quint8 {
    OpenArea = 6,
    Program = 8,
    Erase = 12,
    CloseArea = 14,
    SectorSetInfo = 20,
    CheckBlank = 24,
    OpenFollowUp = 26,   // sent after every successful open, with the value x 32
    ComputeCrc = 30,
};
constexpr quint32 kProgramPieceSize = 1024;
constexpr quint32 kFollowUpFactor = 32;

// The outcome of a command whose reply was read: 104 unless every field was there and
// nothing followed, else the burner's status, which is kept as the last status.
int finish(const ReplyReader &reply, quint32 status)
{
    if (!reply.complete())
        return EngineExchangeFailed;
    engineState().lastStatus = status;
    if (status != 0)
        qCDebug(lcFlash) << "burner status" << status;
    return static_cast<int>(status);
}

// A command whose reply holds the status alone.
int statusCommand(const RequestBuilder &request, quint8 opcode)
{
    if (!exchange(request))
        return EngineExchangeFailed;
    ReplyReader reply(opcode + 1);
    const quint32 status = reply.u32();
    return finish(reply, status);
}

struct InPlaceText
{
    const char *start = nullptr;
    int length = 0;
};

bool textFits(const InPlaceText &text, const char *destination, int capacity)
{
    return destination && text.length < capacity;
}

// Copies a text that fits, with its zero byte.
void copyText(const InPlaceText &text, char *destination)
{
    std::memcpy(destination, text.start, static_cast<size_t>(text.length));
    destination[text.length] = '\0';
}

// The open reply after its status and value, read where it lies in the packet buffer. The
// caller's storage is filled only once the whole reply has been accepted.
bool readDeviceInfo(ReplyReader &reply, EngineEPDeviceInfo *info)
{
    InPlaceText text1;
    InPlaceText text2;
    text1.start = reply.text(&text1.length);
    text2.start = reply.text(&text2.length);
    const quint16 word1 = reply.u16();
    const quint16 word2 = reply.u16();
    const quint32 flashLimit = reply.u32();
    const quint8 regionCount = reply.u8();
    if (!reply.valid() || regionCount > info->regionCapacity || (regionCount > 0 && !info->regions))
        return false;
    EngineEPRegion regions[std::numeric_limits<quint8>::max()];
    for (int i = 0; i < regionCount; ++i) {
        regions[i].start = reply.u32();
        regions[i].length = reply.u32();
    }
    const quint8 deviceByte = reply.u8();
    const quint16 word3 = reply.u16();
    if (!reply.complete() || !textFits(text1, info->deviceText1, info->deviceText1Capacity)
        || !textFits(text2, info->deviceText2, info->deviceText2Capacity))
        return false;
    copyText(text1, info->deviceText1);
    copyText(text2, info->deviceText2);
    std::copy(regions, regions + regionCount, info->regions);
    info->deviceWord1 = word1;
    info->deviceWord2 = word2;
    info->flashLimit = flashLimit;
    info->regionCount = regionCount;
    info->deviceByte = deviceByte;
    info->deviceWord3 = word3;
    return true;
}
} // namespace

int EngineEPOpen(quint32 target, quint32 option, quint32 *value, EngineEPDeviceInfo *info)
{
    if (!exchange(RequestBuilder(OpenArea).u32(target).u32(option).u32(0).u32(0)))
        return EngineExchangeFailed;
    ReplyReader reply(OpenArea + 1);
    const quint32 status = reply.u32();
    const quint32 openedValue = reply.u32();
    reply.u32();   // not used by the host
    if (!readDeviceInfo(reply, info)) {
        qCDebug(lcFlash) << "open reply malformed or larger than the caller's storage";
        return EngineExchangeFailed;
    }
    *value = openedValue;
    const int opened = finish(reply, status);
    if (opened != 0)
        return opened;
    return statusCommand(RequestBuilder(OpenFollowUp).u32(openedValue * kFollowUpFactor), OpenFollowUp);
}

int EngineEPCheckBlank(quint32 start, quint32 length)
{
    return statusCommand(RequestBuilder(CheckBlank).u32(start).u32(length), CheckBlank);
}

int GetSectorSetInfo(quint32 index, quint32 *start, quint32 *length)
{
    if (!exchange(RequestBuilder(SectorSetInfo).u32(index)))
        return EngineExchangeFailed;
    ReplyReader reply(SectorSetInfo + 1);
    const quint32 status = reply.u32();
    const quint32 setStart = reply.u32();
    const quint32 setLength = reply.u32();
    const int result = finish(reply, status);
    if (reply.complete()) {
        *start = setStart;
        *length = setLength;
    }
    return result;
}

int EraseSectorSet(quint32 start, quint32 length)
{
    return statusCommand(RequestBuilder(Erase).u32(start).u32(length), Erase);
}

int EngineEPProgram(quint32 address, const unsigned char *data, quint32 count)
{
    if (count == 0)
        return static_cast<int>(engineState().lastStatus);
    for (quint32 done = 0; done < count;) {
        const quint32 pieceLength = std::min(kProgramPieceSize, count - done);
        RequestBuilder request(Program);
        request.u32(address + done).u32(pieceLength).bytes(data + done, static_cast<int>(pieceLength));
        const int result = statusCommand(request, Program);
        if (result != 0)
            return result;
        done += pieceLength;
    }
    return 0;
}

int EngineEPComputeCrc(quint32 start, quint32 length, quint16 initialCrc, quint16 *crc)
{
    if (!exchange(RequestBuilder(ComputeCrc).u32(start).u32(length).u16(initialCrc)))
        return EngineExchangeFailed;
    ReplyReader reply(ComputeCrc + 1);
    const quint32 status = reply.u32();
    const quint16 flashCrc = reply.u16();
    const int result = finish(reply, status);
    if (reply.complete())
        *crc = flashCrc;
    return result;
}

int EngineEPClose()
{
    return statusCommand(RequestBuilder(CloseArea), CloseArea);
}
