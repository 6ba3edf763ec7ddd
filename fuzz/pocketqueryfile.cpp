// Fuzz target: the Download command's import of a file, a Pocket Query or a zip archive holding
// one (told apart by content, as for the user), and the image built from what it read.

#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querymerge.h"

#include <QTemporaryFile>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The import reads a file by its name, as the window and the command line give it.
    QTemporaryFile file;
    if (!file.open()
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();

    PocketQueryImport import;
    if (import.open(file.fileName()).status != ImportStatus::Ready)
        return 0;
    QueryMerge merge(kMaxCaches, false);
    if (import.read(merge).status != ImportStatus::Ready)
        return 0;
    const auto database = std::make_unique<CacheDatabase>();
    merge.fillRecords(*database);
    buildImage(*database, merge.query(), false);
    return 0;
}
