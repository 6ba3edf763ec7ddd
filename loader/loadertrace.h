#pragma once

#include <QLoggingCategory>

// Diagnostic trace of the loader; off unless enabled with QT_LOGGING_RULES,
// for example QT_LOGGING_RULES="trekora.loader=true".
Q_DECLARE_LOGGING_CATEGORY(lcLoader)   // trekora.loader: sessions and programming stages
