#pragma once

#include "device/serialbackend.h"
#include "device/seriallink.h"
#include "device/wait.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// A serial port for tests that plays the far end from a script. Each write takes the next step
// of the script, which checks the bytes written (a step of answerWrites() takes any) and
// releases the far end's answer to them. Reads see only what writes released and what a test
// put into pendingInput, so the order of an exchange is checked as well as its bytes.
//
// Every call, and every wait of a link made with waitRecorder(), is logged in order in calls:
// "open NAME", "configure RATE", "setBaudRate RATE", "dtr 0|1", "rts 0|1", "purge",
// "write HEX", "read COUNT INTERVAL TOTAL", "close", "wait MS".
class ScriptedSerialBackend final : public SerialBackend
{
public:
    ScriptedSerialBackend() = default;
    ScriptedSerialBackend(const ScriptedSerialBackend &) = delete;
    ScriptedSerialBackend &operator=(const ScriptedSerialBackend &) = delete;

    // Logs each wait in calls instead of sleeping.
    WaitFunction waitRecorder();

    // The bytes the host is expected to write next, and the far end's answer to them.
    void expect(const QByteArray &expected, const QByteArray &answer = QByteArray());
    // The far end's answers to the next writes, one each, whatever the host writes.
    void answerWrites(const QList<QByteArray> &answers);
    bool scriptDone() const { return script.isEmpty(); }
    // The calls of one kind ("open", "close", "configure", ...), in order.
    QStringList callsOf(const QString &kind) const;

    bool open(const QString &name) override;
    bool configure(qint32 baudRate) override;
    bool setBaudRate(qint32 baudRate) override;
    bool setDataTerminalReady(bool high) override;
    bool setRequestToSend(bool high) override;
    bool purge() override;
    qint64 write(const char *data, qint64 count) override;
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override;
    void close() override;
    bool isOpen() const override { return portOpen; }
    BackendFailure lastFailure() const override;
    PortNameStatus checkPortName(const QString &) const override { return nameStatus; }
    bool isPseudoTerminal(const QString &) const override { return pseudoTerminal; }

    QStringList calls;
    // What went differently from the script, one line each; empty when all matched.
    QStringList mismatches;
    QList<QByteArray> writes;   // each write the host made on the open port
    QList<qint32> writeRates;   // the rate in force at each of them
    QByteArray written;         // every byte the port took, in order
    // Bytes the far end has sent and reads have not yet taken; a purge discards them.
    QByteArray pendingInput;

    bool openSucceeds = true;
    bool configureSucceeds = true;
    bool purgeSucceeds = true;
    bool setBaudRateSucceeds = true;
    bool writeFails = false;
    bool echoes = false;      // every byte written comes back first, as from a loop-back plug
    qint64 writeLimit = -1;   // at most this many bytes per write are taken; -1: all
    int failingRead = 0;      // this read (counting from 1) fails; 0: none
    // From this read on (counting from 1) the device is gone; 0: never.
    int vanishingRead = 0;
    // The device is gone, as an unplugged one: writes and reads fail and say so.
    bool gone = false;
    bool heldElsewhere = false;   // open fails because another program holds the port
    // Why an open fails when openSucceeds is false.
    BackendFailure openRefusal = BackendFailure::Other;
    PortNameStatus nameStatus = PortNameStatus::SerialPort;   // what checkPortName answers
    bool pseudoTerminal = false;                              // what isPseudoTerminal answers

private:
    struct Step
    {
        std::optional<QByteArray> written;   // none: any write
        QByteArray answer;
    };
    void takeScriptStep(const QByteArray &bytes);

    QList<Step> script;
    bool portOpen = false;
    qint32 rate = 0;
    int readsSoFar = 0;
};

// A serial link over a scripted port, whose waits are logged in the port's calls; the link is
// made after the port and closes it before the port goes away.
struct ScriptedSerialLink
{
    ScriptedSerialBackend line;
    SerialLink link{line, line.waitRecorder()};
};
