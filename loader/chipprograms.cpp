/*
 * Translates between the engine's view of the chip programs and the plain types that the rest of
 * the program uses. A lookup goes through the gate's search and comes back as source, path and
 * length, without the program bytes. For naming a source the way is reversed: the plain value is
 * mapped back to the engine's, so that both layers share the same words. The check of a user's
 * folder stands apart from the search and looks at the two files directly.
 */
#include "loader/chipprograms.h"

#include "loader/chipprogramgate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
// The sentence that says what is wrong with one file of a chosen folder; empty when nothing is.
QString fileProblem(const QString &folder, const char *fileName, quint32 size)
{
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    const QFileInfo info(path);
    const QString name = QLatin1String(fileName);
    // The checks run from the plainest fault to the finest and the first hit returns, so a file
    // gets at most one sentence.
    if (!info.exists())
        return QCoreApplication::translate("ChipPrograms", "%1 is missing.").arg(name);
    QFile file(path);
    // A folder bearing the file's name passes the existence check and is caught here. Opening the
    // file tests the read permission; nothing is read from it.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ChipPrograms", "%1 cannot be read.").arg(name);
    // The size must match exactly, in both directions. An empty file that opens gets this far and
    // is reported as holding 0 bytes.
    if (info.size() != qint64(size))
        return QCoreApplication::translate("ChipPrograms",
                                           "%1 holds %2 bytes; it must hold exactly %3.")
            .arg(name)
            .arg(info.size())
            .arg(size);
    return QString();
}

ChipProgramSource sourceOf(ProgramSource source)
{
    switch (source) {
    case ProgramSource::ChosenFolder:
        return ChipProgramSource::ChosenFolder;
    case ProgramSource::DataFolder:
        return ChipProgramSource::DataFolder;
    case ProgramSource::Embedded:
        return ChipProgramSource::Embedded;
    case ProgramSource::StandIn:
        break;
    }
    return ChipProgramSource::StandIn;
}

ProgramSource engineSourceOf(ChipProgramSource source)
{
    switch (source) {
    case ChipProgramSource::ChosenFolder:
        return ProgramSource::ChosenFolder;
    case ChipProgramSource::DataFolder:
        return ProgramSource::DataFolder;
    case ChipProgramSource::Embedded:
        return ProgramSource::Embedded;
    case ChipProgramSource::StandIn:
        break;
    }
    return ProgramSource::StandIn;
}

ChipProgramFile fileOf(const ProgramImage &image)
{
    return ChipProgramFile{sourceOf(image.source), image.path, image.length};
}
}   // namespace

ChipProgramChoice lookUpChipPrograms(const QString &chosenFolder)
{
    const ChipProgramLookup lookup = findChipProgramsFor(chosenFolder);
    // The problem is passed on unchanged beside the two files, so callers must ask ok() before
    // they rely on either file.
    return ChipProgramChoice{fileOf(lookup.programs.bootStub), fileOf(lookup.programs.burner),
                             lookup.problem};
}

ExpectedChipProgramFile expectedBootStubFile()
{
    return ExpectedChipProgramFile{QLatin1String(kBootStubFileName), kBootStubSize};
}

ExpectedChipProgramFile expectedBurnerFile()
{
    return ExpectedChipProgramFile{QLatin1String(kBurnerFileName), kBurnerSize};
}

QString chipProgramSourceName(ChipProgramSource source)
{
    return programSourceName(engineSourceOf(source));
}

QString chipProgramSourceAndPath(const ChipProgramFile &file)
{
    // Only source and path are filled in; the image holds no program bytes and serves for nothing
    // but its origin text.
    ProgramImage image;
    image.source = engineSourceOf(file.source);
    image.path = file.path;
    return programOriginText(image);
}

QString defaultChipProgramFolder()
{
    return userChipProgramFolder();
}

QString chipProgramOriginText(const ChipProgramFile &file)
{
    // The path is shown with the platform's separators; chipProgramSourceAndPath passes it on as
    // stored.
    const QString path = QDir::toNativeSeparators(file.path);
    switch (file.source) {
    case ChipProgramSource::ChosenFolder:
        return QCoreApplication::translate("ChipPrograms", "folder %1").arg(path);
    case ChipProgramSource::DataFolder:
        return QCoreApplication::translate("ChipPrograms", "data folder %1").arg(path);
    case ChipProgramSource::Embedded:
        return QCoreApplication::translate("ChipPrograms", "built into the program");
    case ChipProgramSource::StandIn:
        break;
    }
    return QCoreApplication::translate(
        "ChipPrograms",
        "missing (a stand-in takes its place, which only the virtual receiver accepts)");
}

QString chipProgramFolderProblems(const QString &folder)
{
    QStringList problems;
    // Both files are checked even when the first one fails, so a folder lacking both gives
    // "bootstub.bin is missing. burner.bin is missing." in one go.
    for (const QString &problem : {fileProblem(folder, kBootStubFileName, kBootStubSize),
                                   fileProblem(folder, kBurnerFileName, kBurnerSize)}) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems.join(QLatin1Char(' '));
}
