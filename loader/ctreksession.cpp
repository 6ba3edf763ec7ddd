/*
 * Keeps what is known about the connected receiver, namely its port, versions and status text, and
 * passes flash and reset requests to the device with that port. Probing fills this state and has
 * to come first, since the later calls take the port name from it. A successful version query also
 * sets the flag by which the loader chooses how to reach the boot loader.
 */
#include "loader/ctreksession.h"

#include "device/trace.h"
#include "device/wait.h"
#include "loader/ctrekdevice.h"
#include "loader/loaderresult.h"

#include <cstring>

namespace {
// Counts the first query too, so there is one retry.
constexpr int kVersionQueryAttempts = 2;
// Pause after the run-mode reset that precedes the second version query.
constexpr int kRestartPauseMs = 1000;

const char kUpdateKitDetected[] = "The Trekora Update Kit detected!";
const char kDetectionFailed[] = "The Trekora detection failed.";
const char kReceiverDetected[] = "The Trekora detected!";
const char kUnknownFirmware[] = "Unknown firmware version";
const char kUnknownDatabase[] = "Unknown database version";

// The texts are never null: the window tells a null text (keep the label) from an empty one.
QString emptyText()
{
    return QStringLiteral("");
}

// One character per byte, up to the first zero byte and never past the buffer.
QString replyText(const char *reply)
{
    // The bounded length also covers a reply that fills the buffer without a zero byte.
    const qsizetype length = static_cast<qsizetype>(qstrnlen(reply, kVersionReplySize));
    return length == 0 ? emptyText() : QString::fromLatin1(reply, length);
}
} // namespace

CTrekSession::CTrekSession(IProgressBar *progressSink, qint32 flashBaudRate)
    : device(new CTrekDevice(progressSink)), progressSink(progressSink), status(emptyText()),
      firmware(emptyText()), database(emptyText()), flashBaudRate(flashBaudRate)
{
}

CTrekSession::~CTrekSession()
{
    delete device;
}

int CTrekSession::probeDevice(bool detect, bool readVersions)
{
    int result = Success;
    if (detect) {
        // Old results go first, so a failed detection does not leave the port of an earlier one in
        // use.
        portList.clear();
        portName.clear();
        device->listCandidatePorts(portList);
        if (device->detectReceiverPort(portName)) {
            status = QString::fromLatin1(kUpdateKitDetected);
        } else {
            status = QString::fromLatin1(kDetectionFailed);
            result = GeneralFailure;
        }
    }
    if (!readVersions)
        return result;

    for (int attempt = 1; attempt <= kVersionQueryAttempts; ++attempt) {
        // Cleared before each attempt, so that a failed query cannot leave part of an older reply
        // behind.
        firmwareReply[0] = '\0';
        databaseReply[0] = '\0';
        versionsKnown = false;
        // This replaces the result of the detection: with both steps asked for, the caller learns
        // only how the query ended. The query runs even when no port was detected.
        result = device->queryVersions(portName, firmwareReply, databaseReply);
        if (result == Success) {
            versionsKnown = true;
            firmware = replyText(firmwareReply);
            database = replyText(databaseReply);
            // Overwrites the text set by the detection. When both attempts fail, that text stays
            // and only the two version texts tell of the failure.
            status = QString::fromLatin1(kReceiverDetected);
            break;
        }
        qCDebug(lcLoader, "Version query attempt %d failed, result %d", attempt, result);
        firmware = QString::fromLatin1(kUnknownFirmware);
        database = QString::fromLatin1(kUnknownDatabase);
        // The reset and its pause serve the next attempt, so they are left out after the last one.
        if (attempt < kVersionQueryAttempts) {
            device->runModeReset(portName);
            waitMilliseconds(kRestartPauseMs);
        }
    }
    return result;
}

QString CTrekSession::statusText() const
{
    return status;
}

QString CTrekSession::firmwareText() const
{
    return firmware;
}

QString CTrekSession::databaseText() const
{
    return database;
}

void CTrekSession::setStatusText(const QString &text)
{
    status = text;
}

int CTrekSession::clear()
{
    // With the flag down, pgrmInit takes the line sequence instead of the flash-update command
    // until a query succeeds again.
    versionsKnown = false;
    firmwareReply[0] = '\0';
    databaseReply[0] = '\0';
    portList.clear();
    // After this the calls that need a port have none until probeDevice detects one again.
    portName.clear();
    status = emptyText();
    firmware = emptyText();
    database = emptyText();
    return Success;
}

int CTrekSession::closeDevice()
{
    // Can be called with no flash open; the device then just releases the serial port.
    return device->closeFlash();
}

int CTrekSession::beginFlash(quint32 size, int area)
{
    // The port and the rate come from the session, so the caller chooses only the size and the
    // flash area.
    return device->prepareFlash(portName, area, flashBaudRate, size);
}

int CTrekSession::writeFlash(quint32 length, quint32 offset, const unsigned char *data)
{
    return device->writeFlashPiece(length, offset, data);
}

int CTrekSession::finishFlash()
{
    // Verifying also closes the flash, so the next image needs a new beginFlash.
    return device->verifyFlash();
}

int CTrekSession::runModeReset()
{
    return device->runModeReset(portName);
}

int CTrekSession::bootModeReset()
{
    return device->bootModeReset(portName);
}

int CTrekSession::sendFlashUpdateCommand()
{
    return device->sendFlashUpdateCommand(portName);
}
