#include "cli/interruptwatch.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace {
constexpr int kWatchedSignals[] = {SIGINT, SIGTERM};

bool ignoredByTheProcess(int signalNumber)
{
    struct sigaction current = {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
}   // namespace

// The signals are blocked in the thread that made the watch, and so in every thread it starts,
// and taken one by one by the watcher's sigwait. Nothing runs in a signal handler.
struct InterruptWatch::Watcher
{
    sigset_t watchedSignals;
    sigset_t previousMask;
    int wakeSignal = 0;   // sent to the watcher's own thread to end it
    std::atomic_bool ending{false};
    std::thread thread;
};

InterruptWatch::InterruptWatch(std::function<void()> interrupt, std::function<void()> lastWords,
                               int exitStatus)
{
    auto started = std::make_unique<Watcher>();
    sigemptyset(&started->watchedSignals);
    for (const int signalNumber : kWatchedSignals) {
        if (ignoredByTheProcess(signalNumber))
            continue;
        sigaddset(&started->watchedSignals, signalNumber);
        started->wakeSignal = signalNumber;
    }
    if (started->wakeSignal == 0)
        return;
    pthread_sigmask(SIG_BLOCK, &started->watchedSignals, &started->previousMask);
    Watcher *state = started.get();
    started->thread = std::thread(
        [state, interrupt = std::move(interrupt), lastWords = std::move(lastWords), exitStatus] {
            bool interrupted = false;
            int received = 0;
            while (sigwait(&state->watchedSignals, &received) == 0 && !state->ending) {
                if (interrupted) {
                    lastWords();
                    std::_Exit(exitStatus);
                }
                interrupted = true;
                interrupt();
            }
        });
    watcher = std::move(started);
}

InterruptWatch::~InterruptWatch()
{
    if (!watcher)
        return;
    watcher->ending = true;
    pthread_kill(watcher->thread.native_handle(), watcher->wakeSignal);
    watcher->thread.join();
    // A signal that came after the watcher ended is delivered now, with its usual effect.
    pthread_sigmask(SIG_SETMASK, &watcher->previousMask, nullptr);
}

#else

struct InterruptWatch::Watcher
{};

InterruptWatch::InterruptWatch(std::function<void()>, std::function<void()>, int) {}

InterruptWatch::~InterruptWatch() = default;

#endif
