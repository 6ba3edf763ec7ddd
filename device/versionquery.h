#pragma once

#include "device/sirfframe.h"

#include <QByteArray>
#include <QString>

#include <functional>

class SerialLink;
enum class SerialResult;

// The receiver's SiRF binary protocol in run mode.
constexpr qint32 kQueryBaudRate = 57600;
// Time the receiver is given to fall silent after the switch-off request.
constexpr int kOutputSettleMs = 500;
// Before each version request, what is already on the line is dropped until no byte has come for
// this long: enough for what the USB bridge still holds back (a few milliseconds on a CP210x),
// short enough not to slow every probe by the longer quiet a resend needs.
constexpr int kClearBeforeVersionQuietMs = 20;

// How a query (or one of its steps) ended.
enum class QueryResult {
    Ok,
    CannotOpenPort,   // the port did not open; nothing was sent
    WriteFailure,     // the request was not written whole
    ReadFailure,      // no reply header, a length the reply buffer cannot take, or a failed read
    BadReply,         // a reply came short, its start, end or checksum was wrong, or it had no id
    LineEchoes,       // the switch-off request came back as it went out: the port is no receiver
};

struct ReceiverVersions
{
    QByteArray software;   // the texts as the receiver sent them, up to their first zero byte
    QByteArray database;
};

// The version query over one serial link.
class VersionQuery
{
public:
    explicit VersionQuery(SerialLink &link);

    // Opens portName at 57600 bit/s, switches off periodic output, reads the software version
    // and, when that succeeded, the database version; closes the port. Returns the opening's or
    // the software step's result, or LineEchoes when the switch-off request came back as it was
    // sent: a port that echoes is asked nothing more. A failed database step leaves
    // versions->database as it was. Each reply is checked whole.
    //
    // A step whose reply came damaged or not at all while the receiver was sending (or whose
    // request was not written whole) is tried again, up to kExchangeAttempts times in all, after
    // what is left on the line has been dropped. A receiver that says nothing at all is not asked
    // again: it is not listening, and the caller restarts it before it queries once more.
    QueryResult run(const QString &portName, ReceiverVersions *versions);
    // Steps that the last run() sent again.
    int retries() const { return retryCount; }

    // The steps of run(), on a port the link already has open.
    // Sends the switch-off request and reads one whole frame, whatever its message id;
    // LineEchoes when that frame is the request itself.
    QueryResult switchOffOutput();
    // Drops what waits on the line, sends the request for sirf::kSoftwareVersion or
    // sirf::kDatabaseVersion and reads its reply: the first whole frame with the request's
    // message id, whatever its text (none at all is an empty text), or with another id and a
    // text behind it that is printable Latin-1 up to its first zero byte and not empty. Other
    // frames (binary output that slipped past the switch-off, the receiver's acknowledgements,
    // frames of another id without text) are passed over while more come within the read
    // time-outs. Only on success is text replaced, by the reply's text up to its first zero byte.
    QueryResult requestVersion(quint8 messageId, QByteArray *text);

private:
    // Who drops what is left on the line before a step goes out again: the retry loop, or the
    // step itself, which does so before every request.
    enum class LineClearing { BeforeRetries, ByTheStep };
    QueryResult withRetries(const char *stepName, LineClearing clearing,
                            const std::function<QueryResult()> &step);
    bool writeRequest(const QByteArray &request);
    QueryResult readReply(quint8 requestId, QByteArray *payload);
    QueryResult readFrame(QByteArray *frame);
    // A read of the link that notes whether any byte came and whether the link was lost.
    SerialResult read(unsigned char *buffer, int count);
    void noteLinkResult(SerialResult result);

    SerialLink &link;
    int retryCount = 0;
    // What the step under way met: any byte from the receiver, a port that went away.
    bool heardReceiver = false;
    bool linkLost = false;
};
