#pragma once

#include "sim/receivermodel.h"

#include <QString>

class QCoreApplication;

// What trekora-sim was asked to do.
struct SimOptions
{
    ReceiverConfig config;
    QString linkPath;
    QString area3OutPath;
    QString replayPath;   // a recorded trace to serve instead of the model
    bool throttle = false;
    bool lineStats = false;
};

// Reads the command line; --help prints the help and exits. False, after a message on stderr,
// when an option or argument is refused.
bool parseSimOptions(const QCoreApplication &app, SimOptions *options);
