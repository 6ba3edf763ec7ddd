#pragma once

#include <QLoggingCategory>

// Diagnostic trace of the device link; off unless enabled with QT_LOGGING_RULES,
// for example QT_LOGGING_RULES="trekora.*=true".
Q_DECLARE_LOGGING_CATEGORY(lcDevice)   // trekora.device: serial link, discovery, version query
