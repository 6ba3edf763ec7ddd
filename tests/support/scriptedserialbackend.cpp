/*
 * Simulates a serial device in memory by turning writes into readable input. A write on an open
 * port that is not set to fail consumes one script step and appends its answer to pendingInput,
 * from which read() drains. Each port operation logs itself before checking state, so refused
 * calls appear in the log too. Closing or reopening changes only portOpen: script, pending input,
 * read count and gone carry over.
 */
#include "scriptedserialbackend.h"

#include <algorithm>
#include <cstring>

namespace {
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}
}   // namespace

WaitFunction ScriptedSerialBackend::waitRecorder()
{
    // The closure holds this, so it must not be called after the backend is destroyed.
    return [this](int milliseconds) { calls << QStringLiteral("wait %1").arg(milliseconds); };
}

void ScriptedSerialBackend::expect(const QByteArray &bytes, const QByteArray &answer)
{
    script.append({bytes, answer});
}

void ScriptedSerialBackend::answerWrites(const QList<QByteArray> &answers)
{
    // nullopt disables the comparison; an empty QByteArray would instead demand an empty write.
    for (const QByteArray &answer : answers)
        script.append({std::nullopt, answer});
}

QStringList ScriptedSerialBackend::callsOf(const QString &kind) const
{
    QStringList found;
    std::copy_if(
        calls.cbegin(), calls.cend(), std::back_inserter(found),
        [&kind](const QString &call) { return call.section(QLatin1Char(' '), 0, 0) == kind; });
    return found;
}

bool ScriptedSerialBackend::open(const QString &name)
{
    calls << QStringLiteral("open ") + name;
    portOpen = openSucceeds && !heldElsewhere;
    return portOpen;
}

bool ScriptedSerialBackend::configure(qint32 baudRate)
{
    calls << QStringLiteral("configure %1").arg(baudRate);
    // The rate is stored even when configure() reports failure, whereas setBaudRate() keeps the
    // old one.
    rate = baudRate;
    return portOpen && configureSucceeds;
}

bool ScriptedSerialBackend::setBaudRate(qint32 baudRate)
{
    calls << QStringLiteral("setBaudRate %1").arg(baudRate);
    if (!portOpen || !setBaudRateSucceeds)
        return false;
    rate = baudRate;
    return true;
}

bool ScriptedSerialBackend::setDataTerminalReady(bool high)
{
    calls << QStringLiteral("dtr %1").arg(int(high));
    return portOpen;
}

bool ScriptedSerialBackend::setRequestToSend(bool high)
{
    calls << QStringLiteral("rts %1").arg(int(high));
    return portOpen;
}

bool ScriptedSerialBackend::purge()
{
    calls << QStringLiteral("purge");
    pendingInput.clear();
    return portOpen && purgeSucceeds;
}

qint64 ScriptedSerialBackend::write(const char *data, qint64 count)
{
    const QByteArray bytes(data, count);
    calls << QStringLiteral("write ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
    if (!portOpen)
        return -1;
    writes.append(bytes);
    writeRates.append(rate);
    // A failing write is recorded in writes and writeRates but leaves the script step for the next
    // attempt.
    if (writeFails || gone)
        return -1;
    const qint64 taken = writeLimit < 0 ? count : std::min(count, writeLimit);
    written.append(bytes.left(taken));
    // The echo is queued before the step's answer, so reads return it first.
    if (echoes)
        pendingInput.append(bytes.left(taken));
    // The step is checked against the full request, not the part taken: with writeLimit 4, a
    // 6-byte write returns 4, and sending the remaining 2 bytes consumes another step.
    takeScriptStep(bytes);
    return taken;
}

void ScriptedSerialBackend::takeScriptStep(const QByteArray &bytes)
{
    if (script.isEmpty()) {
        mismatches.append(QStringLiteral("unexpected write %1").arg(hex(bytes)));
        return;
    }
    const Step step = script.takeFirst();
    if (step.written && *step.written != bytes)
        mismatches.append(
            QStringLiteral("wrote %1, expected %2").arg(hex(bytes), hex(*step.written)));
    pendingInput.append(step.answer);
}

qint64 ScriptedSerialBackend::read(char *data, qint64 count, int intervalMs, int totalMs)
{
    calls << QStringLiteral("read %1 %2 %3").arg(count).arg(intervalMs).arg(totalMs);
    if (!portOpen)
        return -1;
    ++readsSoFar;
    // The count is at least 1 here, so 0 never matches. Once set, gone stays set, while
    // failingRead fails a single read and leaves pendingInput intact.
    gone = gone || readsSoFar == vanishingRead;
    if (readsSoFar == failingRead || gone)
        return -1;
    // Whatever has not arrived by now never will: the read ends short, as on a time-out.
    const qint64 taken = std::min<qint64>(count, pendingInput.size());
    std::memcpy(data, pendingInput.constData(), size_t(taken));
    pendingInput.remove(0, taken);
    return taken;
}

void ScriptedSerialBackend::close()
{
    calls << QStringLiteral("close");
    portOpen = false;
}

BackendFailure ScriptedSerialBackend::lastFailure() const
{
    if (heldElsewhere)
        return BackendFailure::InUse;
    if (gone)
        return BackendFailure::Gone;
    return portOpen ? BackendFailure::Other : openRefusal;
}
