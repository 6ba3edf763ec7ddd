#pragma once

#include <QString>
#include <QStringList>

// What the file box shows for the chosen Pocket Queries: the one file's name (empty when its
// path ends in a folder), or "3 files: a.gpx, b.zip, c.gpx", every name listed: the box elides
// what does not fit in the middle.
QString chosenFilesText(const QStringList &paths);
