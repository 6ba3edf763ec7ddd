#pragma once

#include "loader/loadresult.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

class FlashEngine;
struct CommandResult;
class SerialLink;

// Rate of the flash engine's burner.
constexpr qint32 kFlashBaudRate = 230400;
// Engine sessions started again in one run after a reply the line damaged.
constexpr int kMaxSessionRestarts = 2;

// Writes one image into the receiver's flash through the link and the engine over it:
// prepare, then write each piece in order from offset 0, then finish. Every failure and
// finish() end the run the same way: the flash area and the engine session are closed (or
// the port released), and the receiver is restarted into its firmware.
//
// A reply the line damaged during the session start or the area's preparation, before anything
// was erased, restarts the receiver into its firmware, switches it into its boot loader again
// and starts a new session, at most kMaxSessionRestarts times: the chip may have taken a
// request that cannot go again (the boot packet, the rate change, the burner start, the open).
class Programmer
{
public:
    // stopRequested, when given, is asked between the exchanges of prepare(): once it answers
    // true, prepare() ends the run as a failure would, with UserCancel.
    Programmer(SerialLink &link, FlashEngine &engine, std::function<bool()> stopRequested = {});
    ~Programmer();   // closes what a run left open, without restarting the receiver
    Programmer(const Programmer &) = delete;
    Programmer &operator=(const Programmer &) = delete;

    // Checks the image type (kCacheDatabaseImageType goes into flash area 3, kFirmwareImageType
    // into area 0) and size, switches the receiver on portName into its boot loader
    // (by the flash-update command when it runs its firmware, else by the line sequence; a port
    // that does not open ends the run with CannotOpenPort, a command not written with ComError),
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

    // Called on the running thread each time the receiver's database changes state during a
    // run: the first erase or write makes it Incomplete, a matching CRC Complete.
    void onDatabaseChange(std::function<void(DatabaseState)> changed)
    {
        databaseChanged = std::move(changed);
    }

private:
    // Starts the session and prepares the area, again after a damaged reply while nothing is
    // erased yet.
    LoadError startAndOpenArea(quint32 area);
    LoadError startAndOpenAreaOnce(quint32 area);
    LoadError switchToBootLoader();
    LoadError eraseSectorSets(quint32 flashLimit);
    // Closes, restarts the receiver into its firmware and counts the run's retries into result.
    LoadResult endRun(LoadResult result);
    // Flash engine exchanges sent again during this run; 0 when it never reached the engine.
    int retries() const;
    bool stopping() const { return stopRequested && stopRequested(); }
    void noteRefusal(const CommandResult &result);
    void markDatabase(DatabaseState state);

    SerialLink &link;
    FlashEngine &engine;
    std::function<bool()> stopRequested;
    QString port;
    bool runsFirmware = false;    // the receiver answered the version query
    bool engineReached = false;   // this run has started the engine's session start
    int sessionRestarts = 0;
    int earlierSessionRetries = 0;   // retries of the sessions this run started before the last
    qint64 failedStatus = -1;        // the status word of the burner's last failed command this run
    int failedRequest = -1;          // the opcode of that command
    int oversizedDescription = -1;   // the size of an open reply too long to hold, this run
    bool areaOpen = false;
    quint16 crc = 0;   // the running CRC of what was written, from kFlashCrcStart
    quint32 imageSize = 0;
    DatabaseState database =
        DatabaseState::Untouched;   // Incomplete from the first erase request on
    std::function<void(DatabaseState)> databaseChanged;
};
