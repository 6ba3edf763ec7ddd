/*
 * Opens a pseudo-terminal pair: the command writes to the terminal end through a stdio stream, and
 * take() drains the controller end without waiting.
 */
#include "terminalstream.h"

#include <array>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

TerminalStream::TerminalStream()
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal.
    controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
        return;
    const char *name = ptsname(controller);
    const int terminal = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    if (terminal < 0)
        return;
    // Raw, so that the bytes come back as written (no carriage return added before a newline).
    termios settings = {};
    if (tcgetattr(terminal, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(terminal, TCSANOW, &settings);
    }
    file = fdopen(terminal, "w");
    if (!file)
        ::close(terminal);
    // Without O_NONBLOCK, take() would hang in its last read once the output is drained, instead
    // of getting -1 and ending its loop.
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);
}

TerminalStream::~TerminalStream()
{
    if (file)
        std::fclose(file);
    if (controller >= 0)
        ::close(controller);
}

QByteArray TerminalStream::take()
{
    QByteArray taken;
    // Bytes still in the stdio buffer have not reached the terminal.
    if (file)
        std::fflush(file);
    std::array<char, 4096> chunk;
    ssize_t got = 0;
    while (controller >= 0 && (got = ::read(controller, chunk.data(), chunk.size())) > 0)
        taken.append(chunk.data(), got);
    return taken;
}
