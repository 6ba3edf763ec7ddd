#pragma once

#include "sim/engineanswer.h"
#include "sim/flashmemory.h"
#include "sim/receivermodel.h"

#include <QByteArray>
#include <QStringList>

// The chip maker's burner: flash commands on areas 0 and 3. Its replies carry the status words
// of the protocol's table (BurnerStatus); its requests it decodes on its own.
class Burner
{
public:
    // The open reply's confirmation seed; opcode 26 must bring it back times 32 (wrapping at 32
    // bits).
    static constexpr quint32 kConfirmationSeed = 0x08000001;
    static constexpr quint32 kMaxProgramLength = 1024;
    static constexpr char kCrcRequest = 0x1E;
    static constexpr char kProgramRequest = 0x08;

    // Requests that break the protocol are refused and told in breaches, one line each.
    Burner(const ReceiverConfig &config, FlashArea &area0, FlashArea &area3, QStringList &breaches);

    // forcedStatus, when not 0, is answered instead of the command's own status and the
    // command does nothing.
    EngineAnswer handle(const QByteArray &body, quint32 forcedStatus);
    // The stub hands over: a broken burner answers nothing.
    void start(bool intact);
    // A restart ends the burner: no area is open.
    void reset();
    bool runs() const { return running; }
    // Program requests refused because they reached cells that were not erased.
    int programsOverUnerased() const { return unerasedPrograms; }

private:
    EngineAnswer open(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer confirmOpen(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer program(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer erase(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer close(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer sectorSetInfo(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer blankCheck(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer computeCrc(const QByteArray &body, quint32 forcedStatus);
    EngineAnswer endSession(const QByteArray &body);

    // Nothing is written at or above the flash limit.
    bool writable(quint32 start, quint32 length) const;
    // The status of a flash command in the current state: 0 once the open is confirmed.
    quint32 areaReadyStatus() const;

    // An area is opened by 06 and confirmed by 1A straight after; only then do the flash
    // commands work, and neither comes again before the area is closed.
    enum class AreaState { Closed, Opened, Confirmed };

    const ReceiverConfig &config;
    FlashArea &area0;
    FlashArea &area3;
    QStringList &breaches;
    FlashArea *openArea = nullptr;
    AreaState areaState = AreaState::Closed;
    bool running = false;
    int unerasedPrograms = 0;
};
