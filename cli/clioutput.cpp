/*
 * Formats what commands tell the user and scripts: prefixed one-line messages, and JSON objects on
 * one line each. printWrittenFileJson builds on importJson, and printJsonObject adds the layout
 * version last. Each printing path ends in a flush, so lines appear at once even when the stream
 * is a pipe or file.
 */
#include "cli/clioutput.h"

#include "cli/resultcodes.h"
#include "loader/downloadimport.h"

#include <QJsonDocument>
#include <QJsonObject>

void printTextLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

QString singleLine(const QString &text)
{
    QString line = text;
    // This replacement must come first: "a:\nb" becomes "a: b", while the general one below alone
    // would give "a:: b".
    line.replace(QStringLiteral(":\n"), QStringLiteral(": "));
    line.replace(QLatin1Char('\n'), QStringLiteral(": "));
    return line;
}

void printMessage(FILE *stream, const QString &text)
{
    printTextLine(stream, QStringLiteral("trekora-cli: ") + singleLine(text));
}

void printImportMessages(FILE *stream, const DownloadImport &imported, const QStringList &paths)
{
    if (!imported.outcome.note.isEmpty()) {
        // Splitting first gives each note its own prefixed line; printMessage alone would join
        // them into one.
        for (const QString &note : imported.outcome.note.split(QLatin1Char('\n')))
            printMessage(stream, note);
    }
    if (imported.overLimit())
        printMessage(stream, overLimitWarningText());
    if (imported.outcome.status == ImportStatus::Ready)
        return;
    // The position is given only among several files; indexOf counts from 0, so the second file
    // prints as "file 2 of 3".
    if (paths.size() > 1 && !imported.failedFile.isEmpty()) {
        printMessage(stream, QStringLiteral("file %1 of %2, %3, cannot be loaded: %4")
                                 .arg(paths.indexOf(imported.failedFile) + 1)
                                 .arg(paths.size())
                                 .arg(imported.failedFile, singleLine(imported.outcome.message)));
    } else {
        printMessage(stream, imported.outcome.message);
    }
}

QJsonObject importJson(const DownloadImport &imported, qsizetype files)
{
    // The value is computed before the call even when it is then replaced by null, so the
    // expressions passed in must be valid for a refused import too.
    const auto valueOrNull = [](bool reached, const QJsonValue &value) {
        return reached ? value : QJsonValue();
    };
    const bool refused = imported.outcome.status != ImportStatus::Ready;
    const bool built = imported.imageBuilt();
    const MergeCounts &counts = imported.counts;
    // The keys are present in every outcome; refusal fields are null on success, counts are null
    // until the image is built.
    return QJsonObject{
        {QStringLiteral("files"), files},
        {QStringLiteral("message"), valueOrNull(refused, singleLine(imported.outcome.message))},
        {QStringLiteral("problem"),
         valueOrNull(refused, importProblemCode(imported.outcome.status))},
        {QStringLiteral("failedFile"),
         valueOrNull(!imported.failedFile.isEmpty(), imported.failedFile)},
        {QStringLiteral("cachesInFile"), valueOrNull(built, counts.cachesRead)},
        {QStringLiteral("duplicates"), valueOrNull(built, counts.duplicates)},
        {QStringLiteral("skipped"), valueOrNull(built, counts.skipped)},
        {QStringLiteral("cachesLoaded"), valueOrNull(built, counts.loaded)},
        {QStringLiteral("droppedByLimit"), valueOrNull(built, counts.droppedByLimit())},
        {QStringLiteral("overLimit"), valueOrNull(built, imported.overLimit())},
        {QStringLiteral("imageSize"), valueOrNull(built, imported.image.size())},
    };
}

void printJsonObject(FILE *stream, QJsonObject object)
{
    // The object is taken by value, so adding the field leaves the caller's copy unchanged.
    object.insert(QStringLiteral("format"), kJsonFormat);
    std::fprintf(stream, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stream);
}

void printWrittenFileJson(FILE *stream, const DownloadImport &imported, qsizetype files,
                          const QString &outputPath, const char *outcome)
{
    QJsonObject summary = importJson(imported, files);
    summary.insert(QStringLiteral("output"), outputPath);
    summary.insert(QStringLiteral("outcome"), QLatin1String(outcome));
    printJsonObject(stream, summary);
}
