/*
 * Turns the loader's integer result codes into fixed English status texts. programmingResultText
 * starts the sentence and takes its ending from loaderResultText.
 */
#include "loader/loaderresult.h"

#include <array>

QString loaderResultText(int code)
{
    // The position is the code, so the 21 rows must follow LoaderResult from 0 to 20.
    static const std::array<const char *, 21> texts = {
        "",
        " ",
        "  ... Write Failure",
        "  ... Read Failure",
        "  ... Buffer Full",
        "  ... Message Timeout",
        "  ... Cannot Open Port",
        "  ... Cannot Open File",
        "  ... Flash Open Fail",
        "  ... Device Erase Fail",
        "  ... Device Write Fail",
        "  ... Device Checksum Fail",
        "  ... User Cancel",
        "  ... Session Already Open",
        "  ... Loader Error",
        "  ... COM Error",
        "  ... Session Open Fail",
        "  ... Burner Error",
        "  ... Internet Read Error",
        "  ... Invalid File Type",
        "  ... Invalid File Size",
    };
    // Tested before the cast to an unsigned index. Code 99 gives an empty text, leaving a bare
    // "Flash programming failed."
    if (code < 0 || code >= static_cast<int>(texts.size()))
        return QString();
    return QString::fromLatin1(texts[static_cast<size_t>(code)]);
}

QString programmingResultText(int code)
{
    if (code == Success)
        return QStringLiteral("Flash programming done. ");
    return QStringLiteral("Flash programming failed.") + loaderResultText(code);
}
