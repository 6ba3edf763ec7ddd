#include "device/trace.h"

Q_LOGGING_CATEGORY(lcDevice, "trekora.device", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFlash, "trekora.flash", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLoader, "trekora.loader", QtWarningMsg)
