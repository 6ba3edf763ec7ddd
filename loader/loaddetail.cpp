/*
 * Explains a programming result in more depth than its headline text, once for people and once for
 * scripts. loadResultDetail joins translated fragments into one line: where the run stopped, what
 * the burner and the system said, and the state of the database. loadResultJson reports the same
 * result under fixed, untranslated names. A negative number in the result means that the value
 * does not apply, so the text drops that fragment and the JSON holds null.
 */
#include "loader/loaddetail.h"

#include "flashengine/engineprotocol.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QStringList>

namespace {
// Indexed by the value of LoadError, so the rows must keep the order of the enum.
const char *const kErrorNames[] = {
    "none",
    "no-session",
    "cannot-open-port",
    "flash-open-fail",
    "device-erase-fail",
    "device-write-fail",
    "device-checksum-fail",
    "user-cancel",
    "session-already-open",
    "loader-error",
    "com-error",
    "session-open-fail",
    "burner-error",
    "invalid-file-type",
    "invalid-file-size",
    "database-too-large",
    "flash-description-too-long",
};
// Compares the count, 17 names for the values 0 to 16, but not the order. An error added after
// FlashDescriptionTooLong has to be named here in its place.
static_assert(sizeof kErrorNames / sizeof *kErrorNames
                  == int(LoadError::FlashDescriptionTooLong) + 1,
              "one name for each load error");

// The texts come in the window's language; the command line installs no translation and stays
// English.
QString stoppedText(const LoadResult &result)
{
    switch (result.step) {
    case LoadStep::Prepare:
        return QCoreApplication::translate(
            "LoadDetail", "Stopped while preparing the receiver (boot loader, burner, erase)");
    case LoadStep::WriteChunk:
        // Chunks are counted from 0 but shown from 1: chunk 12 at offset 12288 reads "chunk 13
        // (byte 12288)". With chunk at -1 the wording without numbers is used.
        if (result.chunk >= 0)
            return QCoreApplication::translate("LoadDetail",
                                               "Stopped while writing chunk %1 (byte %2)")
                .arg(result.chunk + 1)
                .arg(result.offset);
        return QCoreApplication::translate("LoadDetail", "Stopped while writing");
    case LoadStep::Finish:
        return QCoreApplication::translate("LoadDetail", "Stopped while checking what was written");
    }
    return QString();
}

// "the burner refused the write: status 7 (the cells are not erased)"; the meaning only for a
// status the protocol's table knows.
QString refusalText(const LoadResult &result)
{
    // The sign is tested before the cast, because -1 as a quint8 would become opcode 255.
    const EngineRequestEntry *request =
        result.burnerRequest >= 0 ? engineRequest(quint8(result.burnerRequest)) : nullptr;
    const QString refused =
        request && request->refusal
            ? QCoreApplication::translate("EngineProtocol", request->refusal)
            : QCoreApplication::translate("LoadDetail", "the burner refused the request");
    const BurnerStatusEntry *status = burnerStatus(quint32(result.burnerStatus));
    // A status without a known meaning is still shown by its number.
    if (!status || !status->meaning)
        return QCoreApplication::translate("LoadDetail", "%1: status %2")
            .arg(refused)
            .arg(result.burnerStatus);
    return QCoreApplication::translate("LoadDetail", "%1: status %2 (%3)")
        .arg(refused)
        .arg(result.burnerStatus)
        .arg(QCoreApplication::translate("EngineProtocol", status->meaning));
}

QJsonValue burnerRequestName(const LoadResult &result)
{
    if (result.burnerRequest < 0)
        return QJsonValue::Null;
    return engineRequestName(quint8(result.burnerRequest));
}

QJsonValue orNull(qint64 value)
{
    // Zero is a real value, such as the offset of the first chunk, so just negative numbers become
    // null.
    return value < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}
}   // namespace

QString loadStepName(LoadStep step)
{
    switch (step) {
    case LoadStep::Prepare:
        return QStringLiteral("prepare");
    case LoadStep::WriteChunk:
        return QStringLiteral("write-chunk");
    case LoadStep::Finish:
        return QStringLiteral("finish");
    }
    return QString();
}

QString loadErrorName(LoadError error)
{
    // The index is not checked here: error must be one of the enumerators.
    return QLatin1String(kErrorNames[int(error)]);
}

QString loadResultDetail(const LoadResult &result)
{
    if (result.ok())
        return QString();
    // The fragments are added in reading order, from the place of the stop to what is left on the
    // receiver.
    QStringList parts{stoppedText(result)};
    // Status 0 counts as an answer here; -1 means that the burner's failing command gave none.
    if (result.burnerStatus >= 0)
        parts.append(refusalText(result));
    if (!result.reason.isEmpty())
        parts.append(
            QCoreApplication::translate("LoadDetail", "the system said: %1").arg(result.reason));
    // Requests that met silence were not sent again for line errors.
    if (result.receiverSilent)
        parts.append(QCoreApplication::translate("LoadDetail", "the receiver did not answer"));
    else if (result.retries > 0)
        parts.append(QCoreApplication::translate(
            "LoadDetail", "%n requests sent again after line errors", nullptr, result.retries));
    // Added for every failure, so the line ends by telling the user whether the old database
    // survived.
    parts.append(databaseStateText(result.database));
    // A failure before erasing, with nothing else known, reads "Stopped while preparing the
    // receiver (boot loader, burner, erase); the old database is still there."
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString databaseStateText(DatabaseState database)
{
    switch (database) {
    case DatabaseState::Untouched:
        return QCoreApplication::translate("LoadDetail", "the old database is still there");
    case DatabaseState::Incomplete:
        // Leaves the switch for the final return, which also serves a value outside the enum, so
        // an unknown state is reported as incomplete rather than intact.
        break;
    case DatabaseState::Complete:
        return QCoreApplication::translate("LoadDetail", "the new database is complete");
    }
    return QCoreApplication::translate("LoadDetail",
                                       "the receiver's database is incomplete; load again");
}

QString databaseStateName(DatabaseState database)
{
    switch (database) {
    case DatabaseState::Untouched:
        return QStringLiteral("untouched");
    case DatabaseState::Incomplete:
        break;
    case DatabaseState::Complete:
        return QStringLiteral("complete");
    }
    return QStringLiteral("incomplete");
}

QJsonObject loadResultJson(const LoadResult &result)
{
    // Every key is present in each object, also for a success, so a script can tell a value that
    // does not apply from a misspelt key.
    return {
        {QStringLiteral("step"), loadStepName(result.step)},
        {QStringLiteral("error"), loadErrorName(result.error)},
        {QStringLiteral("chunk"), orNull(result.chunk)},
        {QStringLiteral("offset"), orNull(result.offset)},
        {QStringLiteral("burnerStatus"), orNull(result.burnerStatus)},
        {QStringLiteral("burnerRequest"), burnerRequestName(result)},
        {QStringLiteral("reason"),
         result.reason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(result.reason)},
        {QStringLiteral("retries"), result.retries},
        {QStringLiteral("receiverSilent"), result.receiverSilent},
        {QStringLiteral("database"), databaseStateName(result.database)},
    };
}
