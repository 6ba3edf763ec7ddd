#include "loader/receiversession.h"

#include "device/seriallink.h"
#include "device/versionquery.h"
#include "loader/loadertrace.h"
#include "loader/receivermodeswitch.h"

#include <QCoreApplication>

#include <utility>

namespace {
constexpr int kVersionQueryAttempts = 2;
// Pause after the restart into the firmware that precedes the second version query.
constexpr int kRestartPauseMs = 1000;

const char kUpdateKitDetected[] =
    QT_TRANSLATE_NOOP("ReceiverSession", "The Trekora Update Kit detected!");
const char kDetectionFailed[] =
    QT_TRANSLATE_NOOP("ReceiverSession", "The Trekora detection failed.");
const char kReceiverDetected[] = QT_TRANSLATE_NOOP("ReceiverSession", "The Trekora detected!");
const char kUnknownFirmware[] = QT_TRANSLATE_NOOP("ReceiverSession", "Unknown firmware version");
const char kUnknownDatabase[] = QT_TRANSLATE_NOOP("ReceiverSession", "Unknown database version");

// In the window's language; the command line installs no translation and stays English.
QString sessionText(const char *text)
{
    return QCoreApplication::translate("ReceiverSession", text);
}

// One character per byte, up to the first zero byte. Never null: the window keeps a label
// for a null text and empties it for an empty one.
QString versionText(const QByteArray &reply)
{
    const auto length = static_cast<qsizetype>(qstrnlen(reply.constData(), size_t(reply.size())));
    return length == 0 ? QStringLiteral("") : QString::fromLatin1(reply.constData(), length);
}

// Why the port did not open, when the reason is one the user can act on.
void noteOpenFailure(SerialResult result, ReceiverReport *report)
{
    const QString reason = portOpenFailureText(result, report->port);
    if (reason.isEmpty())
        return;
    report->portNote = reason;
    report->portInUse = result == SerialResult::InUse;
    if (result == SerialResult::NoPermission)
        report->portAdvice = portPermissionAdvice();
}
}   // namespace

QString lineEchoesText(const QString &portName)
{
    return QCoreApplication::translate("ReceiverSession",
                                       "port %1 sends back what it is sent: it is not the receiver")
        .arg(portName);
}

ReceiverSession::ReceiverSession(SerialLink &serialLink, NamedPort named, PortSource portSource,
                                 UnclaimedBridgeCheck bridgeCheck)
    : link(serialLink),
      namedPort(std::move(named)),
      ports(std::move(portSource)),
      bridgeUnclaimed(std::move(bridgeCheck))
{
}

ReceiverPortFinding ReceiverSession::findPort(PortListing listing) const
{
    return findReceiverPort(
        namedPort, ports, [this](const QString &name) { return link.checkPortName(name); },
        bridgeUnclaimed, listing);
}

ReceiverReport ReceiverSession::probe()
{
    link.clearDisconnected();
    const ReceiverPortFinding finding = findPort(PortListing::OnlyToSearch);
    ReceiverReport report = finding.report;
    const bool found = report.portFound;
    port = report.port;
    // Without a port the version query is still made, and fails to open one.
    report.status = sessionText(found ? kUpdateKitDetected : kDetectionFailed);
    // Without a port there is no receiver to restart, so a second attempt could not help.
    const int attempts = found ? kVersionQueryAttempts : 1;
    VersionQuery query(link);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        ReceiverVersions versions;
        const QueryResult result = query.run(port, &versions);
        report.retries += query.retries();
        if (result == QueryResult::CannotOpenPort && found)
            noteOpenFailure(link.lastOpenResult(), &report);
        if (result == QueryResult::Ok) {
            report.versionsKnown = true;
            report.firmware = versionText(versions.software);
            report.database = versionText(versions.database);
            report.status = sessionText(kReceiverDetected);
            break;
        }
        qCDebug(lcLoader, "Version query attempt %d failed, result %d", attempt, int(result));
        report.firmware = sessionText(kUnknownFirmware);
        report.database = sessionText(kUnknownDatabase);
        // A line that echoes does so after a restart too, and no receiver answers through it.
        if (result == QueryResult::LineEchoes) {
            report.lineEchoes = true;
            report.portNote = lineEchoesText(port);
            break;
        }
        if (attempt < attempts) {
            restartReceiverIntoFirmware(link, port);
            link.wait(kRestartPauseMs);
        }
    }
    probed = true;
    versionsRead = report.versionsKnown;
    echoes = report.lineEchoes;
    return report;
}
