#pragma once

#include <functional>
#include <memory>

// While it lives, Ctrl-C (SIGINT) and SIGTERM no longer end the process at once. The first of
// them calls interrupt, the second calls lastWords and then ends the process with exitStatus;
// both run on a thread of the watch's own, so they may do what a signal handler may not. A
// signal the process ignored when the watch began stays ignored. Elsewhere than on Unix the
// signals keep their usual effect.
class InterruptWatch
{
public:
    InterruptWatch(std::function<void()> interrupt, std::function<void()> lastWords,
                   int exitStatus);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher;
};
