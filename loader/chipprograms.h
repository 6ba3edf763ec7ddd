#pragma once

// What the programs reach of the chip programs: where each one comes from, and the folder a user
// puts them in.

#include "flashengine/chipprogramsearch.h"

#include <QString>

// The chip programs the next run takes with chosenFolder (--chip-programs, the window's setting;
// empty for none) looked at first, then the data folders, then what the build carries.
ChipProgramLookup lookUpChipPrograms(const QString &chosenFolder);

// Where a program comes from, for people and in the window's language: "folder /x/bootstub.bin",
// "built into the program", or the stand-in explained.
QString chipProgramOriginText(const ProgramImage &image);

// What is wrong with folder as the chip programs' folder, in the window's language: each file
// that is missing, cannot be read or has the wrong size, one sentence each. Empty when both
// files are there with their sizes.
QString chipProgramFolderProblems(const QString &folder);
