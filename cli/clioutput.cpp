#include "cli/clioutput.h"

#include "loader/downloadimport.h"

#include <QJsonDocument>
#include <QJsonObject>

void printTextLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void printImportMessages(FILE *stream, const DownloadImport &imported)
{
    if (!imported.outcome.note.isEmpty())
        printTextLine(stream, imported.outcome.note);
    if (imported.overLimit)
        printTextLine(stream, overLimitWarningText());
    if (imported.outcome.status != ImportStatus::Ready)
        printTextLine(stream, imported.outcome.message);
}

void printJsonObject(FILE *stream, const QJsonObject &object)
{
    std::fprintf(stream, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stream);
}
