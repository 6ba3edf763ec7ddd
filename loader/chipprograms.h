#pragma once

// What the programs reach of the chip programs: where each one comes from, and the folder a user
// puts them in.

#include <QString>
#include <QtGlobal>

// Where a chip program comes from.
enum class ChipProgramSource {
    ChosenFolder,   // --chip-programs, or the folder chosen in the window
    DataFolder,     // trekora-utility/chip-programs under a data folder of the system or the user
    Embedded,       // the build embedded the chip maker's file
    StandIn,        // placeholder bytes: they program only the virtual receiver
};

// One chip program as the next run takes it.
struct ChipProgramFile
{
    ChipProgramSource source = ChipProgramSource::StandIn;
    QString path;         // the file it was read from; empty when the build carries it
    quint32 length = 0;   // bytes
};

// The chip programs the next run takes, or why a file found could not be taken.
struct ChipProgramChoice
{
    ChipProgramFile bootStub;
    ChipProgramFile burner;
    // Why a file found could not be taken (its size, that it cannot be read, or that the other
    // program is not beside it), naming the file; empty when both programs were found.
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

// What a folder of chip programs must hold: a file of this name and size for each program.
struct ExpectedChipProgramFile
{
    QString name;   // bootstub.bin, burner.bin
    quint32 size = 0;
};
ExpectedChipProgramFile expectedBootStubFile();
ExpectedChipProgramFile expectedBurnerFile();

// The chip programs the next run takes with chosenFolder (--chip-programs, the window's setting;
// empty for none) looked at first, then the data folders, then what the build carries.
ChipProgramChoice lookUpChipPrograms(const QString &chosenFolder);

// Where a program comes from, for people and in the window's language: "folder /x/bootstub.bin",
// "built into the program", or the stand-in explained.
QString chipProgramOriginText(const ChipProgramFile &file);

// "folder", "data folder", "embedded" or "stand-in", as the About box, --version and the
// scripts' JSON say it.
QString chipProgramSourceName(ChipProgramSource source);
// The source with the file, untranslated: "folder /x/bootstub.bin", "embedded".
QString chipProgramSourceAndPath(const ChipProgramFile &file);

// What is wrong with folder as the chip programs' folder, in the window's language: each file
// that is missing, cannot be read or has the wrong size, one sentence each. Empty when both
// files are there with their sizes.
QString chipProgramFolderProblems(const QString &folder);

// The folder where a user puts the chip programs for every later run: under the user's own
// data folder.
QString defaultChipProgramFolder();
