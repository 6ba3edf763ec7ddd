/*
 * Programs one image into the receiver's flash through the flash engine. Preparing starts an
 * engine session, opens the flash area and erases it where it is not blank; pieces are then
 * written, and verifying compares the chip's CRC with the one summed up while writing. Two flags
 * record how far the opening got, and closing undoes just that much. The image size given at the
 * start bounds the erase, the pieces and the final CRC. Pieces must come in ascending order
 * without gaps or repeats, because the running CRC follows the order of the calls.
 */
#include "loader/ctrekdevice.h"

#include "device/serialport.h"
#include "device/trace.h"
#include "flashengine/flashengine.h"
#include "loader/loaderresult.h"
#include "loader/portname.h"
#include "loader/sessionstartresult.h"

#include <cstring>

namespace {
// Storage the flash area description needs.
constexpr int kDeviceTextCapacity = 64;
constexpr int kRegionCapacity = 10;
// Answers of the blank check.
constexpr int kRangeBlank = 0;
// Not an error: it is the answer that leads to an erase, while other nonzero answers end the
// opening.
constexpr int kRangeNotBlank = 12;
} // namespace

int CTrekDevice::prepareFlash(const QString &portName, int area, qint32 rate, quint32 size)
{
    // Both values must be reset before each image: a CRC left from an earlier run would make
    // verifyFlash fail on good data.
    flashCrc = kCrcInitialValue;
    flashImageSize = size;
    const int result = openAndEraseArea(portName, area, rate);
    // openAndEraseArea returns from the middle on failure and leaves its clean-up to this call.
    if (result != Success)
        closeFlash();
    return result;
}

int CTrekDevice::openAndEraseArea(const QString &portName, int area, qint32 rate)
{
    QByteArray name;
    if (!portNameForSerialLayer(portName, name)) {
        qCDebug(lcLoader, "Start Session Result = %d.", int(EnginePortFailure));
        return CannotOpenPort;
    }
    qCDebug(lcLoader, "SiRFflashEngineEPStartSession");
    const int started = SiRFflashEngineEPStartSession(name, static_cast<quint32>(rate));
    if (started != EngineOk) {
        qCDebug(lcLoader, "Start Session Result = %d.", started);
        return loaderResultForSessionStart(started);
    }
    // Set as soon as the session has started, so that a failure in the steps below still ends it
    // in closeFlash.
    flashSessionOpen = true;

    char deviceText1[kDeviceTextCapacity] = {};
    char deviceText2[kDeviceTextCapacity] = {};
    EngineEPRegion regions[kRegionCapacity];
    EngineEPDeviceInfo info;
    // The description points into arrays on this stack frame, so it must not be kept after the
    // return. Only flashLimit is used further on.
    info.deviceText1 = deviceText1;
    info.deviceText1Capacity = kDeviceTextCapacity;
    info.deviceText2 = deviceText2;
    info.deviceText2Capacity = kDeviceTextCapacity;
    info.regions = regions;
    info.regionCapacity = kRegionCapacity;
    quint32 value = 0;
    const int opened = EngineEPOpen(static_cast<quint32>(area), 0, &value, &info);
    if (opened != EngineOk) {
        qCDebug(lcLoader, "EngineEPOpen Result = %d.", opened);
        return FlashOpenFail;
    }
    flashDeviceOpen = true;

    // Only the bytes the image will cover are checked; data behind them does not force an erase.
    const int blank = EngineEPCheckBlank(0, flashImageSize);
    if (blank != kRangeBlank && blank != kRangeNotBlank) {
        qCDebug(lcLoader, "EngineEPCheckBlank Result = %d.", blank);
        return FlashOpenFail;
    }
    qCDebug(lcLoader, "Open flash device");
    return blank == kRangeBlank ? Success : eraseSectorSets(info.flashLimit);
}

// Erases, in index order, the sector sets that begin below the image size, and none beyond
// the set that reaches the end of the flash.
int CTrekDevice::eraseSectorSets(quint32 flashLimit)
{
    qCDebug(lcLoader, "Flash Erase Start...");
    for (quint32 index = 0;; ++index) {
        quint32 start = 0;
        quint32 length = 0;
        const int info = GetSectorSetInfo(index, &start, &length);
        if (info != EngineOk) {
            qCDebug(lcLoader, "GetSectorSetInfo Result = %d.", info);
            return DeviceEraseFail;
        }
        // Whole sets are erased, so the last one may reach past the image. With sets of 0x10000
        // bytes and an image of 0x18000, the sets at 0 and 0x10000 are erased and the one at
        // 0x20000 ends the loop. A size of 0 erases nothing.
        if (start >= flashImageSize)
            break;
        const int erased = EraseSectorSet(start, length);
        if (erased != EngineOk) {
            qCDebug(lcLoader, "EraseSectorSet Result = %d.", erased);
            return DeviceEraseFail;
        }
        // Summed wide, so that a set reported up to the top of the address space ends the loop.
        if (quint64(start) + length >= flashLimit)
            break;
    }
    qCDebug(lcLoader, "Flash Erase Done");
    return Success;
}

int CTrekDevice::writeFlashPiece(quint32 length, quint32 offset, const unsigned char *data)
{
    if (!flashDeviceOpen)
        return SessionOpenFail;
    // Summed wide: a wrapped sum would let a piece far past the image through.
    if (quint64(offset) + length > flashImageSize)
        return DeviceEraseFail;

    const quint32 pieceLength = qMin(length, kPieceSize);
    unsigned char piece[kPieceSize];
    if (pieceLength > 0)
        std::memcpy(piece, data, pieceLength);
    // The CRC takes in exactly the bytes handed to the engine below, and its last value is the
    // start for the next piece.
    crc16Update(piece, pieceLength, flashCrc, &flashCrc);
    const int programmed = EngineEPProgram(offset, piece, pieceLength);
    if (programmed != EngineOk) {
        qCDebug(lcLoader, "Result = %d.", programmed);
        // One failed piece ends the run: the flags are cleared, so later pieces and verifyFlash
        // return SessionOpenFail.
        closeFlash();
        return DeviceWriteFail;
    }
    return Success;
}

int CTrekDevice::verifyFlash()
{
    if (!flashDeviceOpen)
        return SessionOpenFail;
    quint16 chipCrc = 0;
    // The chip must start from the same value as the running CRC, or equal data would give
    // different sums. It covers the full image size, so an image written only in part does not
    // count as complete.
    const int computed = EngineEPComputeCrc(0, flashImageSize, kCrcInitialValue, &chipCrc);
    int result = Success;
    if (computed != EngineOk) {
        qCDebug(lcLoader, "Result = %d.", computed);
        result = DeviceChecksumFail;
    } else if (chipCrc != flashCrc) {
        qCDebug(lcLoader, "Result = %d.", int(DeviceChecksumFail));
        result = DeviceChecksumFail;
    }
    // The flash is closed whether the sums match or not, so verifying can be done once per
    // preparation.
    closeFlash();
    return result;
}

int CTrekDevice::closeFlash()
{
    // The device is closed before the session it was opened in. Cleared flags make repeated calls
    // harmless to the engine, which matters because a run closes here and again when its result is
    // reported.
    if (flashDeviceOpen) {
        EngineEPClose();
        flashDeviceOpen = false;
    }
    if (flashSessionOpen) {
        SiRFflashEngineEPEndSession();
        flashSessionOpen = false;
    } else {
        // Releases a port left open by a failed session start.
        serialClose();
    }
    return Success;
}
