#include "app/abouttext.h"

#include "flashengine/programimages.h"

#include <QCoreApplication>

namespace {
QString imageKind(const ProgramImage &image)
{
    return image.standIn ? QCoreApplication::translate("MainWindow", "stand-in")
                         : QCoreApplication::translate("MainWindow", "real");
}
} // namespace

QString aboutText()
{
    return QCoreApplication::translate("MainWindow",
                                       "<p><b>Trekora Utility %1</b></p>"
                                       "<p>Loads a Pocket Query into a Trekora receiver.</p>"
                                       "<p>Embedded chip images: boot stub %2, burner %3.</p>"
                                       "<p>Released under the MIT licence.</p>")
        .arg(QStringLiteral(TREKORA_VERSION), imageKind(bootStubImage()), imageKind(burnerImage()));
}
