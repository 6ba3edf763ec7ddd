/*
 * Looks for signs of a display in the environment on Linux, and elsewhere reports nothing missing.
 */
#include "app/displaycheck.h"

#include <QtGlobal>

QString missingDisplayMessage()
{
#if defined(Q_OS_LINUX)
    // Any one of the three is enough to go on; a variable set to an empty text counts as unset.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // not translated: told before anything is set up to load the translations
        return QStringLiteral(
            "trekora-utility: no display to open the window on (DISPLAY, WAYLAND_DISPLAY and "
            "QT_QPA_PLATFORM are unset); start it from a desktop session, or as "
            "'xvfb-run trekora-utility' on a virtual display, or use the command line "
            "'trekora-cli' instead.");
    }
#endif
    return QString();
}
