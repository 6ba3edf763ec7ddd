#include "cli/clioutput.h"

#include "loader/downloadimport.h"

#include <QJsonDocument>
#include <QJsonObject>

void printTextLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void printImportMessages(FILE *stream, const DownloadImport &imported, const QStringList &paths)
{
    if (!imported.outcome.note.isEmpty())
        printTextLine(stream, imported.outcome.note);
    if (imported.overLimit())
        printTextLine(stream, overLimitWarningText());
    if (imported.outcome.status == ImportStatus::Ready)
        return;
    if (paths.size() > 1 && !imported.failedFile.isEmpty()) {
        printTextLine(stream, QStringLiteral("trekora-cli: file %1 of %2, %3, cannot be loaded:")
                                  .arg(paths.indexOf(imported.failedFile) + 1)
                                  .arg(paths.size())
                                  .arg(imported.failedFile));
    }
    printTextLine(stream, imported.outcome.message);
}

void printJsonObject(FILE *stream, const QJsonObject &object)
{
    std::fprintf(stream, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stream);
}
