#include "sim/runmodefirmware.h"

#include "sim/bytefields.h"

namespace {
// Reply message ids: the acknowledgement of a command, and the version replies, which
// carry the request's own id.
constexpr char kAcknowledgement = 0x0B;
constexpr char kPeriodicMessage = 0x02;
constexpr int kPeriodicPayloadLength = 41;

QByteArray versionReply(quint8 id, const QByteArray &text)
{
    return QByteArray(1, char(id)) + text + QByteArray(1, '\0');
}
} // namespace

RunModeFirmware::RunModeFirmware(const ReceiverConfig &config)
    : config(config)
{
}

RunModeFirmware::Outcome RunModeFirmware::handle(const QByteArray &payload)
{
    Outcome outcome;
    switch (quint8(payload.at(0))) {
    case kSwitchOffOutput:
        outputOn = false;
        outcome.replyPayload = simfields::fromBytes({quint8(kAcknowledgement), kSwitchOffOutput});
        break;
    case kSoftwareVersion:
        outcome.replyPayload = versionReply(kSoftwareVersion, config.firmwareVersion);
        break;
    case kDatabaseVersion:
        outcome.replyPayload = versionReply(kDatabaseVersion, config.databaseVersion);
        break;
    case kFlashUpdate:
        outcome.switchesToBootLoader = true;
        break;
    default:
        break;
    }
    return outcome;
}

void RunModeFirmware::restart()
{
    outputOn = true;
}

bool RunModeFirmware::sendsPeriodicOutput() const
{
    return config.periodicOutput && outputOn;
}

// A navigation message: id and zero fields, of no interest to the host.
QByteArray RunModeFirmware::periodicPayload()
{
    QByteArray payload(kPeriodicPayloadLength, '\0');
    payload[0] = kPeriodicMessage;
    return payload;
}
