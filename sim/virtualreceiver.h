#pragma once

#include "device/wait.h"
#include "sim/receivermodel.h"

#include <QByteArray>
#include <QString>
#include <memory>

class SimSerialBackend;

// An in-process receiver for tests: while it lives, the serial layer talks to the model,
// every millisecond wait advances the model's virtual clock instead of sleeping, and
// TREKORA_PORT names the model's port so that detection finds it.
class VirtualReceiver
{
public:
    static constexpr const char *kPortName = "trekora-virtual";

    explicit VirtualReceiver(const ReceiverConfig &config = ReceiverConfig());
    ~VirtualReceiver();
    VirtualReceiver(const VirtualReceiver &) = delete;
    VirtualReceiver &operator=(const VirtualReceiver &) = delete;

    ReceiverModel &model();
    // Virtual milliseconds that have passed in waits and read time-outs.
    qint64 elapsedMilliseconds() const;
    // Every byte the host wrote, in order, and the line events, for byte-exact checks.
    QByteArray hostBytes() const;

private:
    std::unique_ptr<ReceiverModel> receiverModel;
    std::unique_ptr<SimSerialBackend> backend;
    WaitFunction previousWait;
    QByteArray previousPortVariable;
    bool hadPortVariable = false;
};
