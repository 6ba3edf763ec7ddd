#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The boot and flash protocol's packets as the chip sees them: 16-bit big-endian body
// length, body, check byte.
namespace enginepacket {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
// Largest body the chip takes: a 1280-byte burner piece behind its 5 header bytes.
constexpr int kMaxBodyLength = 1285;

QByteArray frame(const QByteArray &body);

// One packet pulled out of the incoming bytes.
struct Received
{
    QByteArray body;
    bool sumCorrect = false;
};

// Collects incoming bytes into packets. A length the chip cannot take is not a packet
// start: the first byte is dropped and the search goes on, so line noise is skipped.
class Assembler
{
public:
    // Feeds one byte; returns a packet when this byte completed one.
    std::optional<Received> feed(char byte);
    void reset();
    // No byte of a packet has come since the last one was complete.
    bool idle() const { return pending.isEmpty(); }

private:
    QByteArray pending;
};

}   // namespace enginepacket
