#pragma once

#include <QElapsedTimer>

#include <functional>

// A millisecond wait. Every wait of the device side goes through one of these, owned by the
// serial link, so that tests and the virtual receiver can replace real sleeping with virtual time.
using WaitFunction = std::function<void(int milliseconds)>;

// Answers true once a stop has been asked for. Called from the waiting thread; whoever asks
// for the stop keeps the state (an atomic flag) that it reads.
using StopCheck = std::function<bool()>;

// Longest stretch a stoppable wait or read runs without looking at its stop check: a stop
// ends it within this time.
constexpr int kStopCheckSliceMs = 20;

// Sleeps the calling thread for real; nothing for 0 or less.
void sleepMilliseconds(int milliseconds);

// Waits milliseconds unless stopped: with a wait function (a virtual clock) that function is
// called with the whole pause, so that each pause is seen as it is; without one it sleeps for
// real in slices of at most kStopCheckSliceMs, through sleepSlice, and looks at stopped before
// each; the slices end with the pause, however much each one overshot. A pause counted from
// since, when given, ends that long after since began: what the caller did in between is part of
// it. Returns false when a stop cut the wait short or came before it.
bool waitUnlessStopped(const WaitFunction &wait, int milliseconds, const StopCheck &stopped,
                       const WaitFunction &sleepSlice = sleepMilliseconds,
                       const QElapsedTimer *since = nullptr);
