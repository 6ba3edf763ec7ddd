// Stop benchmark: the time from Ctrl-C (the worker's cancel) or a confirmed close (its stop)
// to the end of a run, in each phase of the run, against the in-process virtual receiver paced
// at real speed: every wait of the link sleeps for real in the slices a stop cuts short, and
// every read sleeps for real as long as the receiver kept the host waiting. The receiver's
// restart into its firmware, which a stop does not cut short, is part of each figure.
//
// Usage: stop_benchmark

#include "device/serialbackend.h"
#include "device/wait.h"
#include "flashengine/engineprotocol.h"
#include "loader/receiverworker.h"
#include "sim/receivermodel.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"
#include "tests/support/virtualreceiverport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
constexpr double kTargetMs = 1000;
constexpr int kImageBytes = 20 * 1024;
// Into the pause after the flash-update command when the boot switch is stopped.
constexpr int kBootSwitchStopAfterMs = 500;
constexpr int kBootSwitchPauseMs = 1500;

// The virtual receiver's port, read at real speed, with a look before each read.
class RealTimePort : public SerialBackend
{
public:
    RealTimePort(VirtualReceiver &virtualReceiver, std::function<void()> beforeRead)
        : receiver(virtualReceiver),
          port(virtualReceiver.serialBackend()),
          hook(std::move(beforeRead))
    {
    }
    bool open(const QString &name) override { return port.open(name); }
    bool configure(qint32 baudRate) override { return port.configure(baudRate); }
    bool setBaudRate(qint32 baudRate) override { return port.setBaudRate(baudRate); }
    bool setDataTerminalReady(bool high) override { return port.setDataTerminalReady(high); }
    bool setRequestToSend(bool high) override { return port.setRequestToSend(high); }
    bool purge() override { return port.purge(); }
    qint64 write(const char *data, qint64 count) override { return port.write(data, count); }
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override
    {
        hook();
        const qint64 before = receiver.elapsedMilliseconds();
        const qint64 got = port.read(data, count, intervalMs, totalMs);
        sleepMilliseconds(int(receiver.elapsedMilliseconds() - before));
        return got;
    }
    void close() override { port.close(); }
    bool isOpen() const override { return port.isOpen(); }
    BackendFailure lastFailure() const override { return port.lastFailure(); }
    PortNameStatus checkPortName(const QString &name) const override
    {
        return port.checkPortName(name);
    }
    bool isPseudoTerminal(const QString &name) const override
    {
        return port.isPseudoTerminal(name);
    }

private:
    VirtualReceiver &receiver;
    SimSerialBackend &port;
    std::function<void()> hook;
};

enum class Phase { BootSwitch, BurnerUpload, Erase, Chunks, CrcWait, Frozen };

struct PhaseCase
{
    const char *name;
    Phase phase;
};

ReceiverConfig configFor(Phase phase)
{
    ReceiverConfig config;
    FaultInjection silence;
    silence.fault = ReceiverFault::NoAck;
    silence.times = 1000;
    if (phase == Phase::CrcWait) {
        silence.opcode = EngineOpcode::ComputeCrc;
        config.faults.append(silence);
    } else if (phase == Phase::Frozen) {
        silence.opcode = EngineOpcode::Program;
        silence.occurrence = 5;
        config.faults.append(silence);
    }
    return config;
}

// Whether the run has reached the phase, looked at before each read.
bool reached(Phase phase, const ReceiverModel &model)
{
    switch (phase) {
    case Phase::BurnerUpload:
        return model.requestCount(EngineOpcode::BurnerPiece) >= 5;
    case Phase::Erase:
        return model.requestCount(EngineOpcode::EraseSectorSet) >= 1;
    case Phase::Chunks:
        return model.requestCount(EngineOpcode::Program) >= 5;
    case Phase::CrcWait:
        return model.requestCount(EngineOpcode::ComputeCrc) >= 1;
    case Phase::Frozen:
        // The fifth program request went out and its answer is awaited.
        return model.requestCount(EngineOpcode::Program) >= 5;
    case Phase::BootSwitch:
        break;
    }
    return false;
}

// Milliseconds from the stop to the run's end; -1 when the phase was not reached.
double measure(Phase phase, bool forGood)
{
    VirtualReceiver receiver(configFor(phase));
    ReceiverWorker *worker = nullptr;
    bool armed = false;
    QElapsedTimer sinceStop;
    const auto stopNow = [&] {
        if (!armed || sinceStop.isValid())
            return;
        forGood ? worker->stop() : worker->cancel();
        sinceStop.start();
    };
    RealTimePort port(receiver, [&] {
        if (reached(phase, receiver.model()))
            stopNow();
    });
    const WaitFunction virtualWait = receiver.waitFunction();
    const auto stopped = [&worker] { return worker && worker->stopWasRequested(); };
    ReceiverWorker subject(
        port,
        [&](int milliseconds) {
            virtualWait(milliseconds);
            if (armed && phase == Phase::BootSwitch && milliseconds == kBootSwitchPauseMs) {
                sleepMilliseconds(kBootSwitchStopAfterMs);
                stopNow();
                return;
            }
            // A stopped link passes on only the pauses of the restart that ends the run, which
            // run to their end; the others sleep as the link sleeps for real, in slices that a
            // stop cuts short.
            if (stopped())
                sleepMilliseconds(milliseconds);
            else
                waitUnlessStopped(WaitFunction(), milliseconds, stopped);
        },
        virtualReceiverPort());
    worker = &subject;
    subject.probe();
    armed = true;
    double tookMs = -1;
    QObject::connect(&subject, &ReceiverWorker::programmed, &subject, [&] {
        if (sinceStop.isValid())
            tookMs = double(sinceStop.nsecsElapsed()) / 1e6;
    });
    QByteArray image(kImageBytes, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + i / 13);
    subject.program(image);
    return tookMs;
}
}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const PhaseCase phases[] = {
        {"boot switch (the 1.5 s settle)", Phase::BootSwitch},
        {"burner upload", Phase::BurnerUpload},
        {"erase", Phase::Erase},
        {"chunks", Phase::Chunks},
        {"CRC reply missing", Phase::CrcWait},
        {"receiver frozen in the chunks", Phase::Frozen},
    };
    std::printf("Time from the stop to the end of the run, the restart into the firmware "
                "included\n%-34s %12s %12s\n",
                "phase", "Ctrl-C", "close");
    bool met = true;
    for (const PhaseCase &phase : phases) {
        const double cancelMs = measure(phase.phase, false);
        const double closeMs = measure(phase.phase, true);
        met = met && cancelMs >= 0 && closeMs >= 0 && cancelMs <= kTargetMs && closeMs <= kTargetMs;
        std::printf("%-34s %9.1f ms %9.1f ms\n", phase.name, cancelMs, closeMs);
    }
    std::printf("Target: within %.0f ms in every phase: %s\n", kTargetMs, met ? "met" : "NOT met");
    return 0;
}
