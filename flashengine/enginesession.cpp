#include "flashengine/chipsettings.h"
#include "flashengine/enginetransport.h"
#include "flashengine/flashengine.h"
#include "flashengine/programimages.h"

#include "device/serialport.h"
#include "device/trace.h"

#include <algorithm>
#include <limits>

namespace {
enum Opcode : quint8 {
    RateChange = 0x00,
    BurnerPiece = 0x02,
    BurnerPieceReply = 0x03,
    BurnerStart = 0x04,
    BurnerStartReply = 0x05,
    EndSession = 0x22,
    ShortPathSetup = 0x26,
    ClockConfiguration = 0x28,
    KindRequest = 0x2A,
    VariantRequest = 0x2C,
    IdentificationA = 0x2E,
    IdentificationB = 0x30,
};
constexpr quint8 kRateChangeReply = 0x01;
constexpr quint8 kBootPacketReply = '%';
constexpr unsigned char kBootPacketMarker[] = {'$', 'S', 0x00};
constexpr int kBootPacketPadding = 4;
constexpr quint16 kClockConfigurationValue = 1280;
constexpr quint32 kBurnerPieceSize = 1280;

bool replyIsExactly(quint8 opcode)
{
    return ReplyReader(opcode).complete();
}

// Sends a one-byte request and reads the one field of its reply.
template <typename Field>
bool askChip(quint8 opcode, Field (ReplyReader::*readField)(), Field *value)
{
    if (!exchange(RequestBuilder(opcode)))
        return false;
    ReplyReader reply(opcode + 1);
    *value = (reply.*readField)();
    return reply.complete();
}

bool sendBootStub()
{
    const ProgramImage &stub = bootStubImage();
    RequestBuilder request(kBootPacketMarker[0]);
    request.u8(kBootPacketMarker[1]).u8(kBootPacketMarker[2]).u32(stub.length)
        .bytes(stub.bytes, static_cast<int>(stub.length));
    for (int i = 0; i < kBootPacketPadding; ++i)
        request.u8(0);
    if (!exchange(request))
        return false;
    ReplyReader reply(kBootPacketReply);
    const bool stubIntact = reply.u8() == checkByte(stub.bytes, static_cast<int>(stub.length));
    return reply.complete() && stubIntact;
}

// Derives the reference clock once per process, from the chip's identification words.
int deriveReferenceClock(quint8 variant)
{
    quint16 wordA = 0;
    quint16 wordB = 0;
    if (!askChip(IdentificationA, &ReplyReader::u16, &wordA)
        || !askChip(IdentificationB, &ReplyReader::u16, &wordB))
        return EngineExchangeFailed;
    const quint32 clockHz = referenceClockFromWords(variant, wordA, wordB);
    qCDebug(lcFlash) << "identification words" << Qt::hex << wordA << wordB << "clock"
                     << Qt::dec << clockHz;
    if (clockHz == 0 && variant == 0)
        return EngineClockUnknown;
    engineState().referenceClockHz = clockHz;
    return EngineOk;
}

bool configureClock(quint8 variant, quint32 clockHz)
{
    ClockSettingBytes settings;
    if (!clockSettingBytes(variant, clockHz, &settings)) {
        qCDebug(lcFlash) << "no clock setting for variant" << variant << "at" << clockHz;
        return false;
    }
    RequestBuilder request(ClockConfiguration);
    request.u16(kClockConfigurationValue).u8(clockSettingForm(variant))
        .bytes(settings.data(), static_cast<int>(settings.size()));
    return exchange(request) && replyIsExactly(ClockConfiguration + 1);
}

// Identifies the chip and configures its clock: the steps before the rate change.
int identifyChip()
{
    EngineState &state = engineState();
    if (!askChip(KindRequest, &ReplyReader::u8, &state.chipKind))
        return EngineExchangeFailed;
    if (state.chipKind == kShortPathChipKind) {
        const bool ok = exchange(RequestBuilder(ShortPathSetup).u8(0))
                        && replyIsExactly(ShortPathSetup + 1);
        return ok ? EngineOk : EngineExchangeFailed;
    }
    if (!askChip(VariantRequest, &ReplyReader::u8, &state.chipVariant))
        return EngineExchangeFailed;
    if (state.referenceClockHz == 0) {
        const int derived = deriveReferenceClock(state.chipVariant);
        if (derived != EngineOk)
            return derived;
    }
    return configureClock(state.chipVariant, state.referenceClockHz) ? EngineOk
                                                                      : EngineExchangeFailed;
}

bool changeRate(quint32 rate)
{
    quint16 divisor = 0;
    if (rate > quint32(std::numeric_limits<qint32>::max())
        || !rateDivisor(engineState().chipKind, rate, &divisor)) {
        qCDebug(lcFlash) << "no divisor for rate" << rate;
        return false;
    }
    if (!exchange(RequestBuilder(RateChange).u32(rate).u16(divisor))
        || !replyIsExactly(kRateChangeReply))
        return false;
    return serialSetBaud(static_cast<qint32>(rate));
}

// The burner's replies carry more than their opcode; only the opcode is examined.
bool replyStartsWith(quint8 opcode)
{
    return ReplyReader(opcode).valid();
}

bool uploadBurner()
{
    const ProgramImage &burner = burnerImage();
    for (quint32 offset = 0; offset < burner.length; offset += kBurnerPieceSize) {
        const quint32 pieceLength = std::min(kBurnerPieceSize, burner.length - offset);
        RequestBuilder request(BurnerPiece);
        request.u32(offset).bytes(burner.bytes + offset, static_cast<int>(pieceLength));
        if (!exchange(request) || !replyStartsWith(BurnerPieceReply)) {
            qCDebug(lcFlash) << "burner piece at" << offset << "refused";
            return false;
        }
    }
    return exchange(RequestBuilder(BurnerStart).u32(0)) && replyStartsWith(BurnerStartReply);
}
int startFailed(const char *step, int code)
{
    qCDebug(lcFlash) << "session start failed at" << step << "with" << code;
    return code;
}
} // namespace

int SiRFflashEngineEPStartSession(const QByteArray &portName, quint32 rate)
{
    EngineState &state = engineState();
    if (state.sessionOpen)
        return EngineSessionAlreadyOpen;
    if (!serialOpen(portName, kBootStubBaudRate))
        return startFailed("port opening", EnginePortFailure);
    if (!sendBootStub())
        return startFailed("boot stub", EngineBootStubRejected);
    const int identified = identifyChip();
    if (identified != EngineOk)
        return startFailed("chip identification", identified);
    if (!changeRate(rate))
        return startFailed("rate change", EnginePortFailure);
    if (!uploadBurner())
        return startFailed("burner upload", EngineBurnerFailed);
    state.sessionOpen = true;
    qCDebug(lcFlash) << "session open, chip kind" << state.chipKind << "variant"
                     << state.chipVariant;
    return EngineOk;
}

int SiRFflashEngineEPEndSession()
{
    EngineState &state = engineState();
    if (!state.sessionOpen)
        return EngineNoSession;
    // The burner may already be gone; the port is closed all the same.
    if (!exchange(RequestBuilder(EndSession)) || !replyIsExactly(EndSession + 1))
        qCDebug(lcFlash) << "end of session not confirmed";
    serialClose();
    state.sessionOpen = false;
    return EngineOk;
}
