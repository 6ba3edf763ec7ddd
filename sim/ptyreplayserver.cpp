#include "sim/ptyreplayserver.h"

#include "sim/ptyterminal.h"
#include "sim/tracereplay.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kPollMs = 10;
constexpr int kReadBlockSize = 4096;
}   // namespace

PtyReplayServer::PtyReplayServer(TraceReplay &recording, PseudoTerminal &pty)
    : replay(recording), terminal(pty)
{
    sinceLastByte.start();
}

void PtyReplayServer::run(const std::function<bool()> &stopRequested)
{
    while (!stopRequested()) {
        pollfd descriptor{terminal.master(), POLLIN, 0};
        if (::poll(&descriptor, 1, kPollMs) > 0 && (descriptor.revents & POLLIN))
            receive();
        answerWhatIsComplete();
    }
}

void PtyReplayServer::receive()
{
    char buffer[kReadBlockSize];
    const ssize_t count = ::read(terminal.master(), buffer, sizeof buffer);
    if (count <= 0)
        return;
    gathered.append(buffer, int(count));
    sinceLastByte.restart();
}

void PtyReplayServer::answerWhatIsComplete()
{
    // Several requests may arrive in one piece (an answer byte and the next request).
    while (!gathered.isEmpty()) {
        const int size = replay.nextRequestSize();
        if (size > 0 && gathered.size() >= size && replay.isNext(gathered.left(size))) {
            send(replay.answer(gathered.left(size)));
            gathered.remove(0, size);
            continue;
        }
        const qint64 quietMs = sinceLastByte.elapsed();
        const bool mayStillCome = replay.mayBecomeNext(gathered);
        if ((mayStillCome && quietMs < kUnfinishedQuietMs)
            || (!mayStillCome && quietMs < kDepartureQuietMs))
            return;
        send(replay.answer(gathered));
        gathered.clear();
    }
}

void PtyReplayServer::send(const QByteArray &reply)
{
    qint64 sent = 0;
    while (sent < reply.size()) {
        const ssize_t written =
            ::write(terminal.master(), reply.constData() + sent, size_t(reply.size() - sent));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        sent += written;
    }
}
