// Ctrl-C and SIGTERM taken by the watch's own thread instead of ending the process. The
// watchedSignals are blocked in every thread from the start (see main), as trekora-cli has no other
// threads than the watch's while a load runs; only the watch's sigwait takes them then.

#include "cli/interruptwatch.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {
// Long enough for any machine; a watch that works answers at once.
constexpr auto kSignalTimeout = std::chrono::seconds(30);

bool blockedInThisThread(int signalNumber)
{
    sigset_t current;
    pthread_sigmask(SIG_BLOCK, nullptr, &current);
    return sigismember(&current, signalNumber) == 1;
}

void setBlocked(int signalNumber, bool blocked)
{
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &one, nullptr);
}

// Counts the first watchedSignals and lets a test wait for one.
struct Interruptions
{
    std::function<void()> callback()
    {
        return [this] {
            if (++count == 1)
                arrived.set_value();
        };
    }
    bool waitForFirst()
    {
        return firstArrival.wait_for(kSignalTimeout) == std::future_status::ready;
    }

    std::atomic_int count{0};
    std::promise<void> arrived;
    std::future<void> firstArrival = arrived.get_future();
};

void neverCalled()
{
    qFatal("a single signal ended the watch's process");
}
}   // namespace

class TestInterruptWatch : public QObject
{
    Q_OBJECT

private slots:
    void firstSignalInterrupts_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void firstSignalInterrupts()
    {
        QFETCH(int, signalNumber);
        Interruptions interruptions;
        {
            const InterruptWatch watch(interruptions.callback(), neverCalled, 130);
            QCOMPARE(kill(getpid(), signalNumber), 0);
            QVERIFY(interruptions.waitForFirst());
        }
        QCOMPARE(interruptions.count.load(), 1);
    }

    // The thread's own mask is as it was before the watch.
    void maskRestored()
    {
        setBlocked(SIGINT, false);
        setBlocked(SIGTERM, false);
        {
            Interruptions interruptions;
            const InterruptWatch watch(interruptions.callback(), neverCalled, 130);
            QVERIFY(blockedInThisThread(SIGINT));
            QVERIFY(blockedInThisThread(SIGTERM));
        }
        const bool intUnblocked = !blockedInThisThread(SIGINT);
        const bool termUnblocked = !blockedInThisThread(SIGTERM);
        setBlocked(SIGINT, true);
        setBlocked(SIGTERM, true);
        QVERIFY(intUnblocked);
        QVERIFY(termUnblocked);
    }

    // A signal the process ignores (a script's background job ignores Ctrl-C) is not taken:
    // a watched SIGINT here would be the first signal and the SIGTERM after it the second.
    void ignoredSignalStaysIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous = {};
        QCOMPARE(sigaction(SIGINT, &ignore, &previous), 0);
        Interruptions interruptions;
        {
            const InterruptWatch watch(interruptions.callback(), neverCalled, 130);
            QCOMPARE(kill(getpid(), SIGINT), 0);
            QCOMPARE(kill(getpid(), SIGTERM), 0);
            QVERIFY(interruptions.waitForFirst());
        }
        QCOMPARE(interruptions.count.load(), 1);
        // The ignored SIGINT waits, blocked; unblocking it while ignored discards it.
        setBlocked(SIGINT, false);
        setBlocked(SIGINT, true);
        QCOMPARE(sigaction(SIGINT, &previous, nullptr), 0);
    }
};

int main(int argc, char *argv[])
{
    // Before any thread starts, so that every thread inherits the block.
    sigset_t watchedSignals;
    sigemptyset(&watchedSignals);
    sigaddset(&watchedSignals, SIGINT);
    sigaddset(&watchedSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &watchedSignals, nullptr);

    QCoreApplication application(argc, argv);
    TestInterruptWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interruptwatch.moc"
