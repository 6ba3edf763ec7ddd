#include "loader/programmer.h"

#include "device/seriallink.h"
#include "flashengine/flashengine.h"
#include "loader/loadertrace.h"
#include "loader/programmingpace.h"
#include "loader/receivermodeswitch.h"
#include "loader/sessionstarterror.h"

#include <algorithm>
#include <utility>

namespace {
struct ImageKind
{
    qint32 imageType;
    quint32 flashArea;
    quint32 maximumSize;
};

constexpr ImageKind kImageKinds[] = {
    {kCacheDatabaseImageType, 3, 0x1FA000},
    {kFirmwareImageType, 0, 0x80000},
};

const ImageKind *imageKindFor(qint32 imageType)
{
    const auto kind =
        std::find_if(std::cbegin(kImageKinds), std::cend(kImageKinds),
                     [imageType](const ImageKind &k) { return k.imageType == imageType; });
    return kind == std::cend(kImageKinds) ? nullptr : kind;
}

// Answers of the blank check.
constexpr quint32 kRangeBlank = 0;
constexpr quint32 kRangeNotBlank = 12;

// A failed flash command in the debug log.
QByteArray failureText(const CommandResult &result)
{
    return result.answered ? "status " + QByteArray::number(result.status)
                           : QByteArrayLiteral("no reply");   // not translated: for the log
}

LoadResult atChunk(LoadResult result, quint32 offset)
{
    result.chunk = int(offset / quint32(kChunkSize));
    result.offset = offset;
    return result;
}
}   // namespace

Programmer::Programmer(SerialLink &serialLink, FlashEngine &flashEngine,
                       std::function<bool()> stopCheck)
    : link(serialLink), engine(flashEngine), stopRequested(std::move(stopCheck))
{
}

Programmer::~Programmer()
{
    // An engine session left open would keep the receiver in its burner.
    if (areaOpen || engine.isSessionOpen())
        close();
}

LoadResult Programmer::prepare(const QString &portName, bool receiverRunsFirmware, qint32 imageType,
                               qint32 size)
{
    port = portName;
    runsFirmware = receiverRunsFirmware;
    engineReached = false;
    database = DatabaseState::Untouched;
    sessionRestarts = 0;
    earlierSessionRetries = 0;
    failedStatus = -1;
    failedRequest = -1;
    oversizedDescription = -1;
    const ImageKind *kind = imageKindFor(imageType);
    if (!kind)
        return endRun({LoadError::InvalidFileType, LoadStep::Prepare});
    // Taken unsigned, so that a negative size is refused as well.
    if (static_cast<quint32>(size) > kind->maximumSize)
        return endRun({LoadError::InvalidFileSize, LoadStep::Prepare});

    const LoadError switched = switchToBootLoader();
    if (stopping())
        return endRun({LoadError::UserCancel, LoadStep::Prepare});
    if (switched != LoadError::None)
        return endRun({switched, LoadStep::Prepare});

    crc = kFlashCrcStart;
    imageSize = static_cast<quint32>(size);
    const LoadError error = startAndOpenArea(kind->flashArea);
    if (error != LoadError::None)
        return endRun({error, LoadStep::Prepare});
    return {LoadError::None, LoadStep::Prepare};
}

// A receiver that answered the version query runs its firmware and takes the command;
// otherwise only the line sequence reaches its boot loader. A switch that failed ends the run:
// no boot loader would listen to the session start, which could only wait for it in vain.
LoadError Programmer::switchToBootLoader()
{
    const ModeSwitchResult switched = runsFirmware ? sendFlashUpdateCommand(link, port)
                                                   : restartReceiverIntoBootLoader(link, port);
    switch (switched) {
    case ModeSwitchResult::Done:
        return LoadError::None;
    case ModeSwitchResult::CannotOpenPort:
        return LoadError::CannotOpenPort;
    case ModeSwitchResult::WriteFailure:   // the port opened but did not take the command
        break;
    }
    qCDebug(lcLoader, "The flash-update command did not go out whole");
    return LoadError::ComError;
}

LoadError Programmer::startAndOpenArea(quint32 area)
{
    for (;;) {
        const LoadError error = startAndOpenAreaOnce(area);
        // Once an erase went out the old contents may be gone: no restart then.
        if (error == LoadError::None || error == LoadError::UserCancel
            || database != DatabaseState::Untouched || sessionRestarts == kMaxSessionRestarts
            || !engine.replyDamagedOnLine() || stopping())
            return error;
        ++sessionRestarts;
        qCDebug(lcLoader, "reply damaged on the line before the erase: session restart %d of %d",
                sessionRestarts, kMaxSessionRestarts);
        earlierSessionRetries += engine.retries();
        close();
        restartReceiverIntoFirmware(link, port);
        const LoadError switched = switchToBootLoader();
        if (switched != LoadError::None)
            return switched;
    }
}

LoadError Programmer::startAndOpenAreaOnce(quint32 area)
{
    qCDebug(lcLoader, "starting the flash session");
    engineReached = true;
    const EngineError started = engine.startSession(port, kFlashBaudRate);
    if (started != EngineError::None) {
        qCDebug(lcLoader, "starting the flash session failed: engine error %d", int(started));
        return loadErrorForSessionStart(started);
    }
    if (stopping())
        return LoadError::UserCancel;

    FlashAreaInfo info;
    const CommandResult opened = engine.openArea(area, 0, &info);
    if (!opened.ok()) {
        noteRefusal(opened);
        qCDebug(lcLoader, "opening flash area %u failed: %s", area,
                failureText(opened).constData());
        if (engine.oversizedAreaDescription() > 0) {
            oversizedDescription = engine.oversizedAreaDescription();
            return LoadError::FlashDescriptionTooLong;
        }
        return LoadError::FlashOpenFail;
    }
    areaOpen = true;
    if (stopping())
        return LoadError::UserCancel;

    // An image that cannot fit would only be found out at the CRC, after the old database had
    // been erased: refuse it while that database is still whole.
    if (imageSize > info.flashLimit) {
        qCDebug(lcLoader, "image of %u bytes over the flash limit of %u", imageSize,
                info.flashLimit);
        return LoadError::DatabaseTooLarge;
    }

    const CommandResult blank = engine.checkBlank(0, imageSize);
    if (!blank.answered || (blank.status != kRangeBlank && blank.status != kRangeNotBlank)) {
        noteRefusal(blank);
        qCDebug(lcLoader, "checking the image's range for blank failed: %s",
                failureText(blank).constData());
        return LoadError::FlashOpenFail;
    }
    qCDebug(lcLoader, "flash area %u open, the image's range %s", area,
            blank.status == kRangeBlank ? "blank" : "to be erased");
    return blank.status == kRangeBlank ? LoadError::None : eraseSectorSets(info.flashLimit);
}

// Erases, in index order, the sector sets that begin below the image size, and none beyond
// the set that reaches the end of the flash.
LoadError Programmer::eraseSectorSets(quint32 flashLimit)
{
    qCDebug(lcLoader, "erasing the sector sets the image takes");
    for (quint32 index = 0;; ++index) {
        if (stopping())
            return LoadError::UserCancel;
        FlashRegion set;
        const CommandResult found = engine.sectorSetInfo(index, &set);
        if (!found.ok()) {
            noteRefusal(found);
            qCDebug(lcLoader, "reading sector set %u failed: %s", index,
                    failureText(found).constData());
            return LoadError::DeviceEraseFail;
        }
        if (set.start >= imageSize)
            break;
        if (stopping())
            return LoadError::UserCancel;
        markDatabase(DatabaseState::Incomplete);
        const CommandResult erased = engine.eraseSectorSet(set);
        if (!erased.ok()) {
            noteRefusal(erased);
            qCDebug(lcLoader, "erasing sector set %u failed: %s", index,
                    failureText(erased).constData());
            return LoadError::DeviceEraseFail;
        }
        // Summed wide, so that a set reported up to the top of the address space ends the loop.
        if (quint64(set.start) + set.length >= flashLimit)
            break;
    }
    qCDebug(lcLoader, "erase done");
    return LoadError::None;
}

LoadResult Programmer::write(quint32 offset, const unsigned char *data, quint32 length)
{
    if (!areaOpen)
        return endRun({LoadError::SessionOpenFail, LoadStep::WriteChunk});
    // Summed wide: a wrapped sum would let a piece far past the image through.
    if (quint64(offset) + length > imageSize)
        return endRun(atChunk({LoadError::DeviceEraseFail, LoadStep::WriteChunk}, offset));

    const quint32 pieceLength = std::min(length, quint32(kChunkSize));
    crc = crc16Update(data, pieceLength, crc);
    markDatabase(DatabaseState::Incomplete);
    const CommandResult programmed = engine.program(offset, data, pieceLength);
    if (!programmed.ok()) {
        noteRefusal(programmed);
        qCDebug(lcLoader, "programming the chunk at %u failed: %s", offset,
                failureText(programmed).constData());
        return endRun(atChunk({LoadError::DeviceWriteFail, LoadStep::WriteChunk}, offset));
    }
    return {LoadError::None, LoadStep::WriteChunk};
}

LoadResult Programmer::finish()
{
    if (!areaOpen)
        return endRun({LoadError::SessionOpenFail, LoadStep::Finish});
    quint16 chipCrc = 0;
    const CommandResult computed = engine.computeCrc(0, imageSize, kFlashCrcStart, &chipCrc);
    if (!computed.ok()) {
        noteRefusal(computed);
        qCDebug(lcLoader, "reading the chip's CRC failed: %s", failureText(computed).constData());
        return endRun({LoadError::DeviceChecksumFail, LoadStep::Finish});
    }
    if (chipCrc != crc) {
        qCDebug(lcLoader, "the chip's CRC %04x differs from the image's %04x", unsigned(chipCrc),
                unsigned(crc));
        return endRun({LoadError::DeviceChecksumFail, LoadStep::Finish});
    }
    markDatabase(DatabaseState::Complete);
    return endRun({LoadError::None, LoadStep::Finish});
}

int Programmer::retries() const
{
    return engineReached ? earlierSessionRetries + engine.retries() : 0;
}

LoadResult Programmer::abandon(LoadError reason)
{
    return endRun({reason, LoadStep::WriteChunk});
}

// Every run ends here, good or bad: nothing of the flash session stays open and the receiver
// restarts into its firmware.
LoadResult Programmer::endRun(LoadResult result)
{
    // Told before the close, whose requests leave their own outcome.
    result.receiverSilent = !result.ok() && engineReached && engine.receiverStayedSilent();
    close();
    endRunInFirmware(link, port);
    result.retries = retries();
    result.database = database;
    result.sessionRestarts = sessionRestarts;
    if (!result.ok()) {
        result.burnerStatus = failedStatus;
        result.burnerRequest = failedRequest;
        result.flashDescriptionSize = oversizedDescription;
    }
    return result;
}

// A failed flash command: the burner's status word and the request it answered, or nothing when
// no reply came.
void Programmer::noteRefusal(const CommandResult &result)
{
    failedStatus = result.answered ? qint64(result.status) : -1;
    failedRequest = result.answered ? int(result.request) : -1;
}

void Programmer::markDatabase(DatabaseState state)
{
    if (state == database)
        return;
    database = state;
    if (databaseChanged)
        databaseChanged(state);
}

void Programmer::close()
{
    if (areaOpen) {
        engine.closeArea();
        areaOpen = false;
    }
    if (engine.isSessionOpen())
        engine.endSession();
    else
        link.close();   // releases a port left open by a failed session start
}
