#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

constexpr quint32 kBootStubSize = 1200;
constexpr quint32 kBurnerSize = 18172;

// Where a chip program was taken from, in the order they are looked for.
enum class ProgramSource {
    ChosenFolder,   // --chip-programs, or the folder chosen in the window
    DataFolder,     // trekora-utility/chip-programs under a data folder of the system or the user
    Embedded,       // the build embedded the chip maker's file
    StandIn,        // placeholder bytes: they program only the virtual receiver
};

// One of the chip maker's two programs. bytes points into storage for a program read from a
// file, or at the build's own data; storage is never changed, so that copies share it and
// bytes stays valid in every copy.
struct ProgramImage
{
    ProgramImage() = default;
    ProgramImage(const unsigned char *data, quint32 size, ProgramSource source);
    // A program read from path.
    ProgramImage(const QByteArray &contents, ProgramSource source, const QString &path);

    bool isStandIn() const { return source == ProgramSource::StandIn; }
    QByteArray toByteArray() const;

    const unsigned char *bytes = nullptr;
    quint32 length = 0;
    ProgramSource source = ProgramSource::StandIn;
    QString path;   // the file read, for ChosenFolder and DataFolder
    QByteArray storage;
};

// The boot stub and the burner a flash session sends.
struct ChipPrograms
{
    ProgramImage bootStub;
    ProgramImage burner;

    bool hasStandIn() const { return bootStub.isStandIn() || burner.isStandIn(); }
};

// What the build carries: the chip maker's programs where the build was given them, else the
// stand-ins.
const ProgramImage &bootStubImage();
const ProgramImage &burnerImage();
ChipPrograms builtInChipPrograms();
