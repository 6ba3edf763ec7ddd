#pragma once

#include "device/serialbackend.h"
#include "device/wait.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// Read time-outs: a read ends when this long passes between two bytes ...
constexpr int kReadIntervalTimeoutMs = 2000;
// ... or when kReadTotalConstantMs + kReadTotalPerByteMs * count have passed in all.
constexpr int kReadTotalConstantMs = 2000;
constexpr int kReadTotalPerByteMs = 4;

// An exchange of the version query or the flash engine whose reply is missing or damaged is
// tried this many times in all, the identical request each time.
constexpr int kExchangeAttempts = 3;
// Before a request goes out again, what is left on the line is read and dropped until no byte
// has come for this long ...
constexpr int kDiscardQuietMs = 100;
// ... in reads of at most that long each, and no more than this many of them, so that a line
// that never falls quiet cannot hold the retry for more than two seconds.
constexpr int kDiscardMaxReads = 20;

// Longest port name accepted, in bytes of the file system's encoding. A longer name is
// refused rather than shortened: a shortened /dev/serial/by-id path names another device.
constexpr int kMaxPortNameBytes = 255;

class LinkObserver;

enum class SerialResult {
    Ok,
    CannotOpen,      // empty or over-long name, no such port, or settings refused
    NotOpen,         // no port is open on this link
    Failed,          // the system refused the read, write or setting
    Short,           // the read ended at its time-out, or the write took fewer bytes than given
    InUse,           // open: another program holds the port
    NoPermission,    // open: the user may not open the port
    NotSerialPort,   // open: the name leads to something else (a console, a directory); nothing was
                     // opened
    Disconnected,    // the device went away while the port was open
    Stopped,         // a stop was asked for: the read or write was cut short or not made
};

// What the trace and the command line say about a port that another program holds.
QString portInUseText(const QString &portName);
// Why an open of portName failed, in words for the user, for the results that have a reason
// the user can act on (InUse, NoPermission, NotSerialPort); empty for the others.
QString portOpenFailureText(SerialResult result, const QString &portName);

// One serial link to one receiver: it opens the receiver's port for each exchange sequence at
// the rate that sequence needs and hands it back, with the settings and line states it had,
// on close. Every wait of the device side goes through the link's wait function, so that tests
// run on a virtual clock. Links are independent: several can live in one process.
class SerialLink
{
public:
    // A link over QSerialPort that sleeps for real.
    SerialLink();
    // A link over a backend the caller keeps alive (tests, the virtual receiver). An empty wait
    // function sleeps for real.
    SerialLink(SerialBackend &backend, WaitFunction wait);
    ~SerialLink();   // closes the port
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // Closes any port open on this link, then opens name (a bare name or a full device path) at
    // rate, 8N1, no flow control, DTR and RTS dropped, buffers purged. On failure no port is open:
    // NotSerialPort, before any open, when the name leads to something else than a serial port;
    // InUse when another program holds the port; NoPermission when the user may not open it;
    // Stopped after a stop; CannotOpen for any other reason.
    SerialResult open(const QString &name, qint32 rate);
    // Without any call when rate is already in force; otherwise waits 1 ms and applies it.
    SerialResult setRate(qint32 rate);
    // Reads exactly count bytes within the read time-outs: Ok, Short (fewer came), Failed,
    // Disconnected, NotOpen or Stopped.
    SerialResult read(unsigned char *buffer, int count);
    // Like read, and tells how many bytes came.
    SerialResult read(unsigned char *buffer, int count, int *received);
    // Writes all count bytes: Ok, Short, Failed, Disconnected, NotOpen, or Stopped (nothing sent).
    // what, when given, names the request the bytes carry for the observer ("program").
    SerialResult write(const unsigned char *data, int count, const QString &what = QString());
    // Reads and drops whatever arrives until the line has been quiet for quietMs: Ok,
    // Short when it never fell quiet, Failed, Disconnected or NotOpen. discarded, when given,
    // tells how many bytes were dropped.
    //
    // A purge would not do: it drops only what the driver holds at that moment, while the rest
    // of a reply the receiver is still sending, and what the USB bridge holds back before it
    // passes bytes on (a few milliseconds on a CP210x), arrive after it and would be taken for
    // the answer to the request sent again.
    SerialResult discardInput(int *discarded = nullptr, int quietMs = kDiscardQuietMs);
    // Hands the port back as it was found; nothing happens without a port.
    void close();
    bool isOpen() const;

    // The result of the last open(); NotOpen before the first. Tells a caller whose protocol
    // reports only that the port did not open whether another program holds it.
    SerialResult lastOpenResult() const;
    // Whether the device went away while a port was open on this link, or vanished between
    // two opens of the same port; stays set, through later opens, until cleared, so that a run
    // can tell afterwards what ended it.
    bool wasDisconnected() const;
    void clearDisconnected();

    // Whether name leads to a serial port, looked at without opening it.
    PortNameStatus checkPortName(const QString &name) const;
    // Whether name leads to a pseudo-terminal, looked at without opening it.
    bool isPseudoTerminal(const QString &name) const;

    // Drop DTR, drop RTS, 400 ms, raise RTS, 500 ms: restarts the receiver into its firmware.
    // Without an open port the line requests are skipped while the waits still run. A stop
    // ends a sequence where it is (without its pauses it would not reach the receiver), unless
    // the stop is held off.
    void restartIntoFirmware();
    // Raise DTR, 1000 ms, raise RTS, 1000 ms: restarts the receiver into its boot loader.
    void restartIntoBootLoader();

    // Waits through the link's wait function (virtual time in tests). Returns false when a stop
    // came before or during the wait. A real pause counted from since, when given, takes in what
    // the caller did since it began; a virtual clock is given the whole pause.
    bool wait(int milliseconds, const QElapsedTimer *since = nullptr);

    // Asked before and during every wait, read and write from now on: once it answers true,
    // waits end (real sleeping within kStopCheckSliceMs), reads end Stopped at their next slice
    // of kStopCheckSliceMs, and no port is opened and nothing more is written (a port already
    // open is still handed back by close). Without one, each read is one call of
    // the backend with the whole time-outs.
    void setStopCheck(StopCheck check);
    // Whether the stop check answers true, and no StopHeldOff lives.
    bool stopRequested() const;

    // While one lives, the link does as if no stop had been asked for: the restart into the
    // firmware that ends a stopped run goes through its pauses, so that the receiver is not
    // left in its boot loader.
    class StopHeldOff
    {
    public:
        explicit StopHeldOff(SerialLink &serialLink) : link(serialLink), held(link.stopHeldOff)
        {
            link.stopHeldOff = true;
        }
        ~StopHeldOff() { link.stopHeldOff = held; }
        StopHeldOff(const StopHeldOff &) = delete;
        StopHeldOff &operator=(const StopHeldOff &) = delete;

    private:
        SerialLink &link;
        bool held;
    };

    // The observer that sees every step of this link (the diagnostic trace); null for none.
    // The caller keeps it alive while it is set.
    void setObserver(LinkObserver *linkObserver) { observer = linkObserver; }
    // Tells the observer of an event above the link: a request sent again, a session restarted.
    void note(const QString &event, const QString &detail = QString());
    // The system's words for the last failure of the port, as far as the backend knows them.
    QString failureReason() const;

private:
    // A read whose time-outs run in slices, with the stop check asked before each.
    qint64 readInSlices(char *buffer, int count, bool *stopped);
    void setDataTerminalReady(bool high);
    void setRequestToSend(bool high);
    SerialResult openPort(const QString &name, qint32 rate);
    // The result of a call the backend refused: Disconnected, remembered, when the device went
    // away.
    SerialResult refused();
    void noteDisconnection();

    std::unique_ptr<SerialBackend> ownedBackend;
    SerialBackend *backend;
    WaitFunction waitFunction;
    StopCheck stopCheck;
    bool stopHeldOff = false;
    bool portOpen = false;
    QString openName;
    SerialResult openResult = SerialResult::NotOpen;
    std::optional<qint32> activeRate;
    bool disconnected = false;
    LinkObserver *observer = nullptr;
};
