#pragma once

#include "loader/loadresult.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class FlashEngine;
class SerialLink;

// Rate of the flash engine's burner.
constexpr qint32 kFlashBaudRate = 230400;

// Writes one image into the receiver's flash through the link and the engine over it:
// prepare, then write each piece in order from offset 0, then finish. Every failure and
// finish() end the run the same way: the flash area and the engine session are closed (or
// the port released), and the receiver is restarted into its firmware.
class Programmer
{
public:
    // stopRequested, when given, is asked between the exchanges of prepare(): once it answers
    // true, prepare() ends the run as a failure would, with UserCancel.
    Programmer(SerialLink &link, FlashEngine &engine, std::function<bool()> stopRequested = {});
    ~Programmer();   // closes what a run left open, without restarting the receiver
    Programmer(const Programmer &) = delete;
    Programmer &operator=(const Programmer &) = delete;

    // Checks the image type (1: cache database, flash area 3; 2: firmware, flash area 0) and size, switches the receiver on portName into its boot loader
    // (by the flash-update command when it runs its firmware, else by the line sequence),
    // starts the engine, opens the image's flash area and erases what the image will take
    // unless that range is blank already.
    LoadResult prepare(const QString &portName, bool runsFirmware, qint32 imageType, qint32 size);
    // Programs up to kChunkSize bytes of data at offset and adds them to the running CRC.
    LoadResult write(quint32 offset, const unsigned char *data, quint32 length);
    // Compares the chip's CRC of the image with the running CRC and ends the run.
    LoadResult finish();
    // Ends a run before its end, as a failure at the write step would.
    LoadResult abandon(LoadError reason);

    // Closes the flash area and the engine session, or releases the port when no session
    // started; the receiver is left where it is.
    void close();
    bool isAreaOpen() const { return areaOpen; }

private:
    LoadError startAndOpenArea(quint32 area);
    LoadError eraseSectorSets(quint32 flashLimit);
    // Closes, restarts the receiver into its firmware and counts the run's retries into result.
    LoadResult endRun(LoadResult result);
    // Flash engine exchanges sent again during this run; 0 when it never reached the engine.
    int retries() const;
    bool stopping() const { return stopRequested && stopRequested(); }

    SerialLink &link;
    FlashEngine &engine;
    std::function<bool()> stopRequested;
    QString port;
    bool engineReached = false;   // this run has started the engine's session start
    qint64 failedStatus = -1;     // the status word of the burner's last failed command this run
    bool areaOpen = false;
    quint16 crc = 0xFFFF;
    quint32 imageSize = 0;
};
