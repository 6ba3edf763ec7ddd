#include "app/displaycheck.h"

#include <QtGlobal>

QString missingDisplayMessage()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return QStringLiteral("trekora-utility: no display to open the window on (DISPLAY, WAYLAND_DISPLAY and "
                              "QT_QPA_PLATFORM are unset); run it with 'xvfb-run ./run.sh', or use the command "
                              "line 'trekora-cli' instead.");
    }
#endif
    return QString();
}
