#include "sim/receivermodel.h"

#include "sim/bootstub.h"
#include "sim/burner.h"
#include "sim/enginepacket.h"
#include "sim/faultplan.h"
#include "sim/flashmemory.h"
#include "sim/linenoise.h"
#include "sim/runmodefirmware.h"
#include "sim/simtrace.h"
#include "sim/sirfframe.h"

#include <algorithm>
#include <utility>

namespace {
qint32 listeningRate(ReceiverModel::Mode mode)
{
    return mode == ReceiverModel::Mode::RunMode ? ReceiverModel::kRunModeBaudRate
                                                : ReceiverModel::kBootLoaderBaudRate;
}

QByteArray initialContents(const ReceiverConfig &config, QByteArray (*earlierLoad)(quint32))
{
    return config.blankFlash ? flashcontents::erased(config.areaSize)
                             : earlierLoad(config.areaSize);
}
}   // namespace

struct ReceiverModel::State
{
    explicit State(const ReceiverConfig &initial)
        : config(initial),
          area0(config.areaSize, config.sectorSetSize,
                initialContents(config, flashcontents::firmware)),
          area3(config.areaSize, config.sectorSetSize,
                initialContents(config, flashcontents::olderDatabase)),
          faults(config.faults),
          firmware(config),
          stub(config),
          burner(config, area0, area3, breaches),
          noise(config.replyCorruptionRate, config.corruptionSeed),
          mode(config.startInBootLoader ? Mode::BootLoader : Mode::RunMode),
          receiverRate(listeningRate(mode)),
          nextPeriodicAt(kPeriodicOutputIntervalMs)
    {
    }

    ReceiverConfig config;
    FlashArea area0;
    FlashArea area3;
    QStringList breaches;
    FaultPlan faults;
    RunModeFirmware firmware;
    BootStub stub;
    Burner burner;
    LineNoise noise;
    sirfframe::Assembler frames;
    enginepacket::Assembler packets;

    Mode mode;
    qint32 receiverRate;
    qint64 now = 0;
    qint64 readyAt = 0;   // deaf before this
    qint64 nextPeriodicAt;
    bool restartedIntoFirmware = false;
    bool vanished = false;
    // A reply packet went out and the host's answer byte is awaited; what follows it.
    bool awaitingAnswer = false;
    int awaitedOpcode = -1;   // the request the awaited answer is for
    EngineAnswer answered;
    // When the host answered the last reply to a program request, while no other request came
    // since; -1 otherwise.
    qint64 programAnsweredAt = -1;
    qint64 packetStartedAt = 0;   // the first byte of the packet being assembled came then
    QList<qint64> chunkPauses;

    qint32 hostRate = 0;
    bool dtr = false;
    bool rts = false;
    QByteArray output;
    QByteArray hostBytes;
    QByteArray hostAnswers;
    QList<LineEvent> lineEvents;

    bool ready() const { return now >= readyAt; }
    bool sameRate() const { return hostRate == receiverRate; }

    void restart(Mode into, qint64 delay)
    {
        qCDebug(lcSim, "virtual receiver restarts into mode %d at %lld ms", int(into),
                qlonglong(now));
        mode = into;
        receiverRate = listeningRate(into);
        readyAt = now + delay;
        frames.reset();
        packets.reset();
        stub.reset();
        burner.reset();
        awaitingAnswer = false;
        programAnsweredAt = -1;
        firmware.restart();
        nextPeriodicAt = readyAt + kPeriodicOutputIntervalMs;
    }

    void send(const QByteArray &bytes)
    {
        if (sameRate())
            output.append(noise.apply(bytes));
        else
            output.append(QByteArray(bytes.size(), kGarbledByte));
    }

    // Whether a receiver is behind the line at all, or only a plug that hands bytes back.
    bool receiverBehindLine() const { return config.lineEcho != LineEcho::Only; }

    bool periodicOutputDue() const
    {
        return mode == Mode::RunMode && !vanished && !config.silent && receiverBehindLine()
               && firmware.sendsPeriodicOutput();
    }

    void receive(char byte)
    {
        if (mode == Mode::RunMode) {
            if (const auto payload = frames.feed(byte))
                handleFrame(*payload);
        } else if (awaitingAnswer) {
            hostAnswers.append(byte);
            awaitingAnswer = false;
            if (awaitedOpcode == quint8(Burner::kProgramRequest))
                programAnsweredAt = now;
            carryOutAfterAnswer();
        } else {
            if (packets.idle())
                packetStartedAt = now;
            if (const auto packet = packets.feed(byte))
                handlePacket(*packet);
        }
    }

    void handleFrame(const QByteArray &payload)
    {
        const FaultInjection fault = faults.take(quint8(payload.at(0)), true);
        if (fault.fault != ReceiverFault::None)
            qCDebug(lcSim, "virtual receiver fault %d on message %02x", int(fault.fault),
                    unsigned(quint8(payload.at(0))));
        if (fault.fault == ReceiverFault::PortVanishes) {
            vanished = true;
            return;
        }
        if (config.silent || (config.answersOnlyAfterReset && !restartedIntoFirmware)
            || fault.fault == ReceiverFault::QueryNoReply)
            return;
        const RunModeFirmware::Outcome outcome = firmware.handle(payload);
        if (outcome.switchesToBootLoader)
            restart(Mode::BootLoader, kFlashUpdateRestartMs);
        if (outcome.precedingPayload)
            send(sirfframe::frame(*outcome.precedingPayload));
        if (outcome.replyPayload)
            send(replyFrame(*outcome.replyPayload, fault.fault));
    }

    static QByteArray replyFrame(QByteArray payload, ReceiverFault fault)
    {
        constexpr int kChecksumLowFromEnd = 3;
        constexpr int kChecksumAndEndLength = 4;
        if (fault == ReceiverFault::QueryOversizedLength
            && payload.size() <= RunModeFirmware::kHostPayloadLimit)
            payload.resize(RunModeFirmware::kHostPayloadLimit + 1, '\0');
        QByteArray bytes = sirfframe::frame(payload);
        if (fault == ReceiverFault::QueryBadChecksum)
            bytes[bytes.size() - kChecksumLowFromEnd] =
                char(bytes.at(bytes.size() - kChecksumLowFromEnd) + 1);
        if (fault == ReceiverFault::QueryShortReply)
            bytes.chop(kChecksumAndEndLength);
        return bytes;
    }

    void handlePacket(const enginepacket::Received &packet)
    {
        if (mode == Mode::Burner && !burner.runs()) {
            qCDebug(lcSim, "virtual receiver: the burner is broken and answers nothing");
            return;
        }
        if (!packet.sumCorrect || packet.body.isEmpty()) {
            qCDebug(lcSim, "virtual receiver: packet with a bad sum or no body, NAK");
            send(QByteArray(1, enginepacket::kNak));
            return;
        }
        const int opcode = quint8(packet.body.at(0));
        if (mode == Mode::Burner)
            checkChunkPause(opcode);
        const FaultInjection fault = faults.take(opcode, false);
        if (fault.fault != ReceiverFault::None)
            qCDebug(lcSim, "virtual receiver fault %d on opcode %02x", int(fault.fault),
                    unsigned(opcode));
        switch (fault.fault) {
        case ReceiverFault::PortVanishes:
            vanished = true;
            return;
        case ReceiverFault::NoAck:
            return;
        case ReceiverFault::Nak:
            send(QByteArray(1, enginepacket::kNak));
            return;
        default:
            break;
        }
        answered =
            carryOut(packet.body, fault.fault == ReceiverFault::NonZeroStatus ? fault.status : 0);
        if (!answered.accepted) {
            qCDebug(lcSim, "virtual receiver rejects opcode %02x in mode %d, body %s",
                    unsigned(opcode), int(mode), packet.body.left(16).toHex(' ').constData());
            send(QByteArray(1, enginepacket::kNak));
            return;
        }
        send(QByteArray(1, enginepacket::kAck));
        if (answered.reply.isEmpty() || fault.fault == ReceiverFault::NoReply) {
            carryOutAfterAnswer();
            return;
        }
        send(replyPacket(answered.reply, opcode, fault.fault));
        awaitingAnswer = true;
        awaitedOpcode = opcode;
    }

    // The host pauses between a chunk and the next, counted from its answer to the chunk's
    // reply to the first byte of the next program request.
    void checkChunkPause(int opcode)
    {
        const qint64 answeredAt = std::exchange(programAnsweredAt, -1);
        if (opcode != quint8(Burner::kProgramRequest) || answeredAt < 0)
            return;
        const qint64 pause = packetStartedAt - answeredAt;
        chunkPauses.append(pause);
        if (pause < kChunkPauseMs)
            breaches.append(QString::asprintf(
                "program request %lld ms after the previous program reply, not %lld",
                static_cast<long long>(pause), static_cast<long long>(kChunkPauseMs)));
    }

    EngineAnswer carryOut(const QByteArray &body, quint32 forcedStatus)
    {
        switch (mode) {
        case Mode::BootLoader:
            return stub.handleBootLoader(body);
        case Mode::BootStub:
            return stub.handleStub(body);
        case Mode::Burner:
            return burner.handle(body, forcedStatus);
        case Mode::RunMode:
            break;
        }
        return EngineAnswer::rejected();
    }

    static QByteArray replyPacket(QByteArray body, int opcode, ReceiverFault fault)
    {
        if (fault == ReceiverFault::WrongCrc && opcode == quint8(Burner::kCrcRequest))
            body[body.size() - 1] = char(body.at(body.size() - 1) ^ 0x01);
        if (fault == ReceiverFault::WrongReplyOpcode)
            body[0] = char(body.at(0) ^ 0x80);
        if (fault == ReceiverFault::ExtraReplyByte)
            body.append('\0');
        if (fault == ReceiverFault::MissingReplyByte)
            body.chop(1);
        QByteArray packet = enginepacket::frame(body);
        if (fault == ReceiverFault::BadCheckByte)
            packet[packet.size() - 1] = char(packet.at(packet.size() - 1) + 1);
        return packet;
    }

    void carryOutAfterAnswer()
    {
        if (answered.modeAfterAnswer) {
            mode = *answered.modeAfterAnswer;
            if (mode == Mode::Burner)
                burner.start(stub.burnerIntact());
        }
        if (answered.rateAfterAnswer)
            receiverRate = *answered.rateAfterAnswer;
        answered = EngineAnswer();
    }
};

ReceiverModel::ReceiverModel(const ReceiverConfig &config) : state(new State(config)) {}

ReceiverModel::~ReceiverModel()
{
    delete state;
}

void ReceiverModel::hostSetBaudRate(qint32 rate)
{
    state->hostRate = rate;
}

void ReceiverModel::hostSetLines(bool dtr, bool rts)
{
    const bool rtsRises = rts && !state->rts;
    state->dtr = dtr;
    state->rts = rts;
    state->lineEvents.append(LineEvent{state->now, dtr, rts});
    if (!rtsRises || state->vanished)
        return;
    state->restart(dtr ? Mode::BootLoader : Mode::RunMode, kRestartMs);
    if (!dtr)
        state->restartedIntoFirmware = true;
}

void ReceiverModel::hostWrite(const QByteArray &bytes)
{
    state->hostBytes.append(bytes);
    if (state->config.lineEcho != LineEcho::None && !state->vanished)
        state->output.append(bytes);
    if (!state->receiverBehindLine())
        return;
    for (char byte : bytes) {
        if (state->vanished || !state->ready())
            return;
        state->receive(state->sameRate() ? byte : kGarbledByte);
    }
}

QByteArray ReceiverModel::takeOutput()
{
    return std::exchange(state->output, QByteArray());
}

void ReceiverModel::advanceTime(qint64 milliseconds)
{
    const qint64 until = state->now + std::max<qint64>(milliseconds, 0);
    while (state->periodicOutputDue() && state->nextPeriodicAt <= until) {
        state->now = std::max(state->now, state->nextPeriodicAt);
        state->send(sirfframe::frame(RunModeFirmware::periodicPayload()));
        state->nextPeriodicAt += kPeriodicOutputIntervalMs;
    }
    state->now = until;
}

qint64 ReceiverModel::millisecondsToNextEvent() const
{
    if (!state->periodicOutputDue())
        return -1;
    return std::max<qint64>(state->nextPeriodicAt - state->now, 0);
}

ReceiverModel::Mode ReceiverModel::mode() const
{
    return state->mode;
}

bool ReceiverModel::isReady() const
{
    return state->ready();
}

qint32 ReceiverModel::receiverBaudRate() const
{
    return state->receiverRate;
}

bool ReceiverModel::portVanished() const
{
    return state->vanished;
}

QByteArray ReceiverModel::flashArea(int area) const
{
    if (area == 0)
        return state->area0.contents();
    if (area == 3)
        return state->area3.contents();
    return QByteArray();
}

const ReceiverConfig &ReceiverModel::config() const
{
    return state->config;
}

ReceiverConfig &ReceiverModel::config()
{
    return state->config;
}

qint64 ReceiverModel::nowMilliseconds() const
{
    return state->now;
}

qint32 ReceiverModel::hostBaudRate() const
{
    return state->hostRate;
}

bool ReceiverModel::hostDtr() const
{
    return state->dtr;
}

bool ReceiverModel::hostRts() const
{
    return state->rts;
}

QByteArray ReceiverModel::hostBytes() const
{
    return state->hostBytes;
}

QList<LineEvent> ReceiverModel::lineEvents() const
{
    return state->lineEvents;
}

QByteArray ReceiverModel::hostAnswers() const
{
    return state->hostAnswers;
}

int ReceiverModel::requestCount(int opcode) const
{
    return state->faults.count(opcode);
}

int ReceiverModel::programsOverUnerasedCells() const
{
    return state->burner.programsOverUnerased();
}

bool ReceiverModel::burnerRuns() const
{
    return state->mode == Mode::Burner && state->burner.runs();
}

QStringList ReceiverModel::protocolBreaches() const
{
    return state->breaches;
}

QList<qint64> ReceiverModel::chunkPauses() const
{
    return state->chunkPauses;
}

int ReceiverModel::corruptedByteCount() const
{
    return state->noise.changedCount();
}
