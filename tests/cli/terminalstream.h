#pragma once

#include <QByteArray>

#include <cstdio>

// A pseudo-terminal, raw, for a command's output streams: the command sees a terminal as in a
// user's shell, and the test reads back from the other end what reached the screen.
class TerminalStream
{
public:
    TerminalStream();
    ~TerminalStream();
    TerminalStream(const TerminalStream &) = delete;
    TerminalStream &operator=(const TerminalStream &) = delete;

    // Null when no pseudo-terminal could be made.
    FILE *stream() const { return file; }
    // What was written since the last call.
    QByteArray take();

private:
    int controller = -1;
    FILE *file = nullptr;
};
