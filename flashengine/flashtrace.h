#pragma once

#include <QLoggingCategory>

// Diagnostic trace of the flash engine; off unless enabled with QT_LOGGING_RULES,
// for example QT_LOGGING_RULES="trekora.flash=true".
Q_DECLARE_LOGGING_CATEGORY(lcFlash)   // trekora.flash: boot stub, burner and flash commands
