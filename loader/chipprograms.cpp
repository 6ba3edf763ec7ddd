#include "loader/chipprograms.h"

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
    if (!info.exists())
        return QCoreApplication::translate("ChipPrograms", "%1 is missing.").arg(name);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ChipPrograms", "%1 cannot be read.").arg(name);
    if (info.size() != qint64(size))
        return QCoreApplication::translate("ChipPrograms",
                                           "%1 holds %2 bytes; it must hold exactly %3.")
            .arg(name)
            .arg(info.size())
            .arg(size);
    return QString();
}
}   // namespace

ChipProgramLookup lookUpChipPrograms(const QString &chosenFolder)
{
    ChipProgramSearch search;
    search.chosenFolder = chosenFolder;
    return findChipPrograms(search);
}

QString chipProgramOriginText(const ProgramImage &image)
{
    const QString path = QDir::toNativeSeparators(image.path);
    switch (image.source) {
    case ProgramSource::ChosenFolder:
        return QCoreApplication::translate("ChipPrograms", "folder %1").arg(path);
    case ProgramSource::DataFolder:
        return QCoreApplication::translate("ChipPrograms", "data folder %1").arg(path);
    case ProgramSource::Embedded:
        return QCoreApplication::translate("ChipPrograms", "built into the program");
    case ProgramSource::StandIn:
        break;
    }
    return QCoreApplication::translate(
        "ChipPrograms",
        "missing (a stand-in takes its place, which only the virtual receiver accepts)");
}

QString chipProgramFolderProblems(const QString &folder)
{
    QStringList problems;
    for (const QString &problem : {fileProblem(folder, kBootStubFileName, kBootStubSize),
                                   fileProblem(folder, kBurnerFileName, kBurnerSize)}) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems.join(QLatin1Char(' '));
}
