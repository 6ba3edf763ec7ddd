#pragma once

#include "device/traceredaction.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// A recorded diagnostic trace served back: each request the host writes is answered with the
// reply the receiver gave it in the recording, in order. A request that differs from the next
// one recorded is logged and answered with silence, and the recording waits for it still, so a
// replay shows where a new version of the program departs from an old trace.
//
// The chip programs' bytes are not in a trace: the stretches of a request that carried them
// are compared by their length and SHA-256.
class TraceReplay
{
public:
    using Log = std::function<void(const QString &line)>;

    // Reads the trace's JSON lines; false, with the line and the reason in error, when one is
    // not a trace event.
    bool load(const QByteArray &jsonLines, QString *error);
    void setLog(Log log) { logLine = std::move(log); }

    // The recorded reply when request is the next one recorded; otherwise logs and answers
    // nothing.
    QByteArray answer(const QByteArray &request);

    // Whether the host's bytes so far may still grow into the next recorded request, for a line
    // that delivers a request in pieces.
    bool mayBecomeNext(const QByteArray &partial) const;
    // Whether bytes are exactly the next recorded request.
    bool isNext(const QByteArray &request) const;
    // The size of the next recorded request; 0 after the last.
    int nextRequestSize() const { return next < turns.size() ? turns.at(next).size : 0; }

    int requestsRecorded() const { return int(turns.size()); }
    int requestsAnswered() const { return next; }
    // Requests that differed from the recording (or came after its end).
    int departures() const { return departed; }

private:
    struct Turn
    {
        QByteArray clear;   // the request's bytes outside the program stretches
        QList<RedactedSpan> spans;
        int size = 0;
        QByteArray reply;   // what the host read after it, up to the next request
        int line = 0;       // in the trace file
    };
    bool matches(const Turn &turn, const QByteArray &request, bool partial) const;

    QByteArray opening;   // what the host read before its first request
    QList<Turn> turns;
    int next = 0;
    int departed = 0;
    bool openingSent = false;
    Log logLine;
};
