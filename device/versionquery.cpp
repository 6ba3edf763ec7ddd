#include "device/versionquery.h"

#include "device/seriallink.h"
#include "device/trace.h"

#include <algorithm>

namespace {
// A receiver whose output never stops must not hold a step forever: after this many frames
// without the reply the step gives up as if no reply had come.
constexpr int kMaxFramesPerReply = 32;

constexpr int kLargestFrame = sirf::kHeaderSize + sirf::kMaxReplyPayload + sirf::kTrailerSize;

// The numbers the diagnostic trace has always shown for the results.
int traceCode(QueryResult result)
{
    switch (result) {
    case QueryResult::Ok:
        return 0;
    case QueryResult::BadReply:
    case QueryResult::LineEchoes:
        return 1;
    case QueryResult::WriteFailure:
        return 2;
    case QueryResult::ReadFailure:
        return 3;
    case QueryResult::CannotOpenPort:
        return 6;
    }
    return -1;
}

QByteArray switchOffRequest()
{
    // Mode 2 (all messages), message 0, rate 0, four reserved bytes.
    static constexpr char kPayload[] = {char(sirf::kSetMessageRate), 2, 0, 0, 0, 0, 0, 0};
    return sirfFrame(QByteArray(kPayload, sizeof kPayload));
}

QByteArray versionRequest(quint8 messageId)
{
    return sirfFrame(QByteArray(1, char(messageId)).append('\0'));
}

QByteArray payloadOf(const QByteArray &frame)
{
    return frame.mid(sirf::kHeaderSize, frame.size() - sirf::kHeaderSize - sirf::kTrailerSize);
}

// The text of a version reply: the payload behind its id, up to the first zero byte.
QByteArray versionText(const QByteArray &payload)
{
    const QByteArray text = payload.mid(1);
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

bool isPrintableLatin1(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return (value >= 0x20 && value <= 0x7E) || value >= 0xA0;
}

// Whether a frame is the reply to the version request with requestId. The receiver may answer
// with the request's own id, whatever the text behind it (none at all included), or with an id
// of its own (the chip family's version message has id 6) followed by a text: printable Latin-1
// up to the first zero byte, and not empty. Everything else that may be on the line is not the
// reply: output that slipped past the switch-off (a navigation frame whose position begins with
// a zero byte looks like an empty text), and the receiver's acknowledgement, or refusal, of a
// request, whose one byte behind the id can pass for text.
bool isVersionReply(quint8 requestId, const QByteArray &payload)
{
    const auto id = quint8(payload.at(0));
    if (id == requestId)
        return true;
    const bool answersRequest =
        payload.size() == 2 && (id == sirf::kAcknowledgement || id == sirf::kRefusal);
    const QByteArray text = versionText(payload);
    return !answersRequest && !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), isPrintableLatin1);
}
}   // namespace

VersionQuery::VersionQuery(SerialLink &serialLink) : link(serialLink) {}

QueryResult VersionQuery::run(const QString &portName, ReceiverVersions *versions)
{
    retryCount = 0;
    if (link.open(portName, kQueryBaudRate) != SerialResult::Ok)
        return QueryResult::CannotOpenPort;

    // Its result does not stop the query, the version requests tell whether the receiver
    // answers; except on a line that echoes, where they would read their own request.
    const QueryResult switchOffResult = withRetries("switch-off", LineClearing::BeforeRetries,
                                                    [this] { return switchOffOutput(); });
    qCDebug(lcDevice, "switching off the periodic output: result %d", traceCode(switchOffResult));
    if (switchOffResult == QueryResult::LineEchoes) {
        qCDebug(lcDevice, "port %s sends back what it is sent: no receiver asked",
                qPrintable(portName));
        link.close();
        return switchOffResult;
    }
    link.wait(kOutputSettleMs);

    qCDebug(lcDevice, "asking for the software version");
    const QueryResult softwareResult =
        withRetries("software version", LineClearing::ByTheStep, [this, versions] {
            return requestVersion(sirf::kSoftwareVersion, &versions->software);
        });
    qCDebug(lcDevice, "software version: result %d", traceCode(softwareResult));
    if (softwareResult == QueryResult::Ok) {
        qCDebug(lcDevice, "asking for the database version");
        const QueryResult databaseResult =
            withRetries("database version", LineClearing::ByTheStep, [this, versions] {
                return requestVersion(sirf::kDatabaseVersion, &versions->database);
            });
        qCDebug(lcDevice, "database version: result %d", traceCode(databaseResult));
    }
    link.close();
    return softwareResult;
}

QueryResult VersionQuery::withRetries(const char *stepName, LineClearing clearing,
                                      const std::function<QueryResult()> &step)
{
    for (int attempt = 1;; ++attempt) {
        heardReceiver = false;
        linkLost = false;
        const QueryResult result = step();
        const bool worthRetrying = result != QueryResult::Ok && result != QueryResult::LineEchoes
                                   && !linkLost
                                   && (heardReceiver || result == QueryResult::WriteFailure);
        if (!worthRetrying || attempt == kExchangeAttempts)
            return result;
        if (clearing == LineClearing::BeforeRetries
            && link.discardInput() == SerialResult::Disconnected)
            return result;
        ++retryCount;
        qCDebug(lcDevice, "retry %d of %d: %s request sent again after result %d", attempt + 1,
                kExchangeAttempts, stepName, traceCode(result));
        link.note(QStringLiteral("retry"),
                  QStringLiteral("%1 request").arg(QLatin1String(stepName)));
    }
}

QueryResult VersionQuery::switchOffOutput()
{
    const QByteArray request = switchOffRequest();
    if (!writeRequest(request))
        return QueryResult::WriteFailure;
    // One frame, whatever it says, unless it is the request itself: then the line echoes.
    QByteArray reply;
    const QueryResult result = readFrame(&reply);
    return result == QueryResult::Ok && reply == request ? QueryResult::LineEchoes : result;
}

QueryResult VersionQuery::requestVersion(quint8 messageId, QByteArray *text)
{
    // Whatever came before the request (output that slipped past the switch-off, the rest of an
    // earlier reply) cannot be its reply.
    noteLinkResult(link.discardInput(nullptr, kClearBeforeVersionQuietMs));
    const QByteArray request = versionRequest(messageId);
    if (!writeRequest(request))
        return QueryResult::WriteFailure;
    QByteArray payload;
    if (const QueryResult result = readReply(messageId, &payload); result != QueryResult::Ok)
        return result;
    *text = versionText(payload);
    return QueryResult::Ok;
}

// The whole frame in one write; anything short of all of it is a write failure.
bool VersionQuery::writeRequest(const QByteArray &request)
{
    const SerialResult written = link.write(
        reinterpret_cast<const unsigned char *>(request.constData()), int(request.size()));
    noteLinkResult(written);
    return written == SerialResult::Ok;
}

SerialResult VersionQuery::read(unsigned char *buffer, int count)
{
    int received = 0;
    const SerialResult result = link.read(buffer, count, &received);
    heardReceiver = heardReceiver || received > 0;
    noteLinkResult(result);
    return result;
}

void VersionQuery::noteLinkResult(SerialResult result)
{
    linkLost = linkLost || result == SerialResult::Disconnected || result == SerialResult::NotOpen
               || result == SerialResult::Stopped;
}

// The first frame that is the reply to the request with requestId; other frames are passed over.
QueryResult VersionQuery::readReply(quint8 requestId, QByteArray *payload)
{
    for (int frames = 0; frames < kMaxFramesPerReply; ++frames) {
        QByteArray frame;
        if (const QueryResult result = readFrame(&frame); result != QueryResult::Ok)
            return result;
        const QByteArray framePayload = payloadOf(frame);
        // A frame without even a message id carries no version.
        if (framePayload.isEmpty())
            return QueryResult::BadReply;
        if (isVersionReply(requestId, framePayload)) {
            *payload = framePayload;
            return QueryResult::Ok;
        }
    }
    return QueryResult::ReadFailure;
}

// One whole frame: start sequence, length, payload, checksum and end sequence all checked. A
// frame that announces more payload than the reply buffer takes is refused after its header.
QueryResult VersionQuery::readFrame(QByteArray *frame)
{
    unsigned char buffer[kLargestFrame] = {};
    if (read(buffer, sirf::kHeaderSize) != SerialResult::Ok)
        return QueryResult::ReadFailure;
    if (!sirf::hasStartSequence(buffer))
        return QueryResult::BadReply;
    const int payloadLength = sirf::payloadLength(buffer);
    if (payloadLength > sirf::kMaxReplyPayload)
        return QueryResult::ReadFailure;
    unsigned char *payload = buffer + sirf::kHeaderSize;
    switch (read(payload, payloadLength + sirf::kTrailerSize)) {
    case SerialResult::Ok:
        break;
    case SerialResult::Short:
        return QueryResult::BadReply;
    default:
        return QueryResult::ReadFailure;
    }
    if (!sirf::trailerFits(payload, payloadLength, payload + payloadLength))
        return QueryResult::BadReply;
    *frame = QByteArray(reinterpret_cast<const char *>(buffer),
                        sirf::kHeaderSize + payloadLength + sirf::kTrailerSize);
    return QueryResult::Ok;
}
