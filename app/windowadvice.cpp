/*
 * Chooses the advice shown beside a failure, as translated text built from short sentences. The
 * functions keep no state: each maps a result or status to a string, and an empty string means
 * there is nothing to advise. Sentences that apply only on some systems or in some cases are left
 * empty and dropped by joined(), so callers need not test for them. The texts use the "MainWindow"
 * translation context although these are free functions, so their translations must be filed under
 * that name.
 */
#include "app/windowadvice.h"

#include "loader/receiverport.h"
#include "pocketquery/cachedatabase.h"

#include <QCoreApplication>

#include <limits>

namespace {
// The shared ending of the load failures that a new attempt may cure; failures that call for
// something else leave it out.
QString refreshThenDownload()
{
    return QCoreApplication::translate("MainWindow",
                                       "Then click Refresh Handy Info and Download again.");
}

// The same advice that "trekora-cli ports" gives when a port may not be opened.
QString serialPermissionAdvice()
{
#if defined(Q_OS_LINUX)
    return QCoreApplication::translate(
        "MainWindow",
        "On Linux you need permission to use serial ports: run \"sudo usermod -aG dialout $USER\", "
        "then log out and in again.");
#else
    // Elsewhere the null string makes joined() skip this sentence.
    return QString();
#endif
}

// Puts single spaces between the sentences that are not empty: "A.", "" and "B." give "A. B.",
// without a double space where the empty one stood.
QString joined(std::initializer_list<QString> sentences)
{
    QStringList parts;
    for (const QString &sentence : sentences) {
        if (!sentence.isEmpty())
            parts.append(sentence);
    }
    return parts.join(QLatin1Char(' '));
}
}   // namespace

// The sentences run in the order the user should act, with the refresh last. Outside Linux and
// without an unclaimed bridge, only the cable check and the refresh remain.
QString noReceiverAdvice(bool bridgeUnclaimed)
{
    return joined(
        {QCoreApplication::translate(
             "MainWindow",
             "Check that the cable joins the Trekora to this computer and that the Trekora is "
             "switched on."),
         serialPermissionAdvice(), bridgeUnclaimed ? unclaimedBridgeAdvice() : QString(),
         QCoreApplication::translate("MainWindow", "Then click Refresh Handy Info.")});
}

// Looks at the port trouble before the error code, since the trouble names the cause more closely
// than the stage that failed.
QString loadFailureAdvice(const LoadResult &result)
{
    // A download that succeeded or that the user cancelled needs no advice, whatever the port
    // trouble says.
    if (result.error == LoadError::UserCancel || result.ok())
        return QString();
    // An unplugged cable can surface as the failure of whatever stage was running. With
    // DeviceWriteFail, for example, the user is told to plug the receiver in again, not to switch
    // it off and on.
    if (result.portTrouble == PortTrouble::Disconnected) {
        return joined(
            {QCoreApplication::translate(
                 "MainWindow",
                 "The Trekora was unplugged during the download, so its cache database may be "
                 "incomplete. Plug it in again."),
             refreshThenDownload()});
    }
    if (result.portTrouble == PortTrouble::InUse)
        return joined(
            {QCoreApplication::translate(
                 "MainWindow", "Another program holds the Trekora's port. Close that program."),
             refreshThenDownload()});
    // There is no default case, so a compiler that checks switches over enums can point out an
    // error added later without advice.
    switch (result.error) {
    // UserCancel has already returned above and is listed only to complete the switch; None gets
    // here when the result is not ok but names no error.
    case LoadError::None:
    case LoadError::UserCancel:
        break;
    case LoadError::NoSession:
        return refreshThenDownload();
    case LoadError::CannotOpenPort:
        return joined({QCoreApplication::translate(
                           "MainWindow", "Check that the Trekora is plugged in and switched on."),
                       serialPermissionAdvice(), refreshThenDownload()});
    // These errors share one remedy, restarting the receiver, and the text makes no statement
    // about its database.
    case LoadError::LoaderError:
    case LoadError::ComError:
    case LoadError::SessionOpenFail:
    case LoadError::BurnerError:
    case LoadError::SessionAlreadyOpen:
        return joined(
            {QCoreApplication::translate(
                 "MainWindow",
                 "The Trekora did not start its update mode. Switch it off and on again and check "
                 "the cable."),
             refreshThenDownload()});
    // From opening the flash onwards the text warns that the database may be incomplete, so an
    // error belongs in this group only if the old contents may be gone.
    case LoadError::FlashOpenFail:
    case LoadError::DeviceEraseFail:
    case LoadError::DeviceWriteFail:
    case LoadError::DeviceChecksumFail:
        return joined(
            {QCoreApplication::translate("MainWindow", "The Trekora's cache database may now be "
                                                       "incomplete. Switch the Trekora off and on "
                                                       "again and check the cable."),
             refreshThenDownload()});
    // Trying again would meet the same flash description, so this advice asks for a trace instead
    // of ending with refreshThenDownload().
    case LoadError::FlashDescriptionTooLong:
        return QCoreApplication::translate(
            "MainWindow", "The Trekora's database was left as it was. This utility cannot read how "
                          "this Trekora describes its flash: save a diagnostic trace (Help, Save "
                          "Diagnostic Trace) and report it.");
    // The same files would be refused again, so the advice is to load less, not to repeat the
    // download.
    case LoadError::InvalidFileType:
    case LoadError::InvalidFileSize:
    case LoadError::DatabaseTooLarge:
        return QCoreApplication::translate("MainWindow",
                                           "The Trekora's database was left as it was. Load fewer "
                                           "caches: choose fewer Pocket Queries, "
                                           "or smaller ones.");
    }
    return QString();
}

// Ready yields an empty string; each other status listed gets a single text that says what to
// select or check next.
QString importFailureAdvice(ImportStatus status)
{
    switch (status) {
    case ImportStatus::Ready:
        break;
    case ImportStatus::NoFileChosen:
        return QCoreApplication::translate(
            "MainWindow", "Click Select File, or drop a Pocket Query onto this window.");
    case ImportStatus::CannotRead:
        return QCoreApplication::translate(
            "MainWindow",
            "Check that the file is still there and that you may read it, then select it again.");
    case ImportStatus::ParseError:
    case ImportStatus::NotPocketQuery:
    case ImportStatus::NotGpx10:
        return QCoreApplication::translate(
            "MainWindow", "Select a Pocket Query as the geocaching site sends it (a GPX 1.0 file, "
                          "or a zip archive "
                          "of one). If it is one, download it again: this copy may be damaged.");
    case ImportStatus::ImageFailed:
        return QCoreApplication::translate(
            "MainWindow", "The Pocket Query holds no caches. Select one that does.");
    }
    return QString();
}

// The plural argument of translate() is an int, so the total is capped first: 3,000,000,000 would
// count as 2,147,483,647 instead of wrapping to a negative number.
QString overLimitQuestion(qint64 loaded, qint64 total)
{
    // No file holds more caches than an int counts.
    const int count = int(qMin<qint64>(total, std::numeric_limits<int>::max()));
    // translate() fills in %n and picks the plural form by it, leaving %1 for arg(). With 500
    // loaded of 620, the question reads "Load only 500 of the 620 caches?".
    return QCoreApplication::translate("MainWindow", "Load only %1 of the %n caches?", nullptr,
                                       count)
        .arg(loaded);
}

QString overLimitDetail()
{
    // Both limits are taken from the constants, so the text follows them if they change; the first
    // %1 gets the file-order limit and %2 the other, so the arg() calls must keep this order.
    return joined(
        {overLimitWarningText(),
         QCoreApplication::translate("MainWindow", "The receiver takes at most %1 caches when the "
                                                   "file's order is kept, %2 otherwise.")
             .arg(kMaxFifoCaches)
             .arg(kMaxCaches)});
}
