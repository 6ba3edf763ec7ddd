#pragma once

#include "sim/engineanswer.h"
#include "sim/receivermodel.h"

#include <QByteArray>

// The chip's boot ROM and the boot stub it runs: takes the stub, identifies the chip,
// checks the clock configuration and the rate change, and collects the burner.
class BootStub
{
public:
    static constexpr quint32 kStubLength = 1200;
    static constexpr quint32 kBurnerLength = 18172;
    static constexpr quint32 kBurnerPieceMax = 1280;
    static constexpr quint8 kShortPathKind = 35;
    // The divisor base of the rate change: the chip's UART clock.
    static constexpr quint32 kDivisorClock = 49107000;

    explicit BootStub(const ReceiverConfig &config);
    // A restart loses the stub and the burner pieces it collected.
    void reset();
    // Every piece came once, in order, and the burner is whole: once started it runs. A piece
    // sent again or out of order leaves a burner that cannot run, which the stub does not know.
    bool burnerIntact() const { return !piecesOutOfOrder && burnerReceived == kBurnerLength; }

    // The boot loader: only the boot packet is taken.
    EngineAnswer handleBootLoader(const QByteArray &body);
    // The stub, after the boot packet.
    EngineAnswer handleStub(const QByteArray &body);

    // The divisor the chip of that kind takes for the rate.
    static quint16 rateDivisor(quint8 chipKind, quint32 rate);

private:
    EngineAnswer identification(const QByteArray &body, char replyOpcode, QByteArray value) const;
    EngineAnswer shortPathStart(const QByteArray &body);
    EngineAnswer clockConfiguration(const QByteArray &body);
    EngineAnswer rateChange(const QByteArray &body);
    EngineAnswer burnerPiece(const QByteArray &body);
    EngineAnswer burnerStart(const QByteArray &body);

    const ReceiverConfig &config;
    bool clockReady = false;   // the clock is configured (kind 35: the short path was taken)
    bool rateChanged = false;
    quint32 burnerReceived = 0;
    bool piecesOutOfOrder = false;
};
