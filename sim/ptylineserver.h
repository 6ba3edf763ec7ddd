#pragma once

#include "sim/ptylinedirection.h"
#include "sim/ptyrunmodestandin.h"
#include "sim/receivermodel.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class PseudoTerminal;

// Moves bytes between the pseudo-terminal and the model, in real time, until asked to stop.
class LineServer
{
public:
    // linkPath, when not empty, is removed with the device when the receiver's port vanishes.
    LineServer(ReceiverModel &model, PseudoTerminal &terminal, bool throttle,
               const QString &linkPath);

    // Returns once stopRequested says so; it is asked between two polls of the line.
    void run(const std::function<bool()> &stopRequested);

    const LineDirection &hostToReceiver() const { return fromHost; }
    const LineDirection &receiverToHost() const { return toHost; }
    qint64 bytesLost() const { return lost; }

private:
    void pollOnce();
    qint64 microsecondsToSleep(qint64 nowUs) const;
    void advanceModelClock(qint64 nowUs);
    void receiveFromHost(qint64 nowUs);
    void setModelHostRate(qint32 rate);
    void deliverToModel(qint64 nowUs);
    void deliverToHost(qint64 nowUs);
    void vanish();

    ReceiverModel &model;
    PseudoTerminal &terminal;
    const QString linkPath;
    LineDirection fromHost;
    LineDirection toHost;
    RunModeStandIn runModeStandIn;
    QElapsedTimer clock;
    qint64 advancedToUs = 0;
    qint32 currentHostRate = ReceiverModel::kRunModeBaudRate;
    qint32 modelHostRate = ReceiverModel::kRunModeBaudRate;
    qint64 lost = 0;
};
