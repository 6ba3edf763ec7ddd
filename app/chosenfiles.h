#pragma once

#include <QString>
#include <QStringList>

// What the file box shows for the chosen Pocket Queries: the one file's name (empty when its
// path ends in a folder), or "3 files: a.gpx, b.zip, c.gpx". A list too long for the box keeps
// its first and last names around "...".
QString chosenFilesText(const QStringList &paths);
