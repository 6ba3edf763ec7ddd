/*
 * Plays the burner's side of a flash session: handle() picks a handler by the request's first
 * byte, and the handler answers it and acts on one of two flash areas. An area must be opened and
 * then confirmed before it can be erased, programmed or inspected; openArea and areaState carry
 * that progress from one request to the next. A body of the wrong shape is rejected without a
 * status, while a well-formed request that cannot be done gets a reply with one. A status forced
 * by the caller replaces the handler's own and holds back the change the request would have made.
 */
#include "sim/burner.h"

#include "flashengine/engineprotocol.h"
#include "sim/bytefields.h"

namespace {
// Request opcodes. A reply carries the opcode plus one, so 0x06 is answered with 0x07.
constexpr char kOpen = 0x06;
constexpr char kErase = 0x0C;
constexpr char kClose = 0x0E;
constexpr char kSectorSetInfo = 0x14;
constexpr char kBlankCheck = 0x18;
constexpr char kConfirmOpen = 0x1A;
constexpr char kEndSession = 0x22;

// Body lengths include the opcode byte: open is 1 + 4 * 4 = 17, a range 1 + 4 + 4 = 9, the CRC
// request 1 + 4 + 4 + 2 = 11.
constexpr int kOpenLength = 17;
constexpr int kConfirmOpenLength = 5;
constexpr int kProgramHeaderLength = 9;
constexpr int kRangeLength = 9;
constexpr int kSectorSetInfoLength = 5;
constexpr int kCrcLength = 11;

// What the open reply says about the flash beyond its limit and regions.
constexpr char kDeviceName[] = "TREKORA NOR";
constexpr quint16 kManufacturerId = 0x0001;
constexpr quint16 kDeviceId = 0x227E;
constexpr quint8 kReservedByte = 0x01;
constexpr quint16 kReservedWord = 0x0100;

// Reply body: opcode + 1, the status word, then the fields.
QByteArray statusReply(char opcode, quint32 status)
{
    QByteArray body(1, char(opcode + 1));
    simfields::appendU32(body, status);
    return body;
}

// Zero means that nothing is forced, and Done is zero too, so a refusal can never be forced into a
// success. The handler's own status is worked out before this call, so its side effects happen
// even when the result is overridden.
quint32 decide(quint32 forcedStatus, quint32 ownStatus)
{
    return forcedStatus != 0 ? forcedStatus : ownStatus;
}
}   // namespace

Burner::Burner(const ReceiverConfig &receiverConfig, FlashArea &firmwareArea,
               FlashArea &databaseArea, QStringList &protocolBreaches)
    : config(receiverConfig), area0(firmwareArea), area3(databaseArea), breaches(protocolBreaches)
{
}

void Burner::start(bool intact)
{
    // The reset comes first because it clears running; the other way round the burner would never
    // count as running.
    reset();
    running = intact;
}

void Burner::reset()
{
    // Only the session is forgotten: flash contents, the count of unerased programs and the
    // recorded breaches stay as they are.
    openArea = nullptr;
    areaState = AreaState::Closed;
    running = false;
}

quint32 Burner::areaReadyStatus() const
{
    // Done is zero, so callers can test the result directly in an if. It also vouches for
    // openArea: a confirmed area was opened first, so the pointer is set, and handlers must ask
    // here before they use it.
    switch (areaState) {
    case AreaState::Closed:
        return BurnerStatus::AreaNotOpen;
    case AreaState::Opened:
        return BurnerStatus::OutOfOrder;
    case AreaState::Confirmed:
        break;
    }
    return BurnerStatus::Done;
}

EngineAnswer Burner::handle(const QByteArray &body, quint32 forcedStatus)
{
    // The body must hold at least the opcode byte. Ending the session takes no forced status,
    // since its reply has no status word to put it in.
    switch (body.at(0)) {
    case kOpen:
        return open(body, forcedStatus);
    case kConfirmOpen:
        return confirmOpen(body, forcedStatus);
    case kProgramRequest:
        return program(body, forcedStatus);
    case kErase:
        return erase(body, forcedStatus);
    case kClose:
        return close(body, forcedStatus);
    case kSectorSetInfo:
        return sectorSetInfo(body, forcedStatus);
    case kBlankCheck:
        return blankCheck(body, forcedStatus);
    case kCrcRequest:
        return computeCrc(body, forcedStatus);
    case kEndSession:
        return endSession(body);
    default:
        return EngineAnswer::rejected();
    }
}

bool Burner::writable(quint32 start, quint32 length) const
{
    // The sum is made in 64 bits: in 32 bits 0xFFFFFF00 + 0x200 would wrap to 0x100 and pass. The
    // end is exclusive, so a range may finish exactly at the limit.
    return openArea->contains(start, length) && quint64(start) + length <= config.flashLimit;
}

// Body: 06, target, option, 0, 0. Reply: status, value, a spare word, the area's description.
// Only a closed area is opened.
EngineAnswer Burner::open(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kOpenLength)
        return EngineAnswer::rejected();
    const quint32 target = simfields::readU32(body, 1);
    FlashArea *area = target == 0 ? &area0 : target == 3 ? &area3 : nullptr;
    quint32 status = BurnerStatus::Done;
    // The state is looked at before the target, so a second open is out of order even when it
    // names an area that does not exist.
    if (areaState != AreaState::Closed)
        status = BurnerStatus::OutOfOrder;
    else if (!area)
        status = BurnerStatus::NoSuchArea;
    status = decide(forcedStatus, status);
    // Done implies that area is not null, because an unknown target has set NoSuchArea. Pointer
    // and state must change together.
    if (status == BurnerStatus::Done) {
        openArea = area;
        areaState = AreaState::Opened;
    }
    // The description follows in a refused reply too: it tells of the area asked for, or of size 0
    // when there is none.
    const quint32 areaSize = area ? area->size() : 0;
    QByteArray reply = statusReply(kOpen, status);
    simfields::appendU32(reply, kConfirmationSeed);
    simfields::appendU32(reply, 0);
    // sizeof counts the closing NUL, so the name goes out terminated, like the area's name below.
    reply.append(kDeviceName, sizeof kDeviceName);
    reply.append("AREA " + QByteArray::number(target));
    reply.append('\0');
    simfields::appendU16(reply, kManufacturerId);
    simfields::appendU16(reply, kDeviceId);
    simfields::appendU32(reply, config.flashLimit);
    // At least one region keeps the divisions below from dividing by zero, and at most 255 lets
    // the count fit its single byte.
    const quint32 regions = quint32(qBound(1, config.openReplyRegions, 255));
    reply.append(char(regions));
    for (quint32 region = 0; region < regions; ++region) {
        // Regions are equal slices counted from 0: an area of 0x100000 bytes in 4 regions gives
        // starts 0, 0x40000, 0x80000 and 0xC0000, each 0x40000 long.
        simfields::appendU32(reply, region * (areaSize / regions));
        simfields::appendU32(reply, areaSize / regions);
    }
    reply.append(char(kReservedByte));
    simfields::appendU16(reply, kReservedWord);
    return EngineAnswer::replying(reply);
}

// Body: 1A, the open reply's value times 32; once, straight after the open.
EngineAnswer Burner::confirmOpen(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kConfirmOpenLength)
        return EngineAnswer::rejected();
    quint32 status = BurnerStatus::Done;
    if (areaState == AreaState::Closed)
        status = BurnerStatus::AreaNotOpen;
    else if (areaState == AreaState::Confirmed)
        status = BurnerStatus::OutOfOrder;
    else if (simfields::readU32(body, 1) != quint32(kConfirmationSeed * 32u))
        status = BurnerStatus::BadArgument;
    // A wrong value leaves the area opened but unconfirmed, so the host can send the confirmation
    // again without a new open.
    status = decide(forcedStatus, status);
    if (status == BurnerStatus::Done)
        areaState = AreaState::Confirmed;
    return EngineAnswer::replying(statusReply(kConfirmOpen, status));
}

// Body: 08, address, count, count bytes. Only erased cells are programmed: a request that
// reaches a cell already programmed is refused, and counted.
EngineAnswer Burner::program(const QByteArray &body, quint32 forcedStatus)
{
    // The length test must stay first, since the count is read from bytes 5 to 8. A body of 265
    // bytes has to declare 256.
    if (body.size() < kProgramHeaderLength
        || simfields::readU32(body, 5) != quint32(body.size() - kProgramHeaderLength))
        return EngineAnswer::rejected();
    const quint32 address = simfields::readU32(body, 1);
    const QByteArray data = body.mid(kProgramHeaderLength);
    // The order matters: readiness guards the use of openArea, and the range is checked before the
    // cells are looked at.
    const quint32 status = decide(forcedStatus, [&]() -> quint32 {
        if (const quint32 notReady = areaReadyStatus())
            return notReady;
        if (quint32(data.size()) > kMaxProgramLength)
            return BurnerStatus::BadArgument;
        if (!writable(address, quint32(data.size())))
            return BurnerStatus::OutOfRange;
        if (!openArea->isBlank(address, quint32(data.size()))) {
            // Counted and recorded even when a forced status replaces the answer, because this
            // runs before decide().
            ++unerasedPrograms;
            breaches.append(QString::asprintf(
                "program request at 0x%08X over cells that are not erased", unsigned(address)));
            return BurnerStatus::NotErased;
        }
        return BurnerStatus::Done;
    }());
    if (status == BurnerStatus::Done)
        openArea->program(address, data);
    return EngineAnswer::replying(statusReply(kProgramRequest, status));
}

// Body: 0C, start, length of one whole sector set below the flash limit.
EngineAnswer Burner::erase(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kRangeLength)
        return EngineAnswer::rejected();
    const quint32 start = simfields::readU32(body, 1);
    const quint32 length = simfields::readU32(body, 5);
    const quint32 status = decide(forcedStatus, [&]() -> quint32 {
        if (const quint32 notReady = areaReadyStatus())
            return notReady;
        if (!openArea->isSectorSet(start, length))
            return BurnerStatus::BadArgument;
        // The range is already known to be a whole sector set, so only its start is held against
        // the flash limit, unlike writable(), which tests the end.
        return start >= config.flashLimit ? BurnerStatus::OutOfRange : BurnerStatus::Done;
    }());
    if (status == BurnerStatus::Done)
        openArea->erase(start, length);
    return EngineAnswer::replying(statusReply(kErase, status));
}

EngineAnswer Burner::close(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != 1)
        return EngineAnswer::rejected();
    // An area that was opened but never confirmed can be closed as well. A forced failure leaves
    // it open.
    const quint32 status =
        decide(forcedStatus,
               areaState != AreaState::Closed ? BurnerStatus::Done : BurnerStatus::AreaNotOpen);
    if (status == BurnerStatus::Done) {
        openArea = nullptr;
        areaState = AreaState::Closed;
    }
    return EngineAnswer::replying(statusReply(kClose, status));
}

// Body: 14, index. Reply: status, start, length (zeros when there is no such set).
EngineAnswer Burner::sectorSetInfo(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kSectorSetInfoLength)
        return EngineAnswer::rejected();
    quint32 start = 0;
    quint32 length = 0;
    const quint32 status = decide(forcedStatus, [&]() -> quint32 {
        if (const quint32 notReady = areaReadyStatus())
            return notReady;
        return openArea->sectorSet(simfields::readU32(body, 1), &start, &length)
                   ? BurnerStatus::Done
                   : BurnerStatus::OutOfRange;
    }());
    // A forced status can arrive after the lookup has filled both fields, so they are cleared for
    // every refusal.
    if (status != BurnerStatus::Done)
        start = length = 0;
    QByteArray reply = statusReply(kSectorSetInfo, status);
    simfields::appendU32(reply, start);
    simfields::appendU32(reply, length);
    return EngineAnswer::replying(reply);
}

// Body: 18, start, length. Status 0 when every byte is erased, 12 when one is not.
EngineAnswer Burner::blankCheck(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kRangeLength)
        return EngineAnswer::rejected();
    const quint32 start = simfields::readU32(body, 1);
    const quint32 length = simfields::readU32(body, 5);
    const quint32 status = decide(forcedStatus, [&]() -> quint32 {
        if (const quint32 notReady = areaReadyStatus())
            return notReady;
        // Reading is bound by the area alone; the flash limit applies to programming and erasing.
        if (!openArea->contains(start, length))
            return BurnerStatus::OutOfRange;
        return openArea->isBlank(start, length) ? BurnerStatus::Done : BurnerStatus::NotBlank;
    }());
    return EngineAnswer::replying(statusReply(kBlankCheck, status));
}

// Body: 1E, start, length, initial CRC. Reply: status, CRC-16/MODBUS of the range. The CRC
// starts from 0xFFFF on both sides; a request for another start is refused.
EngineAnswer Burner::computeCrc(const QByteArray &body, quint32 forcedStatus)
{
    if (body.size() != kCrcLength)
        return EngineAnswer::rejected();
    const quint32 start = simfields::readU32(body, 1);
    const quint32 length = simfields::readU32(body, 5);
    const quint16 initial = simfields::readU16(body, 9);
    const quint32 status = decide(forcedStatus, [&]() -> quint32 {
        if (const quint32 notReady = areaReadyStatus())
            return notReady;
        if (!openArea->contains(start, length))
            return BurnerStatus::OutOfRange;
        // Tested last, so a request that is also out of range, or comes before the area is
        // confirmed, records no breach.
        if (initial != ReceiverModel::kCrcStart) {
            breaches.append(QString::asprintf("CRC request started from 0x%04X, not 0x%04X",
                                              unsigned(initial),
                                              unsigned(ReceiverModel::kCrcStart)));
            return BurnerStatus::BadArgument;
        }
        return BurnerStatus::Done;
    }());
    // openArea may be null after a refusal, so the CRC is computed only on Done. A refused reply
    // carries 0 and keeps the same 1 + 4 + 2 = 7 bytes.
    const quint16 crc = status == BurnerStatus::Done ? openArea->crc(start, length, initial) : 0;
    QByteArray reply = statusReply(kCrcRequest, status);
    simfields::appendU16(reply, crc);
    return EngineAnswer::replying(reply);
}

// Body: 22. Reply: 23 alone. An area left open is closed.
EngineAnswer Burner::endSession(const QByteArray &body)
{
    if (body.size() != 1)
        return EngineAnswer::rejected();
    // Accepted in every state, also with no area open.
    openArea = nullptr;
    areaState = AreaState::Closed;
    return EngineAnswer::replying(QByteArray(1, char(kEndSession + 1)));
}
