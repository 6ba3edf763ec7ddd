#pragma once

// What the programs reach of the chip programs: where each one comes from, and the folder a user
// puts them in.

#include "flashengine/chipprogramsearch.h"

#include <QString>

// The chip programs the next run takes with chosenFolder (--chip-programs, the window's setting;
// empty for none) looked at first, then the data folders, then what the build carries.
ChipProgramLookup lookUpChipPrograms(const QString &chosenFolder);
