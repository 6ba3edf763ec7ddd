#include "device/trace.h"

Q_LOGGING_CATEGORY(lcDevice, "trekora.device", QtWarningMsg)
