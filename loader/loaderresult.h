#pragma once

#include <QString>

// Result codes of the loader and the device link; 0 is success.
enum LoaderResult : int {
    Success = 0,
    GeneralFailure = 1,
    WriteFailure = 2,
    ReadFailure = 3,
    BufferFull = 4,
    MessageTimeout = 5,
    CannotOpenPort = 6,
    CannotOpenFile = 7,
    FlashOpenFail = 8,
    DeviceEraseFail = 9,
    DeviceWriteFail = 10,
    DeviceChecksumFail = 11,
    UserCancel = 12,
    SessionAlreadyOpen = 13,
    LoaderError = 14,
    ComError = 15,
    SessionOpenFail = 16,
    BurnerError = 17,
    InternetReadError = 18,
    InvalidFileType = 19,
    InvalidFileSize = 20,
};

// The text appended to "Flash programming failed." for a failure code.
QString loaderResultText(int code);

// The status text that ends a programming run with code: "Flash programming done. " for 0,
// else "Flash programming failed." directly followed by loaderResultText(code).
QString programmingResultText(int code);
