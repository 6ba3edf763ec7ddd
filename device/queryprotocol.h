#pragma once

#include <QByteArray>
#include <QString>

// Receiver's SiRF binary protocol in run mode.
constexpr qint32 kQueryBaudRate = 57600;
constexpr int kReplyBufferSize = 91;
constexpr int kVersionReplySize = 110;   // caller's buffers for the version texts
// Start sequence, length, checksum and end sequence around the payload.
constexpr int kSirfFrameOverhead = 8;
constexpr int kSirfHeaderSize = 4;
// A reply buffer keeps this many bytes beyond the largest payload it takes.
constexpr int kReplyBufferReserve = 10;
constexpr int kMaxReplyPayload = kReplyBufferSize - kReplyBufferReserve;

// Message ids the system sends.
constexpr unsigned char kSetMessageRateId = 0xA6;
constexpr unsigned char kSoftwareVersionId = 0xB5;
constexpr unsigned char kDatabaseVersionId = 0xB6;
constexpr unsigned char kFlashUpdateId = 0x94;   // sends the receiver into its boot loader

// Time the receiver is given to fall silent after the switch-off request.
constexpr int kOutputSettleMs = 500;

enum class VersionKind { Software, Database };

// Frame of the SiRF binary protocol around a payload: A0 A2, length, payload, checksum, B0 B3.
// Empty for a payload longer than 32767 bytes, which the length field cannot carry.
QByteArray sirfFrame(const QByteArray &payload);

// Opens the port at 57600 bit/s, switches off periodic output, reads the software version and,
// when that succeeded, the database version; closes the port. Returns a LoaderResult code:
// the port opening's or the software step's. The buffers hold kVersionReplySize bytes; a
// failed step leaves its buffer as it was.
int queryVersions(const QString &portName, char *softwareBuffer, char *databaseBuffer);
// Reads one frame (header, payload, checksum, end) into buffer; on 0 length holds the payload
// length, else 0. The start and end sequences are not compared. A frame announcing more than
// capacity - 10 payload bytes is refused with ReadFailure after its header, the rest unread.
int readSirfFrame(unsigned char *buffer, int capacity, int *length);
// Sends the request that switches off periodic output and reads one reply frame.
int switchOffOutput();
// Sends a version request and reads its reply; on success the text behind the reply's message
// id is copied into destination (kVersionReplySize bytes) and ends with a zero byte.
int requestVersion(VersionKind which, char *destination);
