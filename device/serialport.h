#pragma once

#include <QByteArray>
#include <QtGlobal>

// The process's one serial port. Opening a port closes the one opened before;
// closing hands the port back with the settings and line states it had before.

// Read time-outs: a read ends when this long passes between two bytes ...
constexpr int kReadIntervalTimeoutMs = 2000;
// ... or when kReadTotalConstantMs + kReadTotalPerByteMs * count have passed in all.
constexpr int kReadTotalConstantMs = 2000;
constexpr int kReadTotalPerByteMs = 4;

// Opens name (a bare port name or a full device path) at rate, 8N1, no flow control, DTR and
// RTS dropped, buffers purged. On false no port is open.
bool serialOpen(const QByteArray &name, qint32 rate);
// Without any call when rate is already in force; otherwise waits 1 ms and applies it.
bool serialSetBaud(qint32 rate);
// Returns 1 when the read call succeeded (also when it timed out short), 0 on failure or
// without a port; received holds the count read.
int serialRead(unsigned char *buffer, int count, int *received);
// Returns 1 when the write call succeeded, 0 on failure.
int serialWrite(const unsigned char *buffer, int count, int *sent);
// Hands the port back as it was found; nothing happens without a port.
void serialClose();
// Drop DTR, drop RTS, 400 ms, raise RTS, 500 ms: restarts the receiver into its firmware.
int dropLinesRaiseRts();
// Raise DTR, 1000 ms, raise RTS, 1000 ms: restarts the receiver into its boot loader.
int raiseDtrThenRts();
