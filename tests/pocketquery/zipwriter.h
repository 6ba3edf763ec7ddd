#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Writes small zip archives for tests, as the geocaching site packs Pocket Queries.

struct ZipEntry
{
    QString name;
    QByteArray content;
};
using ZipEntries = QList<ZipEntry>;
Q_DECLARE_METATYPE(ZipEntries)

// Writes the archive, deflated; with a password every entry is encrypted. False when it could
// not be written.
bool writeZip(const QString &path, const ZipEntries &entries, const char *password = nullptr);
