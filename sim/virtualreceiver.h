#pragma once

#include "device/wait.h"
#include "sim/receivermodel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class SerialBackend;
class SimSerialBackend;

// An in-process receiver for tests: while it lives, the serial layer talks to the model,
// every millisecond wait advances the model's virtual clock instead of sleeping, and
// TREKORA_PORT names the model's port so that detection finds it. All three are restored
// on destruction. Only one may live at a time.
class VirtualReceiver
{
public:
    static constexpr const char *kPortName = "trekora-virtual";

    explicit VirtualReceiver(const ReceiverConfig &config = ReceiverConfig());
    ~VirtualReceiver();
    VirtualReceiver(const VirtualReceiver &) = delete;
    VirtualReceiver &operator=(const VirtualReceiver &) = delete;

    ReceiverModel &model();
    SimSerialBackend &serialBackend();
    // Virtual milliseconds that have passed in waits and read time-outs.
    qint64 elapsedMilliseconds() const;
    // Every byte the host wrote, in order, for byte-exact checks; the line changes are in lineEvents().
    QByteArray hostBytes() const;
    QList<LineEvent> lineEvents() const;

private:
    std::unique_ptr<ReceiverModel> receiverModel;
    std::unique_ptr<SimSerialBackend> backend;
    SerialBackend *previousBackend = nullptr;
    WaitFunction previousWait;
    QByteArray previousPortVariable;
    bool hadPortVariable = false;
};
