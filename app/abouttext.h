#pragma once

#include <QString>

// Where each chip program comes from with chipProgramFolder chosen (empty for none):
// "boot stub: folder /x/bootstub.bin, burner: stand-in", or why a file cannot be taken.
QString chipProgramOrigins(const QString &chipProgramFolder);

// The About box's text: the version, where the chip programs come from and the licence.
QString aboutText(const QString &chipProgramFolder);
