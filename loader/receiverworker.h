#pragma once

#include "loader/loadresult.h"
#include "loader/receiverport.h"
#include "loader/receiverreport.h"
#include "loader/waiting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// What the tests' constructor takes of the device layer, which it declares (device/discovery.h,
// device/unclaimedbridge.h): a serial backend, the port listing and the USB bus check.
class SerialBackend;
struct SerialPortDescription;
using PortSource = std::function<QList<SerialPortDescription>()>;
using UnclaimedBridgeCheck = std::function<bool(const QList<SerialPortDescription> &ports)>;

// All receiver work. The window runs it on its own thread and talks to it through queued calls
// and signals; the command line calls the same slots directly. Each slot runs to its end and
// reports by signal; the worker keeps the receiver found by the last probe.
class ReceiverWorker : public QObject
{
    Q_OBJECT

public:
    // The system's serial ports over QSerialPort, real sleeping. namedPort is the port the user
    // named (TREKORA_PORT or --port); with an empty name each probe searches for the bridge's.
    explicit ReceiverWorker(NamedPort namedPort = NamedPort(), QObject *parent = nullptr);
    // A backend the caller keeps alive, its wait function (the virtual clock), the named port,
    // port source and USB bus.
    ReceiverWorker(SerialBackend &backend, WaitFunction wait, NamedPort namedPort, PortSource ports,
                   UnclaimedBridgeCheck bridgeUnclaimed, QObject *parent = nullptr);
    // The same over the system's serial ports and USB bus.
    ReceiverWorker(SerialBackend &backend, WaitFunction wait, NamedPort namedPort);
    ~ReceiverWorker() override;   // ends an open flash session and releases the port

    // Thread-safe. A probe under way ends at its next wait or read of the link, with what it
    // found so far. A running program() ends at once, within 20 ms, as a failed run ends:
    // nothing more is sent to the chip, and the receiver is restarted into its firmware (the one
    // step a stop does not cut short: 900 ms) and the port released. A cancel() that comes before
    // a queued probe() or program() has started ends that one; each probe and run clears the
    // request when it ends.
    void cancel();
    // Thread-safe, for good: the work under way ends as for cancel(), and later work ends at
    // once. A run stopped so ends with UserCancel.
    void stop();
    // Thread-safe: whether cancel() or stop() was called since the worker was made.
    bool stopWasRequested() const;

    // The diagnostic trace of the two latest probes and the latest run, as JSON lines, after the
    // header's fields (program, version). Thread-safe.
    QByteArray diagnosticTrace(const QJsonObject &header) const;

public slots:
    // Finds the receiver and reads its versions (with the restart-and-retry of a silent one).
    void probe();
    // Programs the image into the receiver found by the last probe: the prepare step, the
    // chunks paced 20 ms then 30 ms apart, the CRC check, the restart into the firmware.
    void program(const QByteArray &image);
    // The folder chosen for the chip programs (--chip-programs, the window's setting); empty for
    // none. Looked at by each run.
    void setChipProgramFolder(const QString &folder);

signals:
    void probed(const ReceiverReport &report);
    // After each chunk: chunks written so far of total.
    void progress(int done, int total);
    // text is what the Handy Info panel shows for result (loadOutcomeText).
    void programmed(const LoadResult &result, const QString &text);
    // During a run, each time the receiver's database changes state; each run begins Untouched.
    void databaseChanged(DatabaseState state);
    // program() refused to start, before the receiver was touched: the last probe found a port
    // that echoes, a chip program is of the wrong size, or only stand-ins are at hand for a port
    // that is no pseudo-terminal. message says why (what is missing and where it goes).
    void refused(const QString &message);

private:
    LoadResult runProgramming(const QByteArray &image);
    // What the programmer asks between the exchanges of its prepare step and the worker
    // before each chunk.
    bool runShouldEnd() const;
    // What the link asks at its waits and reads: a stop or a cancel.
    bool linkShouldStop() const;
    // The link's stop check and the programmer's database reports.
    void connectReceiver();
    // Why the run must not begin (a port that echoes, the chip programs), or empty; the chip
    // programs found are given to the engine.
    QString refusalBeforeTheRun();
    // Finds the chip programs and gives them to the engine; the refusal, or empty.
    QString takeChipPrograms();

    // Declared before the receiver, which reads them while it is torn down: its programmer ends
    // an open flash session and asks runShouldEnd() between the exchanges.
    std::atomic_bool cancelRequested{false};
    std::atomic_bool stopRequested{false};
    std::atomic_bool everStopped{false};
    struct Receiver;
    std::unique_ptr<Receiver> receiver;
};
