#include "flashengine/flashengine.h"

#include "flashengine/engineprotocol.h"
#include "flashengine/enginetransport.h"

#include "device/seriallink.h"
#include "flashengine/flashtrace.h"

#include <algorithm>
#include <array>

namespace {
constexpr quint32 kProgramPieceSize = 1024;
constexpr unsigned char kErasedByte = 0xFF;
constexpr quint32 kFollowUpFactor = 32;

constexpr CommandResult kExchangeFailed{};

struct InPlaceText
{
    const char *start = nullptr;
    int length = 0;

    QByteArray copy() const { return QByteArray(start, length); }
};

// The open reply after its status, confirmation seed and unused word, read where it lies in the
// packet buffer. False when it is malformed or beyond the limits of the area description.
bool readAreaInfo(ReplyReader &reply, quint32 confirmationSeed, FlashAreaInfo *info)
{
    InPlaceText deviceName;
    InPlaceText areaName;
    deviceName.start = reply.text(&deviceName.length);
    areaName.start = reply.text(&areaName.length);
    const quint16 manufacturerId = reply.u16();
    const quint16 deviceId = reply.u16();
    const quint32 flashLimit = reply.u32();
    const quint8 regionCount = reply.u8();
    if (!reply.valid())
        return false;
    QVector<FlashRegion> regions(regionCount);
    for (FlashRegion &region : regions) {
        region.start = reply.u32();
        region.length = reply.u32();
    }
    const quint8 reservedByte = reply.u8();
    const quint16 reservedWord = reply.u16();
    if (!reply.complete() || deviceName.length > FlashAreaInfo::kMaxTextBytes
        || areaName.length > FlashAreaInfo::kMaxTextBytes)
        return false;
    info->confirmationSeed = confirmationSeed;
    info->deviceName = deviceName.copy();
    info->areaName = areaName.copy();
    info->manufacturerId = manufacturerId;
    info->deviceId = deviceId;
    info->flashLimit = flashLimit;
    info->regions = regions;
    info->reservedByte = reservedByte;
    info->reservedWord = reservedWord;
    return true;
}
}   // namespace

CommandResult FlashEngine::finish(quint8 request, quint32 status)
{
    lastBurnerStatus = status;
    lastBurnerRequest = request;
    if (status != BurnerStatus::Done)
        qCDebug(lcFlash, "burner status %u to %s", status, qPrintable(engineRequestName(request)));
    return CommandResult{true, status, request};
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
    return finish(request.opcode(), status);
}

CommandResult FlashEngine::openArea(quint32 target, quint32 option, FlashAreaInfo *info)
{
    oversizedDescription = 0;
    int earlierTooLong = 0;
    for (int attempt = 1;; ++attempt) {
        const CommandResult result = openAreaOnce(target, option, info);
        if (result.answered || !transport.replyDamagedOnLine() || attempt == kOpenAttempts)
            return result;
        const int tooLong = transport.wholeReplyTooLong();
        if (tooLong > 0 && tooLong == earlierTooLong) {
            qCDebug(lcFlash,
                    "the open reply came whole twice with %d bytes, more than a reply can hold: "
                    "the area cannot be opened",
                    tooLong);
            oversizedDescription = tooLong;
            // Not the line's doing: no new session would read it either.
            transport.forgetLastFailure();
            return result;
        }
        earlierTooLong = tooLong;
        // The area may now be open, confirmed or not, and neither request may come again before
        // it is closed. Closing answers either way (a closed area gives a failure status).
        qCDebug(lcFlash, "open not confirmed on a damaged line: closing the area to open it again");
        if (!statusCommand(RequestBuilder(transport, EngineOpcode::CloseArea)).answered)
            return kExchangeFailed;
        // A whole reply too long to hold is asked for once more to see it again, which is no
        // retry after a line error.
        if (tooLong == 0)
            transport.countRetry();
    }
}

// The open and its confirmation change the chip's state: neither is sent again once taken.
CommandResult FlashEngine::openAreaOnce(quint32 target, quint32 option, FlashAreaInfo *info)
{
    quint32 status = 0;
    FlashAreaInfo opened;
    const auto readsArea = [&status, &opened](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(EngineOpcode::OpenArea));
        status = reply.u32();
        const quint32 confirmationSeed = reply.u32();
        reply.u32();   // not used by the host
        if (readAreaInfo(reply, confirmationSeed, &opened))
            return true;
        qCDebug(lcFlash, "open reply malformed or beyond the area description's limits");
        return false;
    };
    RequestBuilder request(transport, EngineOpcode::OpenArea);
    if (!transport.exchange(request.u32(target).u32(option).u32(0).u32(0), readsArea,
                            Resend::IfRefused))
        return kExchangeFailed;
    *info = opened;
    const CommandResult result = finish(EngineOpcode::OpenArea, status);
    if (!result.ok())
        return result;
    const quint32 confirmation = opened.confirmationSeed * kFollowUpFactor;
    return statusCommand(
        RequestBuilder(transport, EngineOpcode::OpenConfirmation).u32(confirmation),
        Resend::IfRefused);
}

CommandResult FlashEngine::checkBlank(quint32 start, quint32 length)
{
    return statusCommand(
        RequestBuilder(transport, EngineOpcode::CheckBlank).u32(start).u32(length));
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
    if (!transport.exchange(RequestBuilder(transport, EngineOpcode::SectorSetInfo).u32(index),
                            readsSet))
        return kExchangeFailed;
    *set = found;
    return finish(EngineOpcode::SectorSetInfo, status);
}

CommandResult FlashEngine::eraseSectorSet(const FlashRegion &set)
{
    RequestBuilder request(transport, EngineOpcode::EraseSectorSet);
    return statusCommand(request.u32(set.start).u32(set.length));
}

CommandResult FlashEngine::program(quint32 address, const unsigned char *data, quint32 count)
{
    if (count == 0)
        return CommandResult{true, lastBurnerStatus, lastBurnerRequest};
    for (quint32 done = 0; done < count;) {
        const quint32 pieceLength = std::min(kProgramPieceSize, count - done);
        const CommandResult result = programPiece(address + done, data + done, pieceLength);
        if (!result.ok())
            return result;
        done += pieceLength;
    }
    return CommandResult{true, BurnerStatus::Done, EngineOpcode::Program};
}

// Cells can be programmed only from their erased state, so a piece goes out again only when
// the chip surely did not take it, or when its cells read back erased.
CommandResult FlashEngine::programPiece(quint32 address, const unsigned char *data, quint32 length)
{
    for (int round = 1;; ++round) {
        RequestBuilder request(transport, EngineOpcode::Program);
        request.u32(address).u32(length).bytes(data, static_cast<int>(length));
        const CommandResult result = statusCommand(request, Resend::IfRefused);
        if (result.answered || !transport.mayHaveBeenCarriedOut())
            return result;
        switch (readPieceBack(address, data, length)) {
        case PieceOnFlash::Written:
            qCDebug(lcFlash, "reply to the program request lost; the piece at %u is written",
                    address);
            return finish(EngineOpcode::Program, BurnerStatus::Done);
        case PieceOnFlash::Erased:
            if (round == kExchangeAttempts)
                return kExchangeFailed;
            qCDebug(lcFlash,
                    "reply to the program request lost; the piece at %u is still erased and goes "
                    "again",
                    address);
            transport.countRetry();
            continue;
        case PieceOnFlash::Other:
            qCDebug(lcFlash,
                    "reply to the program request lost; the flash at %u holds neither the piece "
                    "nor erased cells",
                    address);
            return kExchangeFailed;
        case PieceOnFlash::Unknown:
            return kExchangeFailed;
        }
    }
}

FlashEngine::PieceOnFlash FlashEngine::readPieceBack(quint32 address, const unsigned char *data,
                                                     quint32 length)
{
    static const std::array<unsigned char, kProgramPieceSize> erased = [] {
        std::array<unsigned char, kProgramPieceSize> cells{};
        cells.fill(kErasedByte);
        return cells;
    }();
    // The chip answered a moment ago: a CRC lost on the line is asked for again, a CRC the chip
    // refuses or does not answer is not.
    quint16 onFlash = 0;
    for (int read = 1;; ++read) {
        const CommandResult crcRead = computeCrc(address, length, kFlashCrcStart, &onFlash);
        if (crcRead.ok())
            break;
        if (crcRead.answered || !transport.replyDamagedOnLine() || read == kReadBackAttempts)
            return PieceOnFlash::Unknown;
    }
    // A piece of erased bytes is written once it reads back erased: this test comes first.
    if (onFlash == crc16Update(data, length, kFlashCrcStart))
        return PieceOnFlash::Written;
    if (onFlash == crc16Update(erased.data(), length, kFlashCrcStart))
        return PieceOnFlash::Erased;
    return PieceOnFlash::Other;
}

CommandResult FlashEngine::computeCrc(quint32 start, quint32 length, quint16 initialCrc,
                                      quint16 *crc)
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
    return finish(EngineOpcode::ComputeCrc, status);
}

// A closed area is closed: the request again would be answered with a failure.
CommandResult FlashEngine::closeArea()
{
    return statusCommand(RequestBuilder(transport, EngineOpcode::CloseArea), Resend::IfRefused);
}
