#pragma once

#include <QByteArray>
#include <QString>

// Receiver's SiRF binary protocol in run mode.
constexpr qint32 kQueryBaudRate = 57600;
constexpr int kReplyBufferSize = 91;
constexpr int kVersionReplySize = 110;   // caller's buffers for the version texts

enum class VersionKind { Software, Database };

// Frame of the SiRF binary protocol around a payload: A0 A2, length, payload, checksum, B0 B3.
QByteArray sirfFrame(const QByteArray &payload);

// Opens the port at 57600 bit/s, switches off periodic output, reads the software version and,
// when that succeeded, the database version; closes the port. Returns a LoaderResult code:
// the port opening's or the software step's.
int queryVersions(const QString &portName, char *softwareBuffer, char *databaseBuffer);
int readSirfFrame(unsigned char *buffer, int capacity, int *length);
int switchOffOutput();
int requestVersion(VersionKind which, char *destination);
