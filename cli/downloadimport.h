#pragma once

#include "pocketquery/cachedatabase.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// What Download's import made of a file.
struct DownloadImport
{
    bool imageBuilt = false;
    qint32 imageLength = 0;
    qint32 cachesInFile = 0;
    qint32 cachesLoaded = 0;
    QStringList messages;   // the window's texts, in order: the limit warning, the reason of a refusal
};

// Download's import and image build for a command: the same checks and the same texts.
// Touches nothing but database, so a command may run it beside the receiver's probe.
DownloadImport importForDownload(const QString &path, bool fifoOrder, CacheDatabase &database);

// One line of user text on a standard stream, in the local encoding.
void printTextLine(FILE *stream, const QString &text);
