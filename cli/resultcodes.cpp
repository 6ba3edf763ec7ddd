/*
 * Translates an import status and a probe's report into fixed strings, by plain branches without
 * any state.
 */
#include "cli/resultcodes.h"

#include "loader/receiverreport.h"
#include "pocketquery/pocketqueryimport.h"

QString importProblemCode(ImportStatus status)
{
    switch (status) {
    case ImportStatus::Ready:
        // Leaves the switch for the empty string at the end, as a value outside the enumerators
        // would.
        break;
    case ImportStatus::NoFileChosen:
        return QStringLiteral("no-file-chosen");
    case ImportStatus::CannotRead:
        return QStringLiteral("cannot-read");
    case ImportStatus::ParseError:
        return QStringLiteral("parse-error");
    case ImportStatus::NotPocketQuery:
        return QStringLiteral("not-pocket-query");
    case ImportStatus::NotGpx10:
        return QStringLiteral("not-gpx-1.0");
    case ImportStatus::ImageFailed:
        return QStringLiteral("image-failed");
    }
    return QString();
}

QString detectionCode(const ReceiverReport &report)
{
    // Known versions win whatever portFound says; the port only separates the two outcomes without
    // versions.
    if (report.versionsKnown)
        return QStringLiteral("detected");
    return report.portFound ? QStringLiteral("update-kit-detected")
                            : QStringLiteral("detection-failed");
}
