#pragma once

#include "device/serialbackend.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A serial backend that plays the far end from a script: each expected write releases the
// answer bytes that the far end sends back. Reads see only bytes that earlier writes released,
// so the order of the exchange is checked as well as its bytes.
class ScriptedSerialBackend : public SerialBackend
{
public:
    // Written bytes that the script expects, and the bytes the far end answers with.
    void expect(const QByteArray &written, const QByteArray &answer = QByteArray());
    // The next write reports only `count` bytes written (or -1: the write fails).
    void failNextWrite(qint64 reported);

    bool scriptDone() const { return script.isEmpty(); }
    // What went differently from the script, one line each; empty when all matched.
    QStringList mismatches;

    // What the host did, for the checks of a test.
    QList<QByteArray> writes;
    QList<qint32> writeRates;   // the rate in force at each write
    QList<qint32> rateChanges;  // the rates of configure() and setBaudRate(), in order
    QByteArray pendingInput;    // released by the script, not yet read
    int openCalls = 0;
    int closeCalls = 0;
    bool openSucceeds = true;
    bool setBaudRateSucceeds = true;
    // The device is gone, as an unplugged one: writes and reads fail and say so.
    bool gone = false;

    bool open(const QString &name) override;
    bool configure(qint32 baudRate) override;
    bool setBaudRate(qint32 baudRate) override;
    bool setDataTerminalReady(bool) override { return portOpen; }
    bool setRequestToSend(bool) override { return portOpen; }
    bool purge() override;
    qint64 write(const char *data, qint64 count) override;
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override;
    void close() override;
    bool isOpen() const override { return portOpen; }
    BackendFailure lastFailure() const override { return gone ? BackendFailure::Gone : BackendFailure::Other; }

private:
    struct Step
    {
        QByteArray written;
        QByteArray answer;
    };
    QList<Step> script;
    bool portOpen = false;
    qint32 rate = 0;
    qint64 nextWriteReport = -2;   // -2: report the whole write
};
