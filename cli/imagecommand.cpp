// trekora-cli image: the cache database image that Download would program, written to a file.

#include "cli/clicommands.h"
#include "cli/downloadimport.h"
#include "pocketquery/pocketqueryimport.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;

const char kImageUsage[] =
    "Usage: trekora-cli image IN.gpx -o OUT.bin [--fifo]\n"
    "Reads a Pocket Query as Download does and writes the receiver's cache database image\n"
    "(the exact bytes Download would program) to OUT.bin.\n"
    "  -o OUT.bin   the image file to write\n"
    "  --fifo       keep the caches in file order (at most 20), as \"Display by order in file\"\n"
    "Without a date in the file the image carries today's date, as in the window.\n"
    "Exit status: 0 written, 1 the image file could not be written, 2 bad input\n"
    "(the file's problem is printed with the window's text).\n";

struct ImageArguments
{
    QString inputPath;
    QString outputPath;
    bool fifoOrder = false;
};

bool parseImageArguments(const QStringList &arguments, ImageArguments *parsed)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--fifo")) {
            parsed->fifoOrder = true;
        } else if (argument == QLatin1String("-o") && i + 1 < arguments.size() && parsed->outputPath.isEmpty()) {
            parsed->outputPath = arguments.at(++i);
        } else if (argument.startsWith(QLatin1Char('-')) || !parsed->inputPath.isEmpty()) {
            return false;
        } else {
            parsed->inputPath = argument;
        }
    }
    return !parsed->inputPath.isEmpty() && !parsed->outputPath.isEmpty();
}

bool writeImageFile(const QString &path, const unsigned char *image, qint32 length)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (file.write(reinterpret_cast<const char *>(image), length) == length && file.flush())
            return true;
    }
    const QString reason = file.errorString();
    // A partial image must not pass for a good one.
    if (file.isOpen())
        file.remove();
    printTextLine(stderr, QStringLiteral("trekora-cli: cannot write the image file %1: %2").arg(path, reason));
    return false;
}

} // namespace

int runImageCommand(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kImageUsage, stdout);
        return kExitDone;
    }
    ImageArguments parsed;
    if (!parseImageArguments(arguments, &parsed)) {
        std::fputs(kImageUsage, stderr);
        return kExitBadInput;
    }

    auto database = std::make_unique<CacheDatabase>();
    const DownloadImport imported = importForDownload(parsed.inputPath, parsed.fifoOrder, *database);
    for (const QString &message : imported.messages)
        printTextLine(stderr, message);
    if (!imported.imageBuilt)
        return kExitBadInput;
    if (!writeImageFile(parsed.outputPath, database->image, imported.imageLength))
        return kExitWriteFailed;

    std::printf("%d caches loaded, %d dropped by the limit of %d, image %d bytes\n", imported.cachesLoaded,
                imported.cachesInFile - imported.cachesLoaded, cacheLimit(parsed.fifoOrder), imported.imageLength);
    return kExitDone;
}
