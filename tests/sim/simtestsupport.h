#pragma once

#include "sim/receivermodel.h"

#include <QByteArray>
#include <QtGlobal>

// Host-side helpers for driving a ReceiverModel byte by byte. The packets are built here by
// hand, independently of the model's own framing code.
namespace simtest {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr qint32 kRunRate = 57600;
constexpr qint32 kBootRate = 38400;
constexpr qint32 kFlashRate = 230400;
constexpr int kStubLength = 1200;
constexpr int kBurnerLength = 18172;
constexpr int kBurnerPiece = 1280;
// Longer than any restart of the receiver.
constexpr qint64 kSettleMs = 1000;

QByteArray bytes(std::initializer_list<quint8> values);
QByteArray u16(quint16 value);
QByteArray u32(quint32 value);

// 16-bit big-endian length, body, check byte.
QByteArray packet(const QByteArray &body);
// A0 A2, length, payload, 15-bit sum, B0 B3.
QByteArray sirfFrame(const QByteArray &payload);

// What came back for one request packet.
struct Exchange
{
    QByteArray raw;    // every byte the model sent
    char answer = 0;   // the first byte (ACK/NAK), 0 when none
    bool hasReply = false;
    QByteArray replyBody;
    bool replySumCorrect = false;
};

// Sends the body as a packet, reads what the model sent and, when a reply packet came,
// answers it with hostAnswer.
Exchange exchange(ReceiverModel &model, const QByteArray &body, char hostAnswer = kAck);
// Parses an answer byte and a reply packet out of raw bytes.
Exchange parseExchange(const QByteArray &raw);

QByteArray stubImage();
QByteArray bootPacketBody(const QByteArray &stub = stubImage());

// Restarts the receiver into its boot loader with the line sequence and sets the host to 38400.
void restartIntoBootLoader(ReceiverModel &model);
// Boot loader -> stub; returns false when a step was not answered as expected.
bool bootStub(ReceiverModel &model);
// Asks the kind and, unless it is 35, the variant and both identification words; false when a
// reply is not what the stub should send.
bool identifyChip(ReceiverModel &model);
// The clock configuration request for a variant class and clock, from the chip maker's table.
QByteArray clockRequest(bool variantZero, quint32 clockHz);
// Stub -> clock configured, as the model's configuration asks (kind 35: the short path).
bool configureClock(ReceiverModel &model, quint32 clockHz);
QByteArray rateChangeBody(quint32 rate, quint16 divisor);
// Rate change with the right divisor, then the host follows to the new rate.
bool changeRate(ReceiverModel &model, quint32 rate = kFlashRate);
bool uploadBurner(ReceiverModel &model);
// All of the above: the burner runs at 230400 bit/s. The clock must match the configuration.
bool startBurner(ReceiverModel &model, quint32 clockHz);

// Burner requests.
QByteArray openBody(quint32 target);
QByteArray rangeBody(char opcode, quint32 start, quint32 length);
QByteArray programBody(quint32 address, const QByteArray &data);
QByteArray crcBody(quint32 start, quint32 length, quint16 initial);
// The status word of a burner reply.
quint32 replyStatus(const Exchange &exchange);
// Opens the area (06, then 1A with the value times 32); false unless both say 0.
bool openArea(ReceiverModel &model, quint32 target);

// CRC-16/MODBUS from the given start, computed bit by bit.
quint16 modbusCrc(const QByteArray &data, quint16 initial = 0xFFFF);

}   // namespace simtest
