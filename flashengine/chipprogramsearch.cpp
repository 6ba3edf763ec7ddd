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
// Shared by the search list and by userChipProgramFolder(), so the folder the user is told to copy
// files to is one that later runs search. Change it here and both follow.
const char kDataSubfolder[] = "trekora-utility/chip-programs";

struct ProgramKind
{
    const char *fileName;
    const char *what;   // for people
    quint32 size;
};

const ProgramKind kBootStub{kBootStubFileName, "boot stub", kBootStubSize};
const ProgramKind kBurner{kBurnerFileName, "burner", kBurnerSize};

// Refused is the one outcome that comes with a problem text; Absent leaves both the image and the
// text alone.
enum class FileLook { Absent, Taken, Refused };

// Takes folder/fileName when it is there and of the right size.
FileLook takeFromFolder(const QString &folder, const ProgramKind &kind, ProgramSource source,
                        ProgramImage *image, QString *problem)
{
    // An empty path would make QDir stand for the current directory, and files that happen to lie
    // there would be picked up.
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
    // For a file that is too big the read stops one byte past the limit, so the size on disk
    // supplies the true figure for the message. The count of bytes read wins when it is larger, as
    // when the file grew after its size was noted.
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

// The chosen folder first, then the data folders.
QList<std::pair<QString, ProgramSource>> placesOf(const ChipProgramSearch &search)
{
    // The chosen folder is listed even when it is empty; folderHolds() answers false for it and
    // the search moves on.
    QList<std::pair<QString, ProgramSource>> places{
        {search.chosenFolder, ProgramSource::ChosenFolder}};
    for (const QString &folder : search.dataFolders)
        places.append({folder, ProgramSource::DataFolder});
    return places;
}

// Tests existence alone, so a directory or an unreadable file with the right name counts as held.
// That is deliberate for the search order: such an entry stops the search and is then reported by
// takeFromFolder(), rather than being passed over.
bool folderHolds(const QString &folder, const ProgramKind &kind)
{
    return !folder.isEmpty()
           && QFileInfo::exists(QDir(folder).filePath(QLatin1String(kind.fileName)));
}

// The two programs go together: one found without the other beside it is refused, naming the
// one that is missing, rather than paired with a program of another place.
QString missingPartner(const QString &folder)
{
    const bool hasBootStub = folderHolds(folder, kBootStub);
    // Equal answers mean both or neither, and neither case has a partner to name.
    // findChipPrograms() has already skipped folders with neither, so for it an empty text means
    // both are there.
    if (hasBootStub == folderHolds(folder, kBurner))
        return QString();
    const ProgramKind &found = hasBootStub ? kBootStub : kBurner;
    const ProgramKind &missing = hasBootStub ? kBurner : kBootStub;
    return QStringLiteral("The folder %1 holds the %2 %3 but not the %4 %5 (%6 bytes): put it "
                          "beside the %2.")
        .arg(QDir::toNativeSeparators(folder), QLatin1String(found.what),
             QLatin1String(found.fileName), QLatin1String(missing.what),
             QLatin1String(missing.fileName))
        .arg(missing.size);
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
    // Stays the result unless a folder delivers both programs, so even a lookup with a problem
    // carries the built-in pair; check ok() before using the programs.
    lookup.programs = search.builtIn;
    // Both programs come from the first place that holds either of them; a file found but
    // refused ends the search.
    for (const auto &[folder, source] : placesOf(search)) {
        if (!folderHolds(folder, kBootStub) && !folderHolds(folder, kBurner))
            continue;
        lookup.problem = missingPartner(folder);
        ChipPrograms found;
        // The order of the tests matters: a missing partner stops before any file is read, and a
        // refused boot stub stops before the burner, so the first problem text is not overwritten.
        // Both images gather in found and are copied together, so a folder's boot stub is never
        // joined with a built-in burner.
        if (lookup.ok()
            && takeFromFolder(folder, kBootStub, source, &found.bootStub, &lookup.problem)
                   == FileLook::Taken
            && takeFromFolder(folder, kBurner, source, &found.burner, &lookup.problem)
                   == FileLook::Taken)
            lookup.programs = found;
        return lookup;
    }
    return lookup;
}

// Qt lists the writable location first among the standard ones, so files put here win over those
// in the system's data folders, though not over a chosen folder.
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
        // Leaves the switch for the shared return below, which also gives a value outside the
        // enumeration a name.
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
