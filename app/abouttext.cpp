/*
 * Tells the user which chip programs a folder choice leads to, or why the lookup failed, and puts
 * that line into the About text.
 */
#include "app/abouttext.h"

#include "loader/chipprograms.h"
#include "trekora/version.h"

#include <QCoreApplication>

QString chipProgramOrigins(const QString &chipProgramFolder)
{
    const ChipProgramChoice lookup = lookUpChipPrograms(chipProgramFolder);
    if (!lookup.ok())
        return lookup.problem;
    return QCoreApplication::translate("MainWindow", "boot stub: %1, burner: %2")
        .arg(chipProgramOriginText(lookup.bootStub), chipProgramOriginText(lookup.burner));
}

QString aboutText(const QString &chipProgramFolder)
{
    // The origins can hold a folder's path, so they are escaped: a < or & in it would otherwise be
    // read as markup.
    return QCoreApplication::translate("MainWindow",
                                       "<p><b>Trekora Utility %1</b></p>"
                                       "<p>Loads a Pocket Query into a Trekora receiver.</p>"
                                       "<p>Chip programs: %2.</p>"
                                       "<p>Released under the MIT licence.</p>")
        .arg(QStringLiteral(TREKORA_VERSION),
             chipProgramOrigins(chipProgramFolder).toHtmlEscaped());
}
