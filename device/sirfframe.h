#pragma once

#include <QByteArray>
#include <QtGlobal>

// The receiver's SiRF binary protocol: A0 A2, payload length, payload (its first byte is the
// message id), 15-bit checksum, B0 B3.
namespace sirf {

// Message ids of the requests this program sends.
constexpr quint8 kSetMessageRate = 0xA6;   // mode 2 at rate 0 switches off periodic output
// The version requests are answered with the text behind a message id of the receiver's choice.
constexpr quint8 kSoftwareVersion = 0xB5;
constexpr quint8 kDatabaseVersion = 0xB6;
constexpr quint8 kFlashUpdate = 0x94;   // sends the receiver into its boot loader
// The receiver's answer that it took, or refused, the request whose id follows.
constexpr quint8 kAcknowledgement = 0x0B;
constexpr quint8 kRefusal = 0x0C;

constexpr int kHeaderSize = 4;    // start sequence and payload length
constexpr int kTrailerSize = 4;   // checksum and end sequence
// Longest reply payload taken: the reply buffer holds 91 bytes, 10 of them for the framing.
constexpr int kMaxReplyPayload = 81;

// Whether a header opens with the start sequence.
bool hasStartSequence(const unsigned char *header);
int payloadLength(const unsigned char *header);
// Whether the trailer behind a payload holds the payload's checksum and the end sequence.
bool trailerFits(const unsigned char *payload, int length, const unsigned char *trailer);

}   // namespace sirf

// SiRF binary frame around a payload: A0 A2, length, payload, 15-bit checksum, B0 B3.
// Empty for a payload longer than 32767 bytes, which the length field cannot carry.
QByteArray sirfFrame(const QByteArray &payload);
