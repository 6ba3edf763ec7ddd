#pragma once

#include "device/discovery.h"
#include "device/wait.h"
#include "sim/receivermodel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class SimSerialBackend;

// An in-process receiver for tests. A serial link made over serialBackend() with
// waitFunction() talks to the model, and every wait of that link advances the model's virtual
// clock instead of sleeping. No USB bridge leads to it: the worker or session that reaches it is
// given its port by name (kPortName), as the user names the port of trekora-sim.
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
    // Advances the model's virtual clock by the milliseconds asked for.
    WaitFunction waitFunction();
    // Virtual milliseconds that have passed in waits and read time-outs.
    qint64 elapsedMilliseconds() const;
    // Every byte the host wrote, in order, for byte-exact checks; the line changes are in
    // lineEvents().
    QByteArray hostBytes() const;
    QList<LineEvent> lineEvents() const;

private:
    std::unique_ptr<ReceiverModel> receiverModel;
    std::unique_ptr<SimSerialBackend> backend;
};
