/*
 * Turns a LoadResult into the short texts that end a run and into stable identifiers for scripts.
 * The texts are stored as marked English literals and pass through guiText when they are asked
 * for, so they follow the translation installed at that moment. Identifiers and stage names bypass
 * guiText and stay the same in every language. Trouble with the port is kept apart from the error
 * itself and is added as a note or reported by its own identifier.
 */
#include "loader/loadresult.h"

#include "device/seriallink.h"
#include "flashengine/enginetransport.h"

#include <QCoreApplication>

namespace {
// The names the programming stages had; users have seen them in the texts below.
const char kPrepareStageName[] = "pgrmInit";
const char kWriteChunkStageName[] = "pgrmFileChunk";
const char kFinishStageName[] = "pgrmCleanup";
// QT_TRANSLATE_NOOP just marks the literal for translation. The lookup happens in guiText, whose
// context "LoadResult" must match the one given here.
const char kUnspecifiedError[] = QT_TRANSLATE_NOOP("LoadResult", " -> Unspecified error...");

const char kProgrammingDone[] = QT_TRANSLATE_NOOP("LoadResult", "Flash Programming Done.");
const char kProgrammingFailed[] = QT_TRANSLATE_NOOP("LoadResult", "Flash programming failed.");

const char *stageName(LoadStep step)
{
    // There is no default label, so a compiler that checks enum switches can point out a step
    // added without a name.
    switch (step) {
    case LoadStep::Prepare:
        return kPrepareStageName;
    case LoadStep::WriteChunk:
        return kWriteChunkStageName;
    case LoadStep::Finish:
        return kFinishStageName;
    }
    return kPrepareStageName;
}

// What follows "Flash programming failed." for each failure.
const char *failureDetail(LoadError error)
{
    switch (error) {
    // Neither has a detail, because loadResultText words both of them without calling this
    // function.
    case LoadError::None:
    case LoadError::NoSession:
        break;
    case LoadError::CannotOpenPort:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Cannot Open Port");
    case LoadError::FlashOpenFail:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Flash Open Fail");
    case LoadError::DeviceEraseFail:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Device Erase Fail");
    case LoadError::DeviceWriteFail:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Device Write Fail");
    case LoadError::DeviceChecksumFail:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Device Checksum Fail");
    case LoadError::UserCancel:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... User Cancel");
    case LoadError::SessionAlreadyOpen:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Session Already Open");
    case LoadError::LoaderError:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Loader Error");
    case LoadError::ComError:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... COM Error");
    case LoadError::SessionOpenFail:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Session Open Fail");
    case LoadError::BurnerError:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Burner Error");
    case LoadError::InvalidFileType:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Invalid File Type");
    case LoadError::InvalidFileSize:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Invalid File Size");
    case LoadError::DatabaseTooLarge:
        return QT_TRANSLATE_NOOP("LoadResult", "  ... Database larger than the receiver's flash");
    // The one detail with placeholders: loadResultText fills %1 with the size of the reply and %2
    // with the limit.
    case LoadError::FlashDescriptionTooLong:
        return QT_TRANSLATE_NOOP("LoadResult",
                                 "  ... The receiver's flash description is too long to read "
                                 "(%1 bytes, at most %2)");
    }
    return "";
}
// The identifier of each result beside its text above; scripts rely on these never changing.
const char *errorCode(LoadError error)
{
    // A different set from loadErrorName's: DeviceWriteFail is "flash-write-failed" here and
    // "device-write-fail" there. The two cannot replace each other in a script.
    switch (error) {
    case LoadError::None:
        return "ok";
    case LoadError::NoSession:
        return "no-session";
    case LoadError::CannotOpenPort:
        return "cannot-open-port";
    case LoadError::FlashOpenFail:
        return "flash-open-failed";
    case LoadError::DeviceEraseFail:
        return "flash-erase-failed";
    case LoadError::DeviceWriteFail:
        return "flash-write-failed";
    case LoadError::DeviceChecksumFail:
        return "flash-checksum-failed";
    case LoadError::UserCancel:
        return "cancelled";
    case LoadError::SessionAlreadyOpen:
        return "session-already-open";
    case LoadError::LoaderError:
        return "loader-error";
    case LoadError::ComError:
        return "com-error";
    case LoadError::SessionOpenFail:
        return "session-open-failed";
    case LoadError::BurnerError:
        return "burner-error";
    case LoadError::InvalidFileType:
        return "invalid-image-type";
    case LoadError::InvalidFileSize:
        return "invalid-image-size";
    case LoadError::DatabaseTooLarge:
        return "database-too-large";
    case LoadError::FlashDescriptionTooLong:
        return "flash-description-too-long";
    }
    return "failed";
}

// In the window's language; the command line installs no translation and stays English.
QString guiText(const char *text)
{
    // Without an installed translation, translate returns the English source text. A literal has
    // to be marked with this same context to be found by the translation tools.
    return QCoreApplication::translate("LoadResult", text);
}
}   // namespace

QString loadResultCode(const LoadResult &result)
{
    return QLatin1String(errorCode(result.error));
}

QString loadResultText(const LoadResult &result)
{
    switch (result.error) {
    case LoadError::None:
        return guiText(kProgrammingDone);
    case LoadError::NoSession:
        // The stage name stays as it is and just the rest is translated: without a session in
        // Prepare the text is "pgrmInit -> Unspecified error..." in English.
        return QLatin1String(stageName(result.step)) + guiText(kUnspecifiedError);
    case LoadError::FlashDescriptionTooLong:
        // Kept apart from the default case because the numbers must be filled in after
        // translation, when the translated text has its placeholders in place.
        return guiText(kProgrammingFailed)
               + guiText(failureDetail(result.error))
                     .arg(result.flashDescriptionSize)
                     .arg(kMaxReplyBodyLength);
    // The detail brings its own leading spaces, so nothing is put between the parts: "Flash
    // programming failed.  ... Device Write Fail".
    default:
        return guiText(kProgrammingFailed) + guiText(failureDetail(result.error));
    }
}

QString loadOutcomeText(const LoadResult &result)
{
    const QString text = loadResultText(result);
    // The note depends on the port and not on the error, so it follows whatever text the result
    // has. A port in use adds nothing here; portTroubleNote words that case.
    return result.portTrouble == PortTrouble::Disconnected
               ? text + QLatin1Char(' ') + disconnectionNote()
               : text;
}

QString disconnectionNote()
{
    // Marked and translated in one place, so the panel's text and the command line's note share
    // the same wording.
    return guiText(QT_TRANSLATE_NOOP("LoadResult", "(the receiver was disconnected)"));
}

QString portTroubleCode(PortTrouble trouble)
{
    switch (trouble) {
    // No trouble shares the empty string below with a value outside the enum.
    case PortTrouble::None:
        break;
    case PortTrouble::InUse:
        return QStringLiteral("in-use");
    case PortTrouble::Disconnected:
        return QStringLiteral("disconnected");
    }
    return QString();
}

QString portTroubleNote(const LoadResult &result, const QString &portName)
{
    // portName matters just for a port in use; the disconnection note does not name the port.
    switch (result.portTrouble) {
    case PortTrouble::None:
        break;
    case PortTrouble::InUse:
        return portInUseText(portName);
    case PortTrouble::Disconnected:
        return disconnectionNote();
    }
    return QString();
}
