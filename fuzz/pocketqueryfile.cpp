// Fuzz target: the Download command's import of a file, a Pocket Query or a zip archive holding
// one (told apart by content, as for the user), and the image built from what it read.

#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"

#include <QTemporaryFile>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The import reads a file by its name, as the window and the command line give it.
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();

    PocketQueryImport import;
    if (import.open(file.fileName()).status != ImportStatus::Ready)
        return 0;
    PocketQuery query;
    const auto database = std::make_unique<CacheDatabase>();
    if (import.read(query, *database, false).status != ImportStatus::Ready)
        return 0;
    qint32 imageLength = 0;
    buildImage(*database, query, false, &imageLength);
    return 0;
}
