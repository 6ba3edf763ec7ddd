#include "flashengine/flashengine.h"

#include "flashengine/chipsettings.h"
#include "flashengine/engineprotocol.h"
#include "flashengine/enginetransport.h"
#include "flashengine/programimages.h"

#include "device/seriallink.h"
#include "flashengine/flashtrace.h"

#include <algorithm>

namespace {
constexpr unsigned char kBootPacketTail[] = {'S', 0x00};   // after the opcode '$'
constexpr int kBootPacketPadding = 4;
constexpr quint16 kClockConfigurationValue = 1280;
constexpr quint32 kBurnerPieceSize = 1280;

// Sends a one-byte request and reads the one field of its reply.
template <typename Field>
bool askChip(EngineTransport &transport, quint8 opcode, Field (ReplyReader::*readField)(),
             Field *value)
{
    Field field{};
    const auto readsField = [&field, opcode, readField](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(opcode));
        field = (reply.*readField)();
        return reply.complete();
    };
    if (!transport.exchange(RequestBuilder(transport, opcode), readsField))
        return false;
    *value = field;
    return true;
}

// The boot loader hands over to the stub once it has taken the packet: it is sent again only
// when refused. The reply carries the check byte of the stub as the chip received it.
bool sendBootStub(EngineTransport &transport, const ProgramImage &stub)
{
    RequestBuilder request(transport, EngineOpcode::BootPacket);
    request.bytes(kBootPacketTail, sizeof kBootPacketTail)
        .u32(stub.length)
        .bytes(stub.bytes, static_cast<int>(stub.length));
    for (int i = 0; i < kBootPacketPadding; ++i)
        request.u8(0);
    quint8 receivedStubCheck = 0;
    const auto readsCheck = [&receivedStubCheck](const EngineTransport &replied) {
        ReplyReader reply(replied, replyOpcode(EngineOpcode::BootPacket));
        receivedStubCheck = reply.u8();
        return reply.complete();
    };
    return transport.exchange(request, readsCheck, Resend::IfRefused)
           && receivedStubCheck == checkByte(stub.bytes, static_cast<int>(stub.length));
}

bool configureClock(EngineTransport &transport, quint8 variant, quint32 clockHz)
{
    ClockSettingBytes settings;
    if (!clockSettingBytes(variant, clockHz, &settings)) {
        qCDebug(lcFlash, "no clock setting for variant %u at %u Hz", unsigned(variant), clockHz);
        return false;
    }
    RequestBuilder request(transport, EngineOpcode::ClockConfiguration);
    request.u16(kClockConfigurationValue)
        .u8(clockSettingForm(variant))
        .bytes(settings.data(), static_cast<int>(settings.size()));
    return transport.exchange(request,
                              replyIsExactly(replyOpcode(EngineOpcode::ClockConfiguration)));
}

// The stub takes each piece once, in order: a piece it acknowledged is in, even when the reply
// behind the ACK was lost (the reply tells no more than its opcode), and is never sent again.
// The burner start hands the chip over to the burner, which would not know the request again.
// The burner's replies carry more than their opcode; only the opcode is examined.
bool uploadBurner(EngineTransport &transport, const ProgramImage &burner)
{
    for (quint32 offset = 0; offset < burner.length; offset += kBurnerPieceSize) {
        const quint32 pieceLength = std::min(kBurnerPieceSize, burner.length - offset);
        RequestBuilder request(transport, EngineOpcode::BurnerPiece);
        request.u32(offset).bytes(burner.bytes + offset, static_cast<int>(pieceLength));
        if (!transport.exchange(request, replyStartsWith(replyOpcode(EngineOpcode::BurnerPiece)),
                                Resend::IfRefused)
            && !transport.acknowledgedBeforeReplyLost()) {
            qCDebug(lcFlash, "burner piece at %u refused", offset);
            return false;
        }
    }
    return transport.exchange(RequestBuilder(transport, EngineOpcode::BurnerStart).u32(0),
                              replyStartsWith(replyOpcode(EngineOpcode::BurnerStart)),
                              Resend::IfRefused);
}

EngineError startFailed(const char *step, EngineError error)
{
    qCDebug(lcFlash, "session start failed at %s with %d", step, int(error));
    return error;
}
}   // namespace

FlashEngine::FlashEngine(SerialLink &link) : transport(link) {}

// Derived once per engine, from the chip's identification words.
EngineError FlashEngine::deriveReferenceClock()
{
    quint16 wordA = 0;
    quint16 wordB = 0;
    if (!askChip(transport, EngineOpcode::IdentificationA, &ReplyReader::u16, &wordA)
        || !askChip(transport, EngineOpcode::IdentificationB, &ReplyReader::u16, &wordB))
        return EngineError::ExchangeFailed;
    const quint32 derivedHz = referenceClockFromWords(variant, wordA, wordB);
    qCDebug(lcFlash, "identification words %04x %04x, clock %u Hz", unsigned(wordA),
            unsigned(wordB), derivedHz);
    if (derivedHz == 0 && variant == 0)
        return EngineError::ClockUnknown;
    clockHz = derivedHz;
    return EngineError::None;
}

EngineError FlashEngine::identifyChip()
{
    if (!askChip(transport, EngineOpcode::KindRequest, &ReplyReader::u8, &kind))
        return EngineError::ExchangeFailed;
    if (kind == kShortPathChipKind) {
        const bool ok =
            transport.exchange(RequestBuilder(transport, EngineOpcode::ShortPathSetup).u8(0),
                               replyIsExactly(replyOpcode(EngineOpcode::ShortPathSetup)));
        return ok ? EngineError::None : EngineError::ExchangeFailed;
    }
    if (!askChip(transport, EngineOpcode::VariantRequest, &ReplyReader::u8, &variant))
        return EngineError::ExchangeFailed;
    if (clockHz == 0) {
        const EngineError derived = deriveReferenceClock();
        if (derived != EngineError::None)
            return derived;
    }
    return configureClock(transport, variant, clockHz) ? EngineError::None
                                                       : EngineError::ExchangeFailed;
}

EngineError FlashEngine::changeRate(quint32 rate)
{
    // A rate with a divisor is below 49107000 bit/s, so it also fits the link's rate type.
    quint16 divisor = 0;
    if (!rateDivisor(kind, rate, &divisor)) {
        qCDebug(lcFlash, "no divisor for rate %u", rate);
        return EngineError::PortFailure;
    }
    // The chip answers at the old rate and moves to the new one once the host has answered:
    // after that a request again at the old rate would not be understood, so the rate change is
    // sent again only when the chip refused it or gave no sign of it.
    if (!transport.exchange(
            RequestBuilder(transport, EngineOpcode::RateChange).u32(rate).u16(divisor),
            replyIsExactly(replyOpcode(EngineOpcode::RateChange)), Resend::IfRefused))
        return EngineError::RateChangeFailed;
    return transport.serialLink().setRate(static_cast<qint32>(rate)) == SerialResult::Ok
               ? EngineError::None
               : EngineError::PortFailure;
}

EngineError FlashEngine::startSession(const QString &portName, quint32 rate)
{
    transport.forgetLastFailure();
    if (sessionOpen)
        return EngineError::SessionAlreadyOpen;
    transport.resetRetries();
    if (transport.serialLink().open(portName, kBootStubBaudRate) != SerialResult::Ok)
        return startFailed("port opening", EngineError::PortFailure);
    if (!sendBootStub(transport, programs.bootStub))
        return startFailed("boot stub", EngineError::BootStubRejected);
    const EngineError identified = identifyChip();
    if (identified != EngineError::None)
        return startFailed("chip identification", identified);
    const EngineError rateChanged = changeRate(rate);
    if (rateChanged != EngineError::None)
        return startFailed("rate change", rateChanged);
    if (!uploadBurner(transport, programs.burner))
        return startFailed("burner upload", EngineError::BurnerFailed);
    sessionOpen = true;
    qCDebug(lcFlash, "session open, chip kind %u variant %u", unsigned(kind), unsigned(variant));
    return EngineError::None;
}

EngineError FlashEngine::endSession()
{
    if (!sessionOpen)
        return EngineError::NoSession;
    // The burner may already be gone; the port is closed all the same.
    if (!transport.exchange(RequestBuilder(transport, EngineOpcode::EndSession),
                            replyIsExactly(replyOpcode(EngineOpcode::EndSession)),
                            Resend::IfRefused))
        qCDebug(lcFlash, "end of session not confirmed");
    transport.serialLink().close();
    sessionOpen = false;
    return EngineError::None;
}
