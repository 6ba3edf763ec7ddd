#include "flashengine/chipprogramsearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {
const char kDataSubfolder[] = "trekora-utility/chip-programs";

struct ProgramKind
{
    const char *fileName;
    const char *what;   // for people
    quint32 size;
};

const ProgramKind kBootStub{kBootStubFileName, "boot stub", kBootStubSize};
const ProgramKind kBurner{kBurnerFileName, "burner", kBurnerSize};

enum class FileLook { Absent, Taken, Refused };

// Takes folder/fileName when it is there and of the right size.
FileLook takeFromFolder(const QString &folder, const ProgramKind &kind, ProgramSource source,
                        ProgramImage *image, QString *problem)
{
    if (folder.isEmpty())
        return FileLook::Absent;
    const QString path = QDir(folder).filePath(QLatin1String(kind.fileName));
    const QFileInfo info(path);
    if (!info.exists())
        return FileLook::Absent;
    QFile file(path);
    // Read one byte past the size expected, so that a huge file is not read whole to be refused.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem =
            QStringLiteral("Cannot read the %1 %2: %3.")
                .arg(QLatin1String(kind.what), QDir::toNativeSeparators(path),
                     info.isFile() ? file.errorString() : QStringLiteral("it is not a file"));
        return FileLook::Refused;
    }
    const QByteArray contents = file.read(qint64(kind.size) + 1);
    const qint64 size = std::max(info.size(), qint64(contents.size()));
    if (size != qint64(kind.size)) {
        *problem = QStringLiteral("The %1 %2 holds %3 bytes; it must hold exactly %4.")
                       .arg(QLatin1String(kind.what), QDir::toNativeSeparators(path))
                       .arg(size)
                       .arg(kind.size);
        return FileLook::Refused;
    }
    *image = ProgramImage(contents, source, path);
    return FileLook::Taken;
}

ProgramImage findProgram(const ChipProgramSearch &search, const ProgramKind &kind,
                         const ProgramImage &builtIn, QString *problem)
{
    // The chosen folder first, then the data folders; a file found but refused ends the search.
    QList<std::pair<QString, ProgramSource>> places{
        {search.chosenFolder, ProgramSource::ChosenFolder}};
    for (const QString &folder : search.dataFolders)
        places.append({folder, ProgramSource::DataFolder});
    ProgramImage image;
    for (const auto &[folder, source] : places) {
        switch (takeFromFolder(folder, kind, source, &image, problem)) {
        case FileLook::Taken:
            return image;
        case FileLook::Refused:
            return builtIn;
        case FileLook::Absent:
            break;
        }
    }
    return builtIn;
}
}   // namespace

QStringList ChipProgramSearch::chipProgramDataFolders()
{
    QStringList folders;
    for (const QString &base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(QDir(base).filePath(QLatin1String(kDataSubfolder)));
    return folders;
}

ChipProgramLookup findChipPrograms(const ChipProgramSearch &search)
{
    ChipProgramLookup lookup;
    lookup.programs.bootStub =
        findProgram(search, kBootStub, search.builtIn.bootStub, &lookup.problem);
    // The first refusal is told; the burner is not looked at after it.
    if (lookup.ok())
        lookup.programs.burner =
            findProgram(search, kBurner, search.builtIn.burner, &lookup.problem);
    else
        lookup.programs.burner = search.builtIn.burner;
    return lookup;
}

QString userChipProgramFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QLatin1String(kDataSubfolder));
}

QString programSourceName(ProgramSource source)
{
    switch (source) {
    case ProgramSource::ChosenFolder:
        return QStringLiteral("folder");
    case ProgramSource::DataFolder:
        return QStringLiteral("data folder");
    case ProgramSource::Embedded:
        return QStringLiteral("embedded");
    case ProgramSource::StandIn:
        break;
    }
    return QStringLiteral("stand-in");
}

QString programOriginText(const ProgramImage &image)
{
    if (image.path.isEmpty())
        return programSourceName(image.source);
    return programSourceName(image.source) + QLatin1Char(' ')
           + QDir::toNativeSeparators(image.path);
}

QString missingChipProgramsText(const ChipPrograms &programs)
{
    QStringList missing;
    if (programs.bootStub.isStandIn())
        missing.append(QStringLiteral("boot stub (%1, %2 bytes)")
                           .arg(QLatin1String(kBootStubFileName))
                           .arg(kBootStubSize));
    if (programs.burner.isStandIn())
        missing.append(QStringLiteral("burner (%1, %2 bytes)")
                           .arg(QLatin1String(kBurnerFileName))
                           .arg(kBurnerSize));
    return QStringLiteral("The receiver was not touched: the chip maker's %1 %2 missing, and "
                          "without %3 the receiver "
                          "cannot be programmed. Put the files in a folder and choose it with "
                          "\"Receiver \u2192 Chip Programs\u2026\" (or trekora-cli --chip-programs "
                          "DIR), or copy them "
                          "to %4.")
        .arg(missing.join(QStringLiteral(" and ")),
             missing.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"),
             missing.size() > 1 ? QStringLiteral("them") : QStringLiteral("it"),
             QDir::toNativeSeparators(userChipProgramFolder()));
}
