/*
 * Defines the simulator's logging category, with warnings as its default lowest level.
 */
#include "sim/simtrace.h"

Q_LOGGING_CATEGORY(lcSim, "trekora.sim", QtWarningMsg)
