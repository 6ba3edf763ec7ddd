#pragma once

#include "flashengine/enginetransport.h"
#include "flashengine/programimages.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

class SerialLink;

constexpr qint32 kBootStubBaudRate = 38400;
// Start value of the flash CRC (CRC-16/MODBUS), on the host and in every CRC request to the chip.
constexpr quint16 kFlashCrcStart = 0xFFFF;

// Why a session start or end failed.
enum class EngineError {
    None,
    SessionAlreadyOpen,
    NoSession,
    PortFailure,        // the port did not open, or took neither 38400 bit/s nor the new rate
    RateChangeFailed,   // the chip's answer to the rate change was refused, missing or damaged
    BootStubRejected,
    ExchangeFailed,   // a request of the chip identification or clock set-up got no valid reply
    ClockUnknown,
    BurnerFailed,
};

// The outcome of one flash command: the exchange failed, or the burner answered with its
// 32-bit status word (BurnerStatus: 0 = done; the blank check answers 12 for a range that is not
// blank) to the request named by its opcode (EngineOpcode).
struct CommandResult
{
    bool answered = false;
    quint32 status = 0;
    quint8 request = 0;   // when answered: the request the status answers

    bool ok() const { return answered && status == 0; }
};

struct FlashRegion
{
    quint32 start = 0;
    quint32 length = 0;
};

// Description of an opened flash area, as the burner reports it.
struct FlashAreaInfo
{
    // Replies whose texts exceed this are refused as malformed. The region list takes as many
    // entries as the reply carries: the reply buffer bounds it.
    static constexpr int kMaxTextBytes = 63;

    quint32 confirmationSeed = 0;   // the open is confirmed with this value times 32
    QByteArray deviceName;          // the flash chip's name, such as "SST39VF3201"
    QByteArray areaName;
    quint16 manufacturerId = 0;   // the flash chip's JEDEC identification
    quint16 deviceId = 0;
    quint32 flashLimit = 0;
    QVector<FlashRegion> regions;
    // The burner's own, after the regions; the host gives them no meaning and passes them on.
    quint8 reservedByte = 0;
    quint16 reservedWord = 0;
};

// The GPS chip's boot and flash protocol over one serial link: boot stub, chip identification,
// clock set-up, rate change, burner upload, then the burner's flash commands. The engine owns
// its session state and the chip's reference clock, which it derives once and keeps for later
// sessions on the same receiver.
//
// A request that only reads, checks or erases is tried again when its reply is missing,
// refused, cut short, damaged or of the wrong form (EngineTransport::exchange); a reply that
// came whole and reports a failure is not. A request that changes the chip's state goes out
// again only when the chip refused it or gave no sign of it, and otherwise the state is found
// out first:
// - a burner piece the chip acknowledged is in, whatever became of its reply (the stub takes
//   pieces once each, in order);
// - a damaged answer to the open or its confirmation closes the area, and the open starts
//   again from a closed area; but an open reply that came whole and too long to hold, twice
//   with the same length, is no damage: the open fails at once (oversizedAreaDescription());
// - a program request whose reply was lost is followed by the CRC of its range: the piece is
//   written, or its cells are still erased and it goes out again, or the call fails.
// The boot packet, the rate change and the burner start are not sent again once taken: after
// the rate change above all, a second request at the old rate would find the chip at the new
// one. replyDamagedOnLine() tells the caller when a new session may get further.
class FlashEngine
{
public:
    // Opens of an area, each closed again after a damaged answer, before openArea gives up.
    static constexpr int kOpenAttempts = 5;
    // Reads of a range's CRC after a lost program reply, each of them an exchange with its own
    // attempts, before the piece is given up as unknown.
    static constexpr int kReadBackAttempts = 3;

    explicit FlashEngine(SerialLink &link);
    FlashEngine(const FlashEngine &) = delete;
    FlashEngine &operator=(const FlashEngine &) = delete;

    // Opens portName at 38400 bit/s and brings the burner up at rate. A start that fails after
    // the port opened leaves it open for the caller to close (SerialLink::close).
    EngineError startSession(const QString &portName, quint32 rate);
    // Asks the burner to end (its answer is not needed) and closes the port.
    EngineError endSession();
    bool isSessionOpen() const { return sessionOpen; }
    // The boot stub and burner the next session start sends; what the build carries until set.
    void setChipPrograms(const ChipPrograms &chipPrograms) { programs = chipPrograms; }
    const ChipPrograms &chipPrograms() const { return programs; }

    // Flash commands. They do not check for an open session. Outputs are written only from a
    // reply that was accepted whole.
    CommandResult openArea(quint32 target, quint32 option, FlashAreaInfo *info);
    CommandResult checkBlank(quint32 start, quint32 length);
    CommandResult sectorSetInfo(quint32 index, FlashRegion *set);
    CommandResult eraseSectorSet(const FlashRegion &set);
    // Sends requests of at most 1024 bytes; stops at the first failure. With count 0 it sends
    // nothing and answers the last status.
    CommandResult program(quint32 address, const unsigned char *data, quint32 count);
    CommandResult computeCrc(quint32 start, quint32 length, quint16 initialCrc, quint16 *crc);
    CommandResult closeArea();

    quint32 referenceClockHz() const { return clockHz; }
    // For a receiver known to run at another clock, and for tests; 0 derives it anew.
    void setReferenceClockHz(quint32 hz) { clockHz = hz; }
    quint8 chipKind() const { return kind; }
    quint8 chipVariant() const { return variant; }
    quint32 lastStatus() const { return lastBurnerStatus; }
    // Requests sent again since the last session start began, its own included.
    int retries() const { return transport.retries(); }
    // The last request that failed was answered, but the line damaged the answer; false once
    // a later exchange went through.
    bool replyDamagedOnLine() const { return transport.replyDamagedOnLine(); }
    // The length of the open reply when the last openArea failed because the burner describes
    // the area in more than a reply can hold: a whole reply of that length twice in a row,
    // which asking again would not change. 0 otherwise.
    int oversizedAreaDescription() const { return oversizedDescription; }
    // The last request that failed got nothing back: the receiver did not answer.
    bool receiverStayedSilent() const { return transport.chipStayedSilent(); }

private:
    // Steps of the session start that read or keep the chip's kind, variant and clock.
    EngineError identifyChip();
    EngineError deriveReferenceClock();
    EngineError changeRate(quint32 rate);
    // The outcome of a command whose reply was accepted; keeps its status as the last one.
    CommandResult finish(quint8 request, quint32 status);
    // A command whose reply holds the status alone.
    CommandResult statusCommand(const RequestBuilder &request, Resend resend = Resend::Always);
    CommandResult openAreaOnce(quint32 target, quint32 option, FlashAreaInfo *info);
    // One program request of at most 1024 bytes, followed by the CRC of its range when the chip
    // may have carried it out but its reply was lost.
    CommandResult programPiece(quint32 address, const unsigned char *data, quint32 length);
    enum class PieceOnFlash { Written, Erased, Other, Unknown };
    PieceOnFlash readPieceBack(quint32 address, const unsigned char *data, quint32 length);

    EngineTransport transport;
    ChipPrograms programs = builtInChipPrograms();
    bool sessionOpen = false;
    quint8 kind = 0;
    quint8 variant = 0;
    quint32 clockHz = 0;
    quint32 lastBurnerStatus = 0;
    quint8 lastBurnerRequest = 0;
    int oversizedDescription = 0;
};

// Host-side CRC-16/MODBUS (0xFFFF start) continued over count bytes.
quint16 crc16Update(const unsigned char *data, quint32 count, quint16 crcIn);
