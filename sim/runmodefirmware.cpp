#include "sim/runmodefirmware.h"

#include "sim/bytefields.h"

namespace {
// Reply message ids: the acknowledgement of a command; the version replies carry the request's
// own id unless the configuration names another.
constexpr char kAcknowledgement = 0x0B;

QByteArray versionReply(quint8 id, const QByteArray &text)
{
    return QByteArray(1, char(id)) + text + QByteArray(1, '\0');
}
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
        outcome.replyPayload = versionReply(replyId(kSoftwareVersion), config.firmwareVersion);
        break;
    case kDatabaseVersion:
        outcome.replyPayload = versionReply(replyId(kDatabaseVersion), config.databaseVersion);
        break;
    case kFlashUpdate:
        outcome.switchesToBootLoader = true;
        break;
    default:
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

// A navigation message (id 2): position, velocity, fix, week, time and channels, in binary.
QByteArray RunModeFirmware::periodicPayload()
{
    return QByteArray::fromHex("02"
                               "ffdae977"
                               "ffb83f16"
                               "00361ddb"   // ECEF X, Y, Z in metres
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
