#pragma once

#include "loader/receiverport.h"
#include "loader/waiting.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

class ReceiverWorker;

// What a command reaches outside itself: its two streams, the receiver, the clock and the USB
// bus. The program passes the system's (systemCliContext); tests pass files, the virtual
// receiver and its clock.
struct CliContext
{
    FILE *out = nullptr;
    FILE *err = nullptr;
    // The worker that reaches the receiver through the named port (or the bridge's when none is
    // named); one per command run.
    std::function<std::unique_ptr<ReceiverWorker>(const NamedPort &)> makeWorker;
    // The port the user named with --port or TREKORA_PORT; the program reads the variable once.
    NamedPort namedPort;
    // The pause between a load and the versions read after it; empty for real sleeping (a
    // wait function is called with the whole pause, real sleeping stops at Ctrl-C).
    WaitFunction wait;
    // The ports as the ports command lists and searches them (a worker's probe searches its own).
    ReceiverPorts ports = systemReceiverPorts();
    // The folder given with --chip-programs; empty for none.
    QString chipProgramFolder;
};

// Standard output and error, the system's serial ports and USB bus, real sleeping; no port named.
CliContext systemCliContext();
