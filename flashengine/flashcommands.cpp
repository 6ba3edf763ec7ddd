#include "flashengine/flashengine.h"

#include "flashengine/engineopcodes.h"
#include "flashengine/enginetransport.h"

#include "device/trace.h"

#include <algorithm>

namespace {
constexpr quint32 kProgramPieceSize = 1024;
constexpr quint32 kFollowUpFactor = 32;

constexpr CommandResult kExchangeFailed{};

struct InPlaceText
{
    const char *start = nullptr;
    int length = 0;

    QByteArray copy() const { return QByteArray(start, length); }
};

// The open reply after its status, value and unused word, read where it lies in the packet
// buffer. False when it is malformed or beyond the limits of the area description.
bool readAreaInfo(ReplyReader &reply, quint32 value, FlashAreaInfo *info)
{
    InPlaceText text1;
    InPlaceText text2;
    text1.start = reply.text(&text1.length);
    text2.start = reply.text(&text2.length);
    const quint16 word1 = reply.u16();
    const quint16 word2 = reply.u16();
    const quint32 flashLimit = reply.u32();
    const quint8 regionCount = reply.u8();
    if (!reply.valid())
        return false;
    QVector<FlashRegion> regions(regionCount);
    for (FlashRegion &region : regions) {
        region.start = reply.u32();
        region.length = reply.u32();
    }
    const quint8 deviceByte = reply.u8();
    const quint16 word3 = reply.u16();
    if (!reply.complete() || text1.length > FlashAreaInfo::kMaxTextBytes
        || text2.length > FlashAreaInfo::kMaxTextBytes)
        return false;
    info->value = value;
    info->text1 = text1.copy();
    info->text2 = text2.copy();
    info->word1 = word1;
    info->word2 = word2;
    info->flashLimit = flashLimit;
    info->regions = regions;
    info->deviceByte = deviceByte;
    info->word3 = word3;
    return true;
}
} // namespace

CommandResult FlashEngine::finish(quint32 status)
{
    lastBurnerStatus = status;
    if (status != 0)
        qCDebug(lcFlash) << "burner status" << status;
    return CommandResult{true, status};
}

CommandResult FlashEngine::statusCommand(const RequestBuilder &request, Resend resend)
{
    quint32 status = 0;
    const auto readsStatus = [&status, &request](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(request.opcode()));
        status = reply.u32();
        return reply.complete();
    };
    if (!transport.exchange(request, readsStatus, resend))
        return kExchangeFailed;
    return finish(status);
}

CommandResult FlashEngine::openArea(quint32 target, quint32 option, FlashAreaInfo *info)
{
    quint32 status = 0;
    FlashAreaInfo opened;
    const auto readsArea = [&status, &opened](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(EngineOpcode::OpenArea));
        status = reply.u32();
        const quint32 value = reply.u32();
        reply.u32();   // not used by the host
        if (readAreaInfo(reply, value, &opened))
            return true;
        qCDebug(lcFlash) << "open reply malformed or beyond the area description's limits";
        return false;
    };
    RequestBuilder request(transport, EngineOpcode::OpenArea);
    if (!transport.exchange(request.u32(target).u32(option).u32(0).u32(0), readsArea))
        return kExchangeFailed;
    *info = opened;
    const CommandResult result = finish(status);
    if (!result.ok())
        return result;
    return statusCommand(RequestBuilder(transport, EngineOpcode::OpenFollowUp).u32(opened.value * kFollowUpFactor));
}

CommandResult FlashEngine::checkBlank(quint32 start, quint32 length)
{
    return statusCommand(RequestBuilder(transport, EngineOpcode::CheckBlank).u32(start).u32(length));
}

CommandResult FlashEngine::sectorSetInfo(quint32 index, FlashRegion *set)
{
    quint32 status = 0;
    FlashRegion found;
    const auto readsSet = [&status, &found](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(EngineOpcode::SectorSetInfo));
        status = reply.u32();
        found.start = reply.u32();
        found.length = reply.u32();
        return reply.complete();
    };
    if (!transport.exchange(RequestBuilder(transport, EngineOpcode::SectorSetInfo).u32(index), readsSet))
        return kExchangeFailed;
    *set = found;
    return finish(status);
}

CommandResult FlashEngine::eraseSectorSet(const FlashRegion &set)
{
    RequestBuilder request(transport, EngineOpcode::EraseSectorSet);
    return statusCommand(request.u32(set.start).u32(set.length));
}

CommandResult FlashEngine::program(quint32 address, const unsigned char *data, quint32 count)
{
    if (count == 0)
        return CommandResult{true, lastBurnerStatus};
    for (quint32 done = 0; done < count;) {
        const quint32 pieceLength = std::min(kProgramPieceSize, count - done);
        RequestBuilder request(transport, EngineOpcode::Program);
        request.u32(address + done).u32(pieceLength).bytes(data + done, static_cast<int>(pieceLength));
        const CommandResult result = statusCommand(request);
        if (!result.ok())
            return result;
        done += pieceLength;
    }
    return CommandResult{true, 0};
}

CommandResult FlashEngine::computeCrc(quint32 start, quint32 length, quint16 initialCrc, quint16 *crc)
{
    quint32 status = 0;
    quint16 flashCrc = 0;
    const auto readsCrc = [&status, &flashCrc](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(EngineOpcode::ComputeCrc));
        status = reply.u32();
        flashCrc = reply.u16();
        return reply.complete();
    };
    RequestBuilder request(transport, EngineOpcode::ComputeCrc);
    if (!transport.exchange(request.u32(start).u32(length).u16(initialCrc), readsCrc))
        return kExchangeFailed;
    *crc = flashCrc;
    return finish(status);
}

// A closed area is closed: the request again would be answered with a failure.
CommandResult FlashEngine::closeArea()
{
    return statusCommand(RequestBuilder(transport, EngineOpcode::CloseArea), Resend::IfRefused);
}
