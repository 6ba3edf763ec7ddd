#pragma once

#include <QLoggingCategory>

// Diagnostic trace of the virtual receiver; off unless enabled with QT_LOGGING_RULES,
// for example QT_LOGGING_RULES="trekora.sim=true".
Q_DECLARE_LOGGING_CATEGORY(lcSim)   // trekora.sim: the model's restarts, faults and refusals
