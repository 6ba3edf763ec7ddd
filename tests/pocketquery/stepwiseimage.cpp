/*
 * Takes one Pocket Query file through opening, reading, merging and image building as separate
 * calls, stopping at the first outcome that is not Ready and returning whatever was filled until
 * then.
 */
#include "stepwiseimage.h"

StepwiseImport importStepwise(const QString &path, bool fifoOrder)
{
    StepwiseImport imported;
    // 5001 records and the image buffer: too big for the stack.
    imported.database = std::make_unique<CacheDatabase>();
    PocketQueryImport import;
    imported.outcome = import.open(path);
    if (imported.outcome.status != ImportStatus::Ready)
        return imported;
    QueryMerge merge(cacheLimit(fifoOrder), false);
    imported.outcome = import.read(merge);
    if (imported.outcome.status != ImportStatus::Ready)
        return imported;
    imported.query = merge.query();
    imported.counts = merge.counts();
    // Has to precede buildImage, which encodes the records found in the database.
    merge.fillRecords(*imported.database);
    imported.image =
        buildImage(*imported.database, imported.query, fifoOrder).value_or(QByteArray());
    return imported;
}

QByteArray stepwiseImage(const QString &path, bool fifoOrder)
{
    return importStepwise(path, fifoOrder).image;
}
