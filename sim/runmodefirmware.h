#pragma once

#include "sim/receivermodel.h"

#include <QByteArray>
#include <optional>

// The receiver's firmware as the host sees it over SiRF binary at 57600 bit/s.
class RunModeFirmware
{
public:
    static constexpr quint8 kSwitchOffOutput = 0xA6;
    static constexpr quint8 kSoftwareVersion = 0xB5;
    static constexpr quint8 kDatabaseVersion = 0xB6;
    static constexpr quint8 kFlashUpdate = 0x94;
    // The host's reply buffer holds 91 bytes: 81 of payload.
    static constexpr int kHostPayloadLimit = 81;

    // What the firmware does with one request.
    struct Outcome
    {
        std::optional<QByteArray> replyPayload;
        // A frame of the firmware's own output that goes out just before the reply.
        std::optional<QByteArray> precedingPayload;
        bool switchesToBootLoader = false;
    };

    explicit RunModeFirmware(const ReceiverConfig &config);

    Outcome handle(const QByteArray &payload);
    // Periodic output runs from a restart until the switch-off request.
    void restart();
    bool sendsPeriodicOutput() const;
    static QByteArray periodicPayload();
    // A navigation message at a position whose ECEF X in metres is ecefX.
    static QByteArray navigationPayload(qint32 ecefX);

private:
    quint8 replyId(quint8 requestId) const;
    Outcome versionReply(quint8 requestId, const QByteArray &text) const;

    const ReceiverConfig &config;
    bool outputOn = true;
};
