/*
 * Defines the engine's log category, whose warning threshold silences qCDebug by default.
 */
#include "flashengine/flashtrace.h"

Q_LOGGING_CATEGORY(lcFlash, "trekora.flash", QtWarningMsg)
