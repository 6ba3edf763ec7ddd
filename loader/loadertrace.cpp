/*
 * Defines the loader's logging category, with messages below warning level disabled by default.
 */
#include "loader/loadertrace.h"

Q_LOGGING_CATEGORY(lcLoader, "trekora.loader", QtWarningMsg)
