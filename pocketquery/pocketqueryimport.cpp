#include "pocketquery/pocketqueryimport.h"

#include "pocketquery/cachelistmerge.h"
#include "pocketquery/latin1.h"
#include "pocketquery/pocketqueryreader.h"
#include "pocketquery/querydate.h"
#include "pocketquery/querymerge.h"
#include "pocketquery/zippedquery.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

ImportOutcome failure(ImportStatus status, const QString &message)
{
    ImportOutcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

QString cannotReadText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("PocketQueryImport", "Cannot read file %1:\n%2.")
        .arg(path.section(QLatin1Char('/'), -1), reason);
}

QString zipProblemText(ZipProblem problem, const QString &entryName)
{
    switch (problem) {
    case ZipProblem::Damaged:
        return QCoreApplication::translate("PocketQueryImport", "The archive is damaged");
    case ZipProblem::NoPocketQuery:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The archive holds no Pocket Query *.gpx file");
    case ZipProblem::Encrypted:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The Pocket Query %1 in the archive is encrypted")
            .arg(entryName);
    case ZipProblem::TooLarge:
        return QCoreApplication::translate(
                   "PocketQueryImport",
                   "The Pocket Query %1 in the archive would unpack to more than 256 MiB")
            .arg(entryName);
    case ZipProblem::TooManyEntries:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The archive holds more than %1 files")
            .arg(kMaxZipEntries);
    case ZipProblem::TooCompressed:
        return QCoreApplication::translate(
                   "PocketQueryImport",
                   "The Pocket Query %1 in the archive is packed more tightly than %2 to 1")
            .arg(entryName)
            .arg(kMaxCompressionRatio);
    case ZipProblem::None:
        break;
    }
    return QString();
}

// The capture already cut the name to its first 32 characters.
QString queryName(const CapturedQuery &captured)
{
    return captured.name.isEmpty() ? QStringLiteral("PocketQuery File") : captured.name;
}

// A FIFO would block the open for ever, and a device or socket is no Pocket Query.
bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

}   // namespace

int cacheLimit(bool fifoOrder)
{
    return fifoOrder ? kMaxFifoCaches : kMaxCaches;
}

PocketQueryImport::PocketQueryImport() = default;

PocketQueryImport::~PocketQueryImport() = default;

ImportOutcome PocketQueryImport::open(const QString &selectedFile)
{
    if (selectedFile.isEmpty())
        return failure(
            ImportStatus::NoFileChosen,
            QCoreApplication::translate("PocketQueryImport", "Please pick a file first..."));
    file.close();
    zipped.reset();
    note.clear();
    if (isSpecialFile(selectedFile))
        return failure(
            ImportStatus::CannotRead,
            cannotReadText(selectedFile,
                           QCoreApplication::translate("PocketQueryImport", "not a regular file")));
    file.setFileName(selectedFile);
    // The bytes as they are: the XML parser normalises line ends itself, and a carriage return
    // byte may be half of a UTF-16 character.
    if (!file.open(QIODevice::ReadOnly))
        return failure(ImportStatus::CannotRead, cannotReadText(selectedFile, file.errorString()));
    // By content, not by name: browsers and mail programs save downloads under other names,
    // and a .gpx that is really an archive would otherwise only give a parse error.
    if (!startsLikeZip(&file))
        return ImportOutcome();
    file.close();
    zipped = std::make_unique<ZippedQuery>(selectedFile);
    const ZipProblem problem = zipped->choose();
    if (problem != ZipProblem::None) {
        const QString entryName = zipped->entryName();
        zipped.reset();
        return failure(ImportStatus::CannotRead,
                       cannotReadText(selectedFile, zipProblemText(problem, entryName)));
    }
    if (zipped->candidateCount() > 1) {
        note = QCoreApplication::translate(
                   "PocketQueryImport",
                   "The archive holds %1 Pocket Queries; the largest, %2, is read.")
                   .arg(zipped->candidateCount())
                   .arg(zipped->entryName());
    }
    ImportOutcome outcome;
    outcome.note = note;
    return outcome;
}

ImportOutcome PocketQueryImport::read(QueryMerge &merge, CacheListMerge *list)
{
    if (!file.isOpen() && !zipped)
        return failure(ImportStatus::CannotRead,
                       cannotReadText(file.fileName(), file.errorString()));
    CapturedQuery captured;
    XmlParseError error;
    bool wellFormed = false;
    CacheSelection selection = merge.nextSelection();
    selection.listsEveryCache = list != nullptr;
    if (zipped) {
        const ZipProblem problem = zipped->read(selection, &captured, &error, &wellFormed);
        zipped.reset();
        if (problem != ZipProblem::None)
            return failure(ImportStatus::CannotRead,
                           cannotReadText(file.fileName(), zipProblemText(problem, QString())));
    } else {
        wellFormed = readPocketQuery(&file, selection, &captured, &error);
        file.close();
    }
    if (!wellFormed) {
        return failure(ImportStatus::ParseError,
                       QCoreApplication::translate("PocketQueryImport",
                                                   "PQ File parse error at line %1, column %2:\n%3")
                           .arg(error.line)
                           .arg(error.column)
                           .arg(error.message));
    }

    if (captured.rootName != QLatin1String("gpx"))
        return failure(ImportStatus::NotPocketQuery,
                       QCoreApplication::translate(
                           "PocketQueryImport", "The file is not in pocket query *.gpx format."));
    if (captured.hasVersion && captured.version != QLatin1String("1.0"))
        return failure(ImportStatus::NotGpx10,
                       QCoreApplication::translate("PocketQueryImport",
                                                   "The file is not an GPX version 1.0 file."));

    QueryDate date;
    const bool hasDate = parseQueryDate(captured.date, &date);
    const QString name = queryName(captured);
    const std::optional<QueryDate> fileDate =
        hasDate ? std::optional<QueryDate>(date) : std::nullopt;
    if (list)
        list->add(std::move(captured.listed), fileDate);
    merge.add(std::move(captured), name, fileDate);
    ImportOutcome outcome;
    outcome.note = note;
    return outcome;
}

std::optional<QByteArray> buildImage(CacheDatabase &database, const PocketQuery &query,
                                     bool fifoOrder)
{
    database.title = QByteArrayLiteral("COMP LITE DATA");
    database.recordSize = kEncodedRecordSize;
    database.recordFormat = kRecordFormat;
    database.fifoOrder = fifoOrder;
    database.useCurrentDate = !query.date;
    if (!query.name.isEmpty())
        database.title = toReceiverLatin1(query.name);
    if (query.date) {
        database.month = static_cast<quint8>(query.date->month & 0xFF);
        database.day = static_cast<quint8>(query.date->day & 0xFF);
        database.year = static_cast<quint16>(query.date->year & 0xFFFF);
    }
    if (!database.writeImage(query.cacheCount, database.recordFormat))
        return std::nullopt;
    return database.image();
}

QString overLimitWarningText()
{
    return QCoreApplication::translate("PocketQueryImport",
                                       "As a warning, the number of caches in the file is greater "
                                       "than what will be loaded onto the device.");
}

QString imageFailedText()
{
    return QCoreApplication::translate("PocketQueryImport",
                                       "The compression routine was unable to compress the pocket "
                                       "Query data prior to programming.");
}
