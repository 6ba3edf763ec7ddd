#include "sim/runmodefirmware.h"

#include "sim/bytefields.h"

namespace {
// Reply message ids: the acknowledgement of a command; the version replies carry the request's
// own id unless the configuration names another.
constexpr char kAcknowledgement = 0x0B;

// ECEF X of the navigation frames in metres: negative more than 90 degrees east or west of
// Greenwich (California, as Y and Z place it), positive within them.
constexpr qint32 kFarEcefX = -2430601;
constexpr qint32 kNearEcefX = 4283000;
}   // namespace

RunModeFirmware::RunModeFirmware(const ReceiverConfig &receiverConfig) : config(receiverConfig) {}

RunModeFirmware::Outcome RunModeFirmware::handle(const QByteArray &payload)
{
    Outcome outcome;
    switch (quint8(payload.at(0))) {
    case kSwitchOffOutput:
        outputOn = false;
        outcome.replyPayload = simfields::fromBytes({quint8(kAcknowledgement), kSwitchOffOutput});
        break;
    case kSoftwareVersion:
        outcome = versionReply(kSoftwareVersion, config.firmwareVersion);
        break;
    case kDatabaseVersion:
        outcome = versionReply(kDatabaseVersion, config.databaseVersion);
        break;
    case kFlashUpdate:
        outcome.switchesToBootLoader = true;
        break;
    default:
        break;
    }
    return outcome;
}

RunModeFirmware::Outcome RunModeFirmware::versionReply(quint8 requestId,
                                                       const QByteArray &text) const
{
    Outcome outcome;
    outcome.replyPayload = QByteArray(1, char(replyId(requestId))) + text + QByteArray(1, '\0');
    switch (config.navigationBeforeVersions) {
    case NavigationBeforeVersions::None:
        break;
    case NavigationBeforeVersions::PositiveX:
        outcome.precedingPayload = navigationPayload(kNearEcefX);
        break;
    case NavigationBeforeVersions::NegativeX:
        outcome.precedingPayload = navigationPayload(kFarEcefX);
        break;
    }
    return outcome;
}

quint8 RunModeFirmware::replyId(quint8 requestId) const
{
    return config.versionReplyId < 0 ? requestId : quint8(config.versionReplyId);
}

void RunModeFirmware::restart()
{
    outputOn = true;
}

bool RunModeFirmware::sendsPeriodicOutput() const
{
    return config.periodicOutput && outputOn;
}

QByteArray RunModeFirmware::periodicPayload()
{
    return navigationPayload(kFarEcefX);
}

// A navigation message (id 2): position, velocity, fix, week, time and channels, in binary.
QByteArray RunModeFirmware::navigationPayload(qint32 ecefX)
{
    QByteArray payload(1, '\x02');
    simfields::appendU32(payload, quint32(ecefX));
    return payload
           + QByteArray::fromHex("ffb83f16"
                                 "00361ddb"   // ECEF Y, Z in metres
                                 "0000"
                                 "0000"
                                 "0000"   // velocity
                                 "04"
                                 "05"
                                 "00"   // modes and HDOP
                                 "0874"
                                 "0a1b2c3d"
                                 "07"                           // week, time of week, satellites
                                 "050c0d11141a1c1f00000000");   // channels
}
