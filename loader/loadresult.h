#pragma once

#include <QMetaType>
#include <QString>

// The stage of a programming run that a result belongs to.
enum class LoadStep {
    Prepare,      // mode switch, engine session, area open, blank check and erase
    WriteChunk,   // one chunk of the image
    Finish,       // CRC comparison, area and session closed
};

// Why a programming run failed. Each has one row in the table of user texts.
enum class LoadError {
    None,
    NoSession,   // no probed receiver to program: "<stage> -> Unspecified error..."
    CannotOpenPort,
    FlashOpenFail,
    DeviceEraseFail,
    DeviceWriteFail,
    DeviceChecksumFail,
    UserCancel,
    SessionAlreadyOpen,
    LoaderError,   // the boot stub was refused
    ComError,      // the chip did not answer its identification or clock set-up, or the port
                   // did not take the flash-update command
    SessionOpenFail,
    BurnerError,
    InvalidFileType,
    InvalidFileSize,
    DatabaseTooLarge,   // the image is larger than the receiver's flash: refused before erasing
    // The receiver describes its flash area in an open reply longer than a reply can hold: two
    // whole replies of the same length in a row. Nothing was erased.
    FlashDescriptionTooLong,
};

// What the receiver's port did to a run, beside the run's result.
enum class PortTrouble {
    None,
    InUse,          // another program holds the port
    Disconnected,   // the port went away while the run used it
};

// What became of the receiver's database during a run.
enum class DatabaseState {
    Untouched,    // nothing erased or written yet: the old database is still there
    Incomplete,   // an erase or a write began, and the chip's CRC has not matched
    Complete,     // the chip's CRC of the new database matched what was sent
};

struct LoadResult
{
    LoadError error = LoadError::None;
    LoadStep step = LoadStep::Prepare;
    PortTrouble portTrouble = PortTrouble::None;
    int retries = 0;           // flash engine exchanges sent again during the run
    int sessionRestarts = 0;   // engine sessions started again after a damaged reply
    DatabaseState database = DatabaseState::Untouched;
    // Where a failed run stopped, wherever it applies; -1 where it does not.
    int chunk = -1;             // the chunk being written, counted from 0
    qint64 offset = -1;         // that chunk's byte offset in the image
    qint64 burnerStatus = -1;   // the status word of the burner's failing command, when it answered
    int burnerRequest = -1;     // the opcode of that command, when it answered
    int flashDescriptionSize = -1;   // the size of the open reply that could not be held, in bytes
    QString reason{};                // the system's words for the port's failure
    bool receiverSilent = false;     // the failing request got nothing back: no answer, no reply

    bool ok() const { return error == LoadError::None; }
};
Q_DECLARE_METATYPE(LoadResult)
Q_DECLARE_METATYPE(DatabaseState)

// The text that ends a run in the Handy Info panel: "Flash Programming Done." for success,
// "Flash programming failed." followed by the error's text, or the stage's legacy name followed
// by " -> Unspecified error..." when there was no session.
QString loadResultText(const LoadResult &result);
// The result's stable identifier for scripts ("ok", "flash-write-failed"), the same whatever
// language the texts are in.
QString loadResultCode(const LoadResult &result);
// What the Handy Info panel shows at the end of a run: the result's text, followed by
// " (the receiver was disconnected)" when the port went away during the run.
QString loadOutcomeText(const LoadResult &result);
// The identifier of what the port did to a run ("in-use", "disconnected"); empty for none.
QString portTroubleCode(PortTrouble trouble);
// The note that follows the result's text when the port went away during the run.
QString disconnectionNote();
// What the command line adds on its error stream about the port of a run: that another program
// holds portName, or the disconnection note; empty when the port gave no trouble.
QString portTroubleNote(const LoadResult &result, const QString &portName);
