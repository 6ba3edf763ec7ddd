#pragma once

// trekora-cli's exit statuses, the same for every command: scripts tell by them what happened to
// the receiver.
enum class ExitStatus {
    Done = 0,
    ProgrammingFailed = 1,   // the run reached the flash: the receiver's database is incomplete
    BadInput = 2,            // bad arguments or a bad file: the receiver was not touched
    NoReceiver = 3,          // no receiver was found, none answered or the run failed before the
                             // flash: nothing was written
    Interrupted = 130,       // what a shell reports for a program ended by Ctrl-C
};

constexpr int exitCode(ExitStatus status)
{
    return static_cast<int>(status);
}
