#pragma once

#include "sim/receivermodel.h"

#include <QByteArray>
#include <optional>

// How a program on the chip (boot loader, boot stub, burner) takes one well-formed packet.
struct EngineAnswer
{
    bool accepted = false;   // false: answered with NAK and not carried out
    QByteArray reply;        // reply body; empty: no reply packet
    // Takes effect once the host has answered the reply packet.
    std::optional<qint32> rateAfterAnswer;
    std::optional<ReceiverModel::Mode> modeAfterAnswer;

    static EngineAnswer rejected() { return EngineAnswer(); }
    static EngineAnswer replying(QByteArray body)
    {
        EngineAnswer answer;
        answer.accepted = true;
        answer.reply = std::move(body);
        return answer;
    }
};
