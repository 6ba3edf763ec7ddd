// Time of one probe (ReceiverWorker::probe) against the in-process virtual receiver.
// Waits and read time-outs are virtual there, so the wall time is the program's own share;
// the virtual time is what the receiver's protocol makes a real probe wait.

#include "device/discovery.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRounds = 50;
constexpr double kOwnShareTargetMs = 20.0;

struct Scenario
{
    const char *name;
    bool answersOnlyAfterReset;
    bool silent;
    int mandatedWaitMs;   // the fixed waits of the protocol alone
};

// One query: 500 ms after the switch-off request. With a reset: two queries, the run-mode
// line sequence (400 + 500 ms) and the 1000 ms pause.
const Scenario kScenarios[] = {
    {"answers at once", false, false, 500},
    {"answers after a reset", true, false, 500 + 900 + 1000 + 500},
    {"never answers", false, true, 500 + 900 + 1000 + 500},
};

struct Measurement
{
    double medianMs = 0;
    double maximumMs = 0;
    double discoveryMs = 0;   // listing the system's serial ports, part of the probe
    qint64 virtualMs = 0;
    QString status;
};

SerialPortDescription virtualBridgePort()
{
    SerialPortDescription port;
    port.portName = QString::fromLatin1(VirtualReceiver::kPortName);
    port.systemLocation = QStringLiteral("/dev/") + port.portName;
    port.hasIdentifiers = true;
    port.vendorId = kBridgeVendorId;
    port.productId = kBridgeProductId;
    return port;
}

Measurement measure(const Scenario &scenario)
{
    ReceiverConfig config;
    config.answersOnlyAfterReset = scenario.answersOnlyAfterReset;
    config.silent = scenario.silent;
    std::vector<double> wallMs;
    std::vector<double> discoveryMs;
    Measurement result;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer listing;
        listing.start();
        presentSerialPorts();
        discoveryMs.push_back(double(listing.nsecsElapsed()) / 1e6);

        VirtualReceiver receiver(config);
        // Found as a real receiver is: by its bridge's USB identity in the system's port list.
        const PortSource portsWithReceiver = [] {
            QList<SerialPortDescription> ports = presentSerialPorts();
            ports.append(virtualBridgePort());
            return ports;
        };
        // The bridge is always listed, so the check of an unclaimed one never decides.
        ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), NamedPort(),
                              portsWithReceiver,
                              [](const QList<SerialPortDescription> &) { return false; });
        QObject::connect(
            &worker, &ReceiverWorker::probed, &worker,
            [&result](const ReceiverReport &report) { result.status = report.status; },
            Qt::DirectConnection);
        QElapsedTimer timer;
        timer.start();
        worker.probe();
        wallMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        result.virtualMs = receiver.elapsedMilliseconds();
    }
    std::sort(wallMs.begin(), wallMs.end());
    result.medianMs = wallMs[wallMs.size() / 2];
    result.maximumMs = wallMs.back();
    std::sort(discoveryMs.begin(), discoveryMs.end());
    result.discoveryMs = discoveryMs[discoveryMs.size() / 2];
    return result;
}
}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    std::printf("Probe (ReceiverWorker::probe) against the virtual receiver, %d rounds each\n",
                kRounds);
    std::printf("%-22s %12s %12s %14s %12s %14s %12s  %s\n", "scenario", "own median", "own max",
                "port listing", "rest", "protocol waits", "virtual", "status");
    bool withinTarget = true;
    for (const Scenario &scenario : kScenarios) {
        const Measurement m = measure(scenario);
        withinTarget = withinTarget && m.medianMs < kOwnShareTargetMs;
        std::printf("%-22s %9.3f ms %9.3f ms %11.3f ms %9.3f ms %11d ms %9lld ms  %s\n",
                    scenario.name, m.medianMs, m.maximumMs, m.discoveryMs,
                    m.medianMs - m.discoveryMs, scenario.mandatedWaitMs,
                    static_cast<long long>(m.virtualMs), qPrintable(m.status));
    }
    std::printf("own: wall time of the probe (waits and time-outs are virtual)\n"
                "port listing: the system's serial port list alone, which the probe includes once\n"
                "rest: own minus port listing\n"
                "virtual: the waits plus the read time-outs of unanswered requests\n");
    std::printf("Target: own share under %.0f ms per probe: %s\n", kOwnShareTargetMs,
                withinTarget ? "met" : "NOT met");
    return 0;
}
