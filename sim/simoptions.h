#pragma once

#include "sim/receivermodel.h"

#include <QString>
#include <QStringList>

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

// Reads the command line (the program's name first) into options; --help and --version print
// and exit. False, with the user's message in *refusal, when an option or argument is refused.
bool parseSimOptions(const QStringList &arguments, SimOptions *options, QString *refusal);
