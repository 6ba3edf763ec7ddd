#include "sim/bootstub.h"

#include "sim/bytefields.h"
#include "sim/clockconfiguration.h"

#include <limits>

namespace {
constexpr char kKindRequest = 0x2A;
constexpr char kShortPathRequest = 0x26;
constexpr char kVariantRequest = 0x2C;
constexpr char kWordARequest = 0x2E;
constexpr char kWordBRequest = 0x30;
constexpr char kRateChangeRequest = 0x00;
constexpr char kBurnerPieceRequest = 0x02;
constexpr char kBurnerStartRequest = 0x04;

constexpr int kBootPacketLength = 1211;
constexpr int kBootPacketStubAt = 7;
constexpr int kRateChangeLength = 7;
constexpr int kBurnerPieceHeaderLength = 5;
constexpr int kBurnerStartLength = 5;

QByteArray reply(char opcode, const QByteArray &fields = QByteArray())
{
    return QByteArray(1, char(opcode + 1)) + fields;
}

QByteArray u16Field(quint16 value)
{
    QByteArray field;
    simfields::appendU16(field, value);
    return field;
}
}   // namespace

BootStub::BootStub(const ReceiverConfig &receiverConfig) : config(receiverConfig) {}

void BootStub::reset()
{
    clockReady = false;
    rateChanged = false;
    burnerReceived = 0;
    piecesOutOfOrder = false;
}

quint16 BootStub::rateDivisor(quint8 chipKind, quint32 rate)
{
    const quint32 q = kDivisorClock / rate;
    return quint16(chipKind == kShortPathKind ? (q + 8) & ~15u : (q + 2) & ~3u);
}

// Body: "$S", 00, stub length (u32) = 1200, the stub, four zero bytes. Reply: "%", stub check byte.
EngineAnswer BootStub::handleBootLoader(const QByteArray &body)
{
    const bool wellFormed = body.size() == kBootPacketLength && body.startsWith("$S")
                            && body.at(2) == 0 && simfields::readU32(body, 3) == kStubLength
                            && body.endsWith(QByteArray(4, '\0'));
    if (!wellFormed)
        return EngineAnswer::rejected();
    EngineAnswer answer = EngineAnswer::replying(simfields::fromBytes(
        {'%', simfields::checkByte(body.constData() + kBootPacketStubAt, kStubLength)}));
    answer.modeAfterAnswer = ReceiverModel::Mode::BootStub;
    return answer;
}

EngineAnswer BootStub::handleStub(const QByteArray &body)
{
    const bool shortPath = config.chipKind == kShortPathKind;
    switch (body.at(0)) {
    case kKindRequest:
        return identification(body, kKindRequest, QByteArray(1, char(config.chipKind)));
    case kShortPathRequest:
        return shortPath ? shortPathStart(body) : EngineAnswer::rejected();
    case kVariantRequest:
        return shortPath
                   ? EngineAnswer::rejected()
                   : identification(body, kVariantRequest, QByteArray(1, char(config.chipVariant)));
    case kWordARequest:
        return shortPath
                   ? EngineAnswer::rejected()
                   : identification(body, kWordARequest, u16Field(config.identificationWordA));
    case kWordBRequest:
        return shortPath
                   ? EngineAnswer::rejected()
                   : identification(body, kWordBRequest, u16Field(config.identificationWordB));
    case clockconfiguration::kRequestOpcode:
        return shortPath ? EngineAnswer::rejected() : clockConfiguration(body);
    case kRateChangeRequest:
        return rateChange(body);
    case kBurnerPieceRequest:
        return burnerPiece(body);
    case kBurnerStartRequest:
        return burnerStart(body);
    default:
        return EngineAnswer::rejected();
    }
}

EngineAnswer BootStub::identification(const QByteArray &body, char replyOpcode,
                                      QByteArray value) const
{
    if (body.size() != 1)
        return EngineAnswer::rejected();
    return EngineAnswer::replying(reply(replyOpcode, value));
}

// Kind 35 is started with 26 00 instead of the identification and clock requests.
EngineAnswer BootStub::shortPathStart(const QByteArray &body)
{
    if (body != QByteArray::fromHex("2600"))
        return EngineAnswer::rejected();
    clockReady = true;
    return EngineAnswer::replying(reply(kShortPathRequest));
}

// Taken only when it is exactly the request for the clock that this chip's words select.
EngineAnswer BootStub::clockConfiguration(const QByteArray &body)
{
    const auto clock = clockconfiguration::referenceClockHz(
        config.chipVariant, config.identificationWordA, config.identificationWordB);
    if (!clock || body != clockconfiguration::expectedRequest(config.chipVariant, *clock))
        return EngineAnswer::rejected();
    clockReady = true;
    return EngineAnswer::replying(reply(clockconfiguration::kRequestOpcode));
}

// Body: 00, rate (u32), divisor (u16). The reply goes out at the old rate; the stub moves to
// the new one when the host has answered it.
EngineAnswer BootStub::rateChange(const QByteArray &body)
{
    if (!clockReady || body.size() != kRateChangeLength)
        return EngineAnswer::rejected();
    const quint32 rate = simfields::readU32(body, 1);
    if (rate == 0 || rate > quint32(std::numeric_limits<qint32>::max())
        || simfields::readU16(body, 5) != rateDivisor(config.chipKind, rate))
        return EngineAnswer::rejected();
    rateChanged = true;
    EngineAnswer answer = EngineAnswer::replying(reply(kRateChangeRequest));
    answer.rateAfterAnswer = qint32(rate);
    return answer;
}

// Body: 02, offset (u32), up to 1280 burner bytes. The stub appends each piece to those it has;
// it takes a piece sent again or out of order like any other, but the burner it then holds
// is broken. A piece beyond the burner's length or larger than 1280 bytes is refused.
EngineAnswer BootStub::burnerPiece(const QByteArray &body)
{
    if (!rateChanged || body.size() <= kBurnerPieceHeaderLength)
        return EngineAnswer::rejected();
    const quint32 offset = simfields::readU32(body, 1);
    const quint32 length = quint32(body.size() - kBurnerPieceHeaderLength);
    if (length > kBurnerPieceMax || quint64(offset) + length > kBurnerLength)
        return EngineAnswer::rejected();
    if (offset != burnerReceived)
        piecesOutOfOrder = true;
    else
        burnerReceived += length;
    return EngineAnswer::replying(reply(kBurnerPieceRequest));
}

// Body: 04 00 00 00 00. The stub hands over to whatever burner it holds; a broken or partial
// one then answers nothing.
EngineAnswer BootStub::burnerStart(const QByteArray &body)
{
    if (!rateChanged || body.size() != kBurnerStartLength || simfields::readU32(body, 1) != 0)
        return EngineAnswer::rejected();
    EngineAnswer answer = EngineAnswer::replying(reply(kBurnerStartRequest));
    answer.modeAfterAnswer = ReceiverModel::Mode::Burner;
    return answer;
}
