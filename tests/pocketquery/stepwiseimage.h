#pragma once

#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"
#include "pocketquery/querymerge.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One Pocket Query through the import's steps one by one (open, read, build).
struct StepwiseImport
{
    ImportOutcome outcome;   // of the step that failed, or of the read
    PocketQuery query;       // what the read took, once it passed
    MergeCounts counts;
    std::unique_ptr<CacheDatabase> database;   // its records filled once the read passed
    QByteArray image;                          // empty when a step or the build failed
};

StepwiseImport importStepwise(const QString &path, bool fifoOrder);

// The image alone, as Download took the steps before they were one call; empty when a step fails.
QByteArray stepwiseImage(const QString &path, bool fifoOrder);
