#pragma once

#include "flashengine/programimages.h"

#include <QString>
#include <QStringList>

// The files a folder of chip programs holds.
constexpr char kBootStubFileName[] = "bootstub.bin";
constexpr char kBurnerFileName[] = "burner.bin";

// Where the chip programs are looked for, both from the first place that holds either of them:
// the chosen folder, the data folders in order, what the build carries (the chip maker's
// programs or the stand-ins).
struct ChipProgramSearch
{
    QString chosenFolder;   // --chip-programs or the window's setting; empty for none
    QStringList dataFolders = chipProgramDataFolders();
    ChipPrograms builtIn = builtInChipPrograms();

    // trekora-utility/chip-programs under each of the system's and the user's data folders
    // (XDG_DATA_HOME, then XDG_DATA_DIRS on Linux), the user's first.
    static QStringList chipProgramDataFolders();
};

struct ChipProgramLookup
{
    ChipPrograms programs;
    // Why a file found could not be taken (its size, that it cannot be read, or that the other
    // program is not beside it), naming the file; empty when both programs were found.
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

ChipProgramLookup findChipPrograms(const ChipProgramSearch &search);

// The folder where a user puts the chip programs for every later run: under the user's own
// data folder.
QString userChipProgramFolder();

// "folder", "data folder", "embedded" or "stand-in", as the About box, --version and the
// scripts' JSON say it.
QString programSourceName(ProgramSource source);
// The source with the file, for people: "folder /x/bootstub.bin", "embedded".
QString programOriginText(const ProgramImage &image);

// What the user reads when only stand-ins are at hand for a receiver found by its USB
// identity: what is missing and where it goes.
QString missingChipProgramsText(const ChipPrograms &programs);
