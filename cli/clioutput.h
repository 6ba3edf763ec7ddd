#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class QJsonObject;
struct DownloadImport;

// One line of user text on a stream, in the local encoding.
void printTextLine(FILE *stream, const QString &text);

// The import's texts on the error stream, in the window's order: the limit warning, then the
// reason a file was refused. Of several files, the one refused is named first.
void printImportMessages(FILE *stream, const DownloadImport &imported, const QStringList &paths);

// One JSON object on one line, for scripts.
void printJsonObject(FILE *stream, const QJsonObject &object);
