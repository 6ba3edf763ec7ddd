/*
 * Plays the far end of a serial line from a queue of steps. A write takes the next step, notes any
 * difference and releases that step's answer into the pending input, from which reads are served.
 * Differences are collected rather than stopping the exchange, so a test has to look at them
 * afterwards.
 */
#include "scriptedserialbackend.h"

#include <cstring>

void ScriptedSerialBackend::expect(const QByteArray &written, const QByteArray &answer)
{
    script.append({written, answer});
}

void ScriptedSerialBackend::failNextWrite(qint64 reported)
{
    nextWriteReport = reported;
}

bool ScriptedSerialBackend::open(const QString &)
{
    ++openCalls;
    portOpen = openSucceeds;
    return portOpen;
}

bool ScriptedSerialBackend::configure(qint32 baudRate)
{
    rate = baudRate;
    rateChanges.append(baudRate);
    return portOpen;
}

bool ScriptedSerialBackend::setBaudRate(qint32 baudRate)
{
    // The attempt is recorded even when it is refused, while the rate in force stays as it was.
    rateChanges.append(baudRate);
    if (!portOpen || !setBaudRateSucceeds)
        return false;
    rate = baudRate;
    return true;
}

bool ScriptedSerialBackend::purge()
{
    pendingInput.clear();
    return portOpen;
}

qint64 ScriptedSerialBackend::write(const char *data, qint64 count)
{
    if (!portOpen)
        return -1;
    const QByteArray bytes(data, static_cast<int>(count));
    writes.append(bytes);
    writeRates.append(rate);
    // A write to a gone device is still recorded but leaves its script step in the queue.
    if (gone)
        return -1;
    if (script.isEmpty()) {
        mismatches.append(QStringLiteral("unexpected write %1").arg(QString::fromLatin1(bytes.toHex(' '))));
    } else {
        // The step is used up and its answer released even on a mismatch.
        const Step step = script.takeFirst();
        if (step.written != bytes)
            mismatches.append(QStringLiteral("wrote %1, expected %2")
                                  .arg(QString::fromLatin1(bytes.toHex(' ')),
                                       QString::fromLatin1(step.written.toHex(' '))));
        pendingInput.append(step.answer);
    }
    const qint64 reported = nextWriteReport;
    // The override serves one write; that write has still consumed its step, whatever count it
    // reports.
    nextWriteReport = -2;
    return reported == -2 ? count : reported;
}

qint64 ScriptedSerialBackend::read(char *data, qint64 count, int, int)
{
    if (!portOpen || gone)
        return -1;
    // Whatever has not arrived by now never will: the read ends short, as on a time-out.
    const qint64 available = qMin<qint64>(count, pendingInput.size());
    std::memcpy(data, pendingInput.constData(), static_cast<size_t>(available));
    pendingInput.remove(0, static_cast<int>(available));
    return available;
}

void ScriptedSerialBackend::close()
{
    ++closeCalls;
    portOpen = false;
}
