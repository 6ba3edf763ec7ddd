#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

class PseudoTerminal;
class TraceReplay;

// Serves a recorded trace on the pseudo-terminal until asked to stop. The host's bytes arrive
// in pieces: they are gathered until they make the next recorded request, which is answered at
// once, or until the line has been quiet long enough to tell that they never will.
class PtyReplayServer
{
public:
    // Quiet time after which bytes that cannot become the next request are taken as one request
    // that departs from the recording, and after which a request begun but never finished is.
    static constexpr qint64 kDepartureQuietMs = 50;
    static constexpr qint64 kUnfinishedQuietMs = 1000;

    PtyReplayServer(TraceReplay &replay, PseudoTerminal &terminal);

    // Returns once stopRequested says so; it is asked between two polls of the line.
    void run(const std::function<bool()> &stopRequested);

private:
    void receive();
    void answerWhatIsComplete();
    void send(const QByteArray &reply);

    TraceReplay &replay;
    PseudoTerminal &terminal;
    QByteArray gathered;
    QElapsedTimer sinceLastByte;
};
