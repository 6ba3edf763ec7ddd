#include "loader/loadresult.h"

#include "device/seriallink.h"

#include <QCoreApplication>

namespace {
// The names the programming stages had; users have seen them in the texts below.
const char kPrepareStageName[] = "pgrmInit";
const char kWriteChunkStageName[] = "pgrmFileChunk";
const char kFinishStageName[] = "pgrmCleanup";
const char kUnspecifiedError[] = " -> Unspecified error...";

const char kProgrammingDone[] = "Flash Programming Done.";
const char kProgrammingFailed[] = "Flash programming failed.";

const char *stageName(LoadStep step)
{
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
    case LoadError::None:
    case LoadError::NoSession:
        break;
    case LoadError::CannotOpenPort:
        return "  ... Cannot Open Port";
    case LoadError::FlashOpenFail:
        return "  ... Flash Open Fail";
    case LoadError::DeviceEraseFail:
        return "  ... Device Erase Fail";
    case LoadError::DeviceWriteFail:
        return "  ... Device Write Fail";
    case LoadError::DeviceChecksumFail:
        return "  ... Device Checksum Fail";
    case LoadError::UserCancel:
        return "  ... User Cancel";
    case LoadError::SessionAlreadyOpen:
        return "  ... Session Already Open";
    case LoadError::LoaderError:
        return "  ... Loader Error";
    case LoadError::ComError:
        return "  ... COM Error";
    case LoadError::SessionOpenFail:
        return "  ... Session Open Fail";
    case LoadError::BurnerError:
        return "  ... Burner Error";
    case LoadError::InvalidFileType:
        return "  ... Invalid File Type";
    case LoadError::InvalidFileSize:
        return "  ... Invalid File Size";
    case LoadError::DatabaseTooLarge:
        return "  ... Database larger than the receiver's flash";
    }
    return "";
}
// The identifier of each result beside its text above; scripts rely on these never changing.
const char *errorCode(LoadError error)
{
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
    }
    return "failed";
}
} // namespace

QString loadResultCode(const LoadResult &result)
{
    return QLatin1String(errorCode(result.error));
}

QString loadResultText(const LoadResult &result)
{
    switch (result.error) {
    case LoadError::None:
        return QCoreApplication::translate("trekoraGui", kProgrammingDone);
    case LoadError::NoSession:
        return QLatin1String(stageName(result.step)) + QLatin1String(kUnspecifiedError);
    default:
        return QLatin1String(kProgrammingFailed) + QLatin1String(failureDetail(result.error));
    }
}

QString loadOutcomeText(const LoadResult &result)
{
    const QString text = loadResultText(result);
    return result.portTrouble == PortTrouble::Disconnected ? text + QLatin1Char(' ') + disconnectionNote() : text;
}

QString disconnectionNote()
{
    return QStringLiteral("(the receiver was disconnected)");
}

QString portTroubleCode(PortTrouble trouble)
{
    switch (trouble) {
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
