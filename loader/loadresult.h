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
    NoSession,            // no probed receiver to program: "<stage> -> Unspecified error..."
    CannotOpenPort,
    FlashOpenFail,
    DeviceEraseFail,
    DeviceWriteFail,
    DeviceChecksumFail,
    UserCancel,
    SessionAlreadyOpen,
    LoaderError,          // the boot stub was refused
    ComError,             // the chip did not answer its identification or clock set-up
    SessionOpenFail,
    BurnerError,
    InvalidFileType,
    InvalidFileSize,
    DatabaseTooLarge,     // the image is larger than the receiver's flash: refused before erasing
};

struct LoadResult
{
    LoadError error = LoadError::None;
    LoadStep step = LoadStep::Prepare;

    bool ok() const { return error == LoadError::None; }
};
Q_DECLARE_METATYPE(LoadResult)

// The text that ends a run in the Handy Info panel: "Flash Programming Done." for success,
// "Flash programming failed." followed by the error's text, or the stage's legacy name followed
// by " -> Unspecified error..." when there was no session.
QString loadResultText(const LoadResult &result);
