#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class QJsonObject;
struct DownloadImport;

// The version of the JSON output's layout, in every object as "format"; raised when a field
// changes its meaning or goes away.
constexpr int kJsonFormat = 1;

// One line of user text on a stream, in the local encoding.
void printTextLine(FILE *stream, const QString &text);

// A text on one line: the window's texts break a line after a colon, which becomes a blank, and
// any other break becomes ": ".
QString singleLine(const QString &text);
// "trekora-cli: TEXT" on one line, for a message on the error stream.
void printMessage(FILE *stream, const QString &text);

// The import's texts on the error stream, in the window's order: the archive notes, the limit
// warning, then the reason a file was refused. Of several files, the one refused is named.
void printImportMessages(FILE *stream, const DownloadImport &imported, const QStringList &paths);

// The import's fields of the JSON output: files, message and problem (why a file was refused),
// failedFile, and once the image is built cachesInFile, duplicates, skipped, cachesLoaded,
// droppedByLimit, overLimit and imageSize; null where the import did not get.
QJsonObject importJson(const DownloadImport &imported, qsizetype files);

// One JSON object on one line, for scripts, with the "format" of the layout added.
void printJsonObject(FILE *stream, QJsonObject object);

// The JSON summary of a command that writes one file from Pocket Queries (image, sheet): the
// import's fields, the file's name as "output" and how the command ended as "outcome".
void printWrittenFileJson(FILE *stream, const DownloadImport &imported, qsizetype files,
                          const QString &outputPath, const char *outcome);
