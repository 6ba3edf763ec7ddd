#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtGlobal>

// Faults the virtual receiver can be told to make. Engine faults hit the reply to the
// chosen request opcode (its n-th occurrence, and as many after it as the fault says); query
// faults hit the reply to a SiRF message id.
// The boot packet counts as opcode 0x24 (its body starts with "$S").
enum class ReceiverFault {
    None,
    // Run mode (SiRF binary replies)
    QueryNoReply,      // no reply frame; a flash-update command (0x94) is ignored
    QueryShortReply,   // the frame stops before its checksum
    QueryBadChecksum,
    QueryOversizedLength,   // a reply announcing more payload than the host's reply buffer
    // Boot loader and burner exchanges
    NoAck,          // the request gets no answer byte at all and is not carried out
    Nak,            // the request is answered with 0x15 and is not carried out
    NoReply,        // ACK, the request is carried out, then no reply packet
    BadCheckByte,   // reply packet with a wrong check byte
    WrongReplyOpcode,
    ExtraReplyByte,     // one zero byte more in the body (length and check byte agree)
    MissingReplyByte,   // the body's last byte left out (length and check byte agree)
    NonZeroStatus,      // burner command answers with a non-zero status word and does nothing
    WrongCrc,           // opcode 30 answers with a CRC that does not match the flash
    PortVanishes,       // the port disappears (reads and writes fail, open fails)
};

struct FaultInjection
{
    ReceiverFault fault = ReceiverFault::None;
    int opcode = -1;      // request opcode (engine) or message id (SiRF) it applies to; -1: any
    int occurrence = 1;   // which occurrence of that request, counting from 1
    quint32 status = 1;   // status word for NonZeroStatus
    int times = 1;        // how many occurrences in a row it hits, from that one on
};

// What the line does with the bytes the host writes, beside carrying them to the receiver.
enum class LineEcho {
    None,
    OverReceiver,   // they come straight back, and the receiver behind the line answers too
    Only,           // they come straight back and nothing else answers: a loop-back plug
};

// A navigation frame (id 2) the firmware sends just before each version reply, as a chip still
// reporting positions does; its first byte behind the id is that of the position's ECEF X.
enum class NavigationBeforeVersions {
    None,
    PositiveX,   // first byte 0x00: any longitude within 90 degrees of Greenwich
    NegativeX,   // first byte 0xFF
};

struct ReceiverConfig
{
    // Run mode
    QByteArray firmwareVersion = "TRK-FW 3.2.1";
    QByteArray databaseVersion = "TRK-DB 2026.12";
    bool silent = false;   // never answers in run mode
    bool answersOnlyAfterReset =
        false;                     // ignores queries until restarted by the run-mode line sequence
    bool periodicOutput = false;   // sends periodic frames until the switch-off request
    int versionReplyId = -1;       // message id of the version replies; -1: the request's own
    LineEcho lineEcho = LineEcho::None;
    NavigationBeforeVersions navigationBeforeVersions = NavigationBeforeVersions::None;
    bool startInBootLoader = false;

    // GPS chip as the boot stub reports it
    quint8 chipKind = 0x51;   // 35 takes the short path
    quint8 chipVariant = 1;
    quint16 identificationWordA = 0x3000;   // bits 12-13 select the clock table
    quint16 identificationWordB = 0x0017;   // bits 0-4, used when word A selects it

    // Flash
    quint32 sectorSetSize = 0x10000;
    quint32 areaSize = 0x200000;   // size of flash areas 0 and 3
    quint32 flashLimit =
        0x200000;               // reported by the open reply; nothing at or above it is written
    bool blankFlash = false;    // false: area 3 starts with an older database, area 0 with firmware
    int openReplyRegions = 1;   // the open reply lists the area as this many equal regions (1-255)

    QList<FaultInjection> faults;

    // Line noise: each byte the receiver sends is changed into another value with this
    // probability. The bytes hit follow from the seed alone, so a run can be repeated.
    double replyCorruptionRate = 0.0;
    quint64 corruptionSeed = 1;

    // Another program holds the port: every open fails as in use.
    bool portHeldElsewhere = false;
    // The user may not open the port: every open fails for want of permission.
    bool portPermissionDenied = false;
};

// One line request of the host (DTR, RTS or both), with both lines as they stand after it.
struct LineEvent
{
    qint64 atMs = 0;
    bool dtr = false;
    bool rts = false;

    bool operator==(const LineEvent &other) const
    {
        return atMs == other.atMs && dtr == other.dtr && rts == other.rts;
    }
};

// The receiver at the far end of the line: run mode, boot loader, boot stub, burner, flash.
// Driven byte by byte at the host's side of the line; time is virtual. It is as strict as a
// real chip may be: burner pieces count only once each and in order, flash commands come only
// in the state that allows them, and only erased cells are programmed.
//
// A rising edge of RTS restarts the receiver: into its boot loader when DTR is high, into its
// firmware otherwise; it is deaf for kRestartMs. Bytes that travel at another rate than the
// receiver's arrive as 0xFF, in both directions.
class ReceiverModel
{
public:
    enum class Mode { RunMode, BootLoader, BootStub, Burner };

    static constexpr qint32 kRunModeBaudRate = 57600;
    static constexpr qint32 kBootLoaderBaudRate = 38400;
    static constexpr qint64 kRestartMs = 200;
    // After the flash-update command (0x94) the boot loader listens this much later.
    static constexpr qint64 kFlashUpdateRestartMs = 1000;
    static constexpr qint64 kPeriodicOutputIntervalMs = 1000;
    // What a byte sent at the wrong rate turns into.
    static constexpr char kGarbledByte = char(0xFF);
    // What the protocol fixes and the receiver checks: the host pauses this long between its
    // answer to a program reply and the next program request, and every CRC request starts
    // from this value.
    static constexpr qint64 kChunkPauseMs = 30;
    static constexpr quint16 kCrcStart = 0xFFFF;

    explicit ReceiverModel(const ReceiverConfig &config = ReceiverConfig());
    ~ReceiverModel();
    ReceiverModel(const ReceiverModel &) = delete;
    ReceiverModel &operator=(const ReceiverModel &) = delete;

    // The host's side of the line.
    void hostSetBaudRate(qint32 rate);
    void hostSetLines(bool dtr, bool rts);
    void hostWrite(const QByteArray &bytes);
    // Everything the receiver sent since the last call, as the host's UART received it.
    QByteArray takeOutput();
    void advanceTime(qint64 milliseconds);
    // Virtual milliseconds until the receiver does something on its own; -1 when nothing is due.
    qint64 millisecondsToNextEvent() const;

    // What an observer can see.
    Mode mode() const;
    // False while the receiver restarts (after a line edge or the flash-update command).
    bool isReady() const;
    qint32 receiverBaudRate() const;
    bool portVanished() const;
    // Flash area 0 or 3, areaSize bytes; empty for any other number.
    QByteArray flashArea(int area) const;
    // The configuration is read as it stands at each exchange, except the flash sizes and
    // contents and the line noise, which are fixed at construction.
    const ReceiverConfig &config() const;
    ReceiverConfig &config();

    qint64 nowMilliseconds() const;
    qint32 hostBaudRate() const;
    bool hostDtr() const;
    bool hostRts() const;
    // Every byte the host wrote, as it wrote it, and every line request it made.
    QByteArray hostBytes() const;
    QList<LineEvent> lineEvents() const;
    // The host's answer byte to each reply packet of the boot loader, stub and burner, in order.
    QByteArray hostAnswers() const;
    // Well-formed requests received with this opcode or SiRF message id (boot packet: 0x24).
    int requestCount(int opcode) const;
    // Bytes the line noise changed on their way to the host.
    int corruptedByteCount() const;
    // Program requests the burner refused because they reached cells that were not erased.
    int programsOverUnerasedCells() const;
    // The burner was started whole, its pieces each once and in order, and answers.
    bool burnerRuns() const;
    // The host's departures from the protocol, one line each, in order: a CRC request that does
    // not start from kCrcStart, a program request over cells that are not erased, a program
    // request sooner than kChunkPauseMs after the host answered the previous program reply.
    QStringList protocolBreaches() const;
    // Each pause between the host's answer to a program reply and the next program request,
    // in order; a request of another kind between them leaves that pair out.
    QList<qint64> chunkPauses() const;

private:
    struct State;
    State *state;
};
