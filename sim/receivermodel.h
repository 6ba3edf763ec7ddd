#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Faults the virtual receiver can be told to make. Engine faults hit the reply to the
// chosen request opcode (its n-th occurrence); query faults hit the reply to a SiRF message id.
enum class ReceiverFault {
    None,
    // Run mode (SiRF binary replies)
    QueryNoReply,
    QueryShortReply,
    QueryBadChecksum,
    QueryOversizedLength,    // a reply announcing more payload than the host's reply buffer
    // Boot loader and burner exchanges
    NoAck,                   // the request gets no answer byte at all
    Nak,                     // the request is answered with 0x15
    NoReply,                 // ACK, then no reply packet
    BadCheckByte,            // reply packet with a wrong check byte
    WrongReplyOpcode,
    ExtraReplyByte,
    MissingReplyByte,
    NonZeroStatus,           // burner command answers with a non-zero status word
    WrongCrc,                // opcode 30 answers with a CRC that does not match the flash
    PortVanishes,            // the port disappears (reads and writes fail, open fails)
};

struct FaultInjection
{
    ReceiverFault fault = ReceiverFault::None;
    int opcode = -1;         // request opcode (engine) or message id (SiRF) it applies to; -1: any
    int occurrence = 1;      // which occurrence of that request, counting from 1
    quint32 status = 1;      // status word for NonZeroStatus
};

struct ReceiverConfig
{
    // Run mode
    QByteArray firmwareVersion = "TRK-FW 3.2.1";
    QByteArray databaseVersion = "TRK-DB 2026.12";
    bool silent = false;                 // never answers in run mode
    bool answersOnlyAfterReset = false;  // ignores queries until restarted by the run-mode line sequence
    bool periodicOutput = false;         // sends periodic frames until the switch-off request
    bool startInBootLoader = false;

    // GPS chip as the boot stub reports it
    quint8 chipKind = 0x51;              // 35 takes the short path
    quint8 chipVariant = 1;
    quint16 identificationWordA = 0x3000;  // bits 12-13 select the clock table
    quint16 identificationWordB = 0x0017;  // bits 0-4, used when word A selects it

    // Flash
    quint32 sectorSetSize = 0x10000;
    quint32 areaSize = 0x200000;         // size of flash areas 0 and 3
    quint32 flashLimit = 0x200000;       // reported by the open reply
    bool blankFlash = false;             // false: area 3 starts with an older database in it

    QList<FaultInjection> faults;
};

// The receiver at the far end of the line: run mode, boot loader, boot stub, burner, flash.
// Driven byte by byte at the host's side of the line; time is virtual.
class ReceiverModel
{
public:
    enum class Mode { RunMode, BootLoader, BootStub, Burner };

    explicit ReceiverModel(const ReceiverConfig &config = ReceiverConfig());
    ~ReceiverModel();
    ReceiverModel(const ReceiverModel &) = delete;
    ReceiverModel &operator=(const ReceiverModel &) = delete;

    // The host's side of the line.
    void hostSetBaudRate(qint32 rate);
    void hostSetLines(bool dtr, bool rts);
    void hostWrite(const QByteArray &bytes);
    QByteArray takeOutput();
    void advanceTime(qint64 milliseconds);

    // What an observer can see.
    Mode mode() const;
    qint32 receiverBaudRate() const;
    bool portVanished() const;
    QByteArray flashArea(int area) const;
    const ReceiverConfig &config() const;
    ReceiverConfig &config();

private:
    struct State;
    State *state;
};
