#pragma once

#include <QByteArray>
#include <optional>

// SiRF binary frames: A0 A2, 15-bit payload length, payload, 15-bit sum, B0 B3.
namespace sirfframe {

// Longer payloads are not taken as frames by the receiver (its input buffer).
constexpr int kMaxPayloadLength = 1023;

QByteArray frame(const QByteArray &payload);

// Finds frames in the incoming bytes; anything that is not a whole, correct frame is skipped.
class Assembler
{
public:
    // Feeds one byte; returns the payload of a frame this byte completed.
    std::optional<QByteArray> feed(char byte);
    void reset();

private:
    void resynchronise();

    QByteArray pending;
};

}   // namespace sirfframe
