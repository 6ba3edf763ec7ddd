/*
 * Loads a recorded trace from JSON lines and answers a host's requests from it. load() makes one
 * turn of each tx event and adds the rx and discard bytes that follow to that turn's reply, or to
 * the opening when no request came before. answer() compares a request with the turn at next and
 * moves on only on a match, so an unexpected request leaves the same turn waiting. Callers that
 * get a request in pieces can ask the const queries first, which change nothing.
 */
#include "sim/tracereplay.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}
}   // namespace

bool TraceReplay::load(const QByteArray &jsonLines, QString *error)
{
    // Starts from nothing, so an object can load again; a failure further down leaves the turns
    // read so far.
    turns.clear();
    opening.clear();
    next = 0;
    departed = 0;
    openingSent = false;
    const QList<QByteArray> lines = jsonLines.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // Blank lines are skipped but still counted, so i + 1 is the line's place in the file.
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (!document.isObject()) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(parseError.errorString());
            return false;
        }
        const QJsonObject event = document.object();
        const QString kind = event.value(QStringLiteral("ev")).toString();
        const QByteArray bytes =
            QByteArray::fromHex(event.value(QStringLiteral("hex")).toString().toLatin1());
        if (kind == QLatin1String("tx")) {
            Turn turn;
            turn.clear = bytes;
            turn.size = int(bytes.size());
            turn.line = i + 1;
            for (const QJsonValue &value : event.value(QStringLiteral("programs")).toArray()) {
                const QJsonObject span = value.toObject();
                RedactedSpan cut;
                cut.at = span.value(QStringLiteral("at")).toInt();
                cut.length = span.value(QStringLiteral("length")).toInt();
                cut.program = span.value(QStringLiteral("program")).toString();
                cut.offset = span.value(QStringLiteral("offset")).toInt();
                cut.sha256 =
                    QByteArray::fromHex(span.value(QStringLiteral("sha256")).toString().toLatin1());
                // size covers the whole request: 4 clear bytes and a cut of 8 give 12, though
                // clear holds only 4.
                turn.size += cut.length;
                turn.spans.append(cut);
            }
            turns.append(turn);
        } else if (kind == QLatin1String("rx") || kind == QLatin1String("discard")) {
            (turns.isEmpty() ? opening : turns.last().reply) += bytes;
        } else if (kind == QLatin1String("left-out")) {
            *error = QStringLiteral("line %1: the trace left events out, so it cannot be replayed")
                         .arg(i + 1);
            return false;
        }
    }
    return true;
}

// Compares the request's bytes with the recording's: byte for byte outside the program
// stretches, by SHA-256 inside them. A partial request is compared as far as it goes.
bool TraceReplay::matches(const Turn &turn, const QByteArray &request, bool partial) const
{
    if (partial ? request.size() > turn.size : request.size() != turn.size)
        return false;
    // at counts in the full request, clearAt in the recorded clear bytes. With 4 clear bytes and a
    // cut of 8 at 3, request bytes 0 to 2 are compared, 3 to 10 hashed, and byte 11 is compared
    // with clear byte 3.
    int clearAt = 0;
    int at = 0;
    // Compares the request from at up to end with the recording's bytes outside the stretches;
    // a partial request that ends before end matches as far as it goes.
    const auto clearMatches = [&](int end) {
        for (; at < end; ++at, ++clearAt) {
            if (at >= request.size())
                return true;
            // Overlapping spans would call for more clear bytes than were recorded; the bound
            // makes that a mismatch instead of a read past the end.
            if (clearAt >= turn.clear.size() || request.at(at) != turn.clear.at(clearAt))
                return false;
        }
        return true;
    };
    for (const RedactedSpan &span : turn.spans) {
        if (!clearMatches(span.at))
            return false;
        // A stretch that has not fully arrived cannot be hashed, so a partial request passes it
        // unchecked.
        if (span.at + span.length <= request.size()) {
            const QByteArray stretch = request.mid(span.at, span.length);
            if (QCryptographicHash::hash(stretch, QCryptographicHash::Sha256) != span.sha256)
                return false;
        }
        at = span.at + span.length;
    }
    return clearMatches(turn.size);
}

bool TraceReplay::isNext(const QByteArray &request) const
{
    return next < turns.size() && matches(turns.at(next), request, false);
}

bool TraceReplay::mayBecomeNext(const QByteArray &partial) const
{
    return next < turns.size() && matches(turns.at(next), partial, true);
}

QByteArray TraceReplay::answer(const QByteArray &request)
{
    QByteArray reply;
    // The opening goes out with the first request, whether or not that request matches.
    if (!openingSent) {
        openingSent = true;
        reply = opening;
    }
    if (isNext(request)) {
        reply += turns.at(next).reply;
        ++next;
        return reply;
    }
    ++departed;
    // Logging is optional, and calling an empty std::function would throw.
    if (logLine) {
        if (next < turns.size()) {
            const Turn &expected = turns.at(next);
            logLine(QStringLiteral(
                        "request %1 differs from the recording (trace line %2): expected %3 bytes, "
                        "got %4: %5")
                        .arg(next + 1)
                        .arg(expected.line)
                        .arg(expected.size)
                        .arg(request.size())
                        .arg(hexOf(request.left(64))));
        } else {
            logLine(QStringLiteral("request after the end of the recording (%1 requests): %2")
                        .arg(turns.size())
                        .arg(hexOf(request.left(64))));
        }
    }
    return reply;
}
