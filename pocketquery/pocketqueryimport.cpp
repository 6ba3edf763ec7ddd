/*
 * Takes a chosen file from path to receiver image in separate steps. Opening checks the path and,
 * when the content looks like a zip archive, sets up the archive on that same open file. Reading
 * then parses the plain file or the queries of the archive in turn, checks each one, passes it to
 * the merge and to the optional list, and closes the file whether or not that worked, so each read
 * needs its own successful open. Building the image is apart from this and works on a filled
 * database. Failures of opening and reading come back as a status with a translated message.
 */
#include "pocketquery/pocketqueryimport.h"

#include "pocketquery/cachelistmerge.h"
#include "pocketquery/latin1.h"
#include "pocketquery/pocketqueryreader.h"
#include "pocketquery/querydate.h"
#include "pocketquery/querymerge.h"
#include "pocketquery/zippedquery.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // Both values go in with one arg call, so a percent sign in a file name is not taken for a
    // placeholder: 50%2.gpx is shown as it is. Only the part after the last slash is shown.
    return QCoreApplication::translate("PocketQueryImport", "Cannot read file %1:\n%2.")
        .arg(path.section(QLatin1Char('/'), -1), reason);
}

// The packing methods of zip archives that unzip tools name, beside stored and deflated.
QString packingMethodName(quint16 method)
{
    static const std::pair<quint16, const char *> kMethods[] = {
        {1, "Shrink"}, {2, "Reduce"},     {3, "Reduce"},    {4, "Reduce"},
        {5, "Reduce"}, {6, "Implode"},    {9, "Deflate64"}, {12, "BZIP2"},
        {14, "LZMA"},  {93, "Zstandard"}, {95, "XZ"},       {98, "PPMd"},
    };
    // Numbers 2 to 5 share one name, and a number missing from the table is shown itself: 12 gives
    // BZIP2, 7 gives method 7.
    for (const auto &[number, name] : kMethods) {
        if (number == method)
            return QLatin1String(name);
    }
    return QCoreApplication::translate("PocketQueryImport", "method %1").arg(method);
}

QString zipProblemText(ZipProblem problem, const ZippedQuery &zipped)
{
    const QString entryName = zipped.faultyEntry();
    const qint64 maxMiB = kMaxZippedQueryBytes / (1024 * 1024);
    switch (problem) {
    case ZipProblem::Damaged:
        return QCoreApplication::translate("PocketQueryImport", "The archive is damaged");
    case ZipProblem::NoPocketQuery:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The archive holds no Pocket Query *.gpx file");
    case ZipProblem::SameName:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The archive holds two Pocket Queries named %1")
            .arg(entryName);
    case ZipProblem::Encrypted:
        return QCoreApplication::translate("PocketQueryImport",
                                           "The Pocket Query %1 in the archive is encrypted")
            .arg(entryName);
    case ZipProblem::UnknownMethod:
        return QCoreApplication::translate(
                   "PocketQueryImport",
                   "The archive uses a compression method that cannot be read (%1)")
            .arg(packingMethodName(zipped.faultyMethod()));
    case ZipProblem::TooLarge:
        return QCoreApplication::translate(
                   "PocketQueryImport",
                   "The Pocket Query %1 in the archive would unpack to more than %2 MiB")
            .arg(entryName)
            .arg(maxMiB);
    case ZipProblem::TooLargeTogether:
        return QCoreApplication::translate(
                   "PocketQueryImport",
                   "The Pocket Queries in the archive would unpack to more than %1 MiB together")
            .arg(maxMiB);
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

QString notRegularText()
{
    return QCoreApplication::translate("PocketQueryImport", "not a regular file");
}

// Checks one Pocket Query that was read and adds it to merge, and to list when there is one.
ImportOutcome addQuery(QueryMerge &merge, CacheListMerge *list, CapturedQuery &&captured,
                       bool wellFormed, const XmlParseError &error)
{
    // Tested first: readPocketQuery fills captured only on success, so the later checks would
    // blame the format for what was a parse error.
    if (!wellFormed) {
        // The parser's message goes in last, so that percent signs in it are not replaced by the
        // numbers.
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
    if (!captured.hasReadableVersion())
        return failure(ImportStatus::NotGpx10,
                       QCoreApplication::translate("PocketQueryImport",
                                                   "The file is not an GPX version 1.0 file."));
    // From here the query is accepted; a return above this point leaves both merge and list as
    // they were. An unreadable date is no failure, and the query is then added without one.
    QueryDate date;
    const bool hasDate = parseQueryDate(captured.date, &date);
    const QString name = queryName(captured);
    const std::optional<QueryDate> queryDate =
        hasDate ? std::optional<QueryDate>(date) : std::nullopt;
    // Only the listed part is moved out here, before the rest of captured goes to merge; name was
    // taken earlier because captured must not be read after that.
    if (list)
        list->add(std::move(captured.listed), queryDate);
    merge.add(std::move(captured), name, queryDate);
    return ImportOutcome();
}

CacheSelection nextSelection(const QueryMerge &merge, const CacheListMerge *list)
{
    CacheSelection selection = merge.nextSelection();
    selection.listsEveryCache = list != nullptr;
    return selection;
}

}   // namespace

int cacheLimit(bool fifoOrder)
{
    return fifoOrder ? kMaxFifoCaches : kMaxCaches;
}

PocketQueryImport::PocketQueryImport() = default;

// Defined here, where ZippedQuery is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PocketQueryImport::~PocketQueryImport() = default;

ImportOutcome PocketQueryImport::open(const QString &selectedFile)
{
    // Returns before anything is reset, so an empty choice leaves an earlier opened file as it
    // was.
    if (selectedFile.isEmpty())
        return failure(
            ImportStatus::NoFileChosen,
            QCoreApplication::translate("PocketQueryImport", "Please pick a file first..."));
    // Drops what an earlier open left. The archive object goes before the file it was opened on,
    // and the file must be closed because a QFile that is open refuses to open again.
    zipped.reset();
    file.close();
    note.clear();
    path = selectedFile;
    const ImportOutcome opened = openFile();
    if (opened.status != ImportStatus::Ready)
        return opened;
    // By content, not by name: browsers and mail programs save downloads under other names,
    // and a .gpx that is really an archive would otherwise only give a parse error.
    if (!startsLikeZip(&file))
        return ImportOutcome();
    zipped = std::make_unique<ZippedQuery>(&file);
    const ZipProblem problem = zipped->check();
    // The text is made before the reset because it takes the entry name and method from zipped.
    // Closing the file makes a later read report CannotRead.
    if (problem != ZipProblem::None) {
        const QString reason = zipProblemText(problem, *zipped);
        zipped.reset();
        file.close();
        return failure(ImportStatus::CannotRead, cannotReadText(path, reason));
    }
    // The note is also kept in the member for read, which has dropped the archive by the time it
    // reports. A single query needs no note.
    if (zipped->queryCount() > 1) {
        QStringList names;
        for (int query = 0; query < zipped->queryCount(); ++query)
            names.append(zipped->entryName(query));
        note = QCoreApplication::translate("PocketQueryImport",
                                           "The archive holds %1 Pocket Queries, each read: %2.")
                   .arg(zipped->queryCount())
                   .arg(names.join(QLatin1String(", ")));
    }
    ImportOutcome outcome;
    outcome.note = note;
    return outcome;
}

#ifdef Q_OS_UNIX
// A FIFO would block a plain open until a writer came, and a device or socket is no Pocket
// Query. The open does not wait, and what the path is, the opened file itself says: a path
// swapped for a FIFO after any check made by name cannot block the read.
ImportOutcome PocketQueryImport::openFile()
{
    // O_CLOEXEC keeps the descriptor from programs that this process starts.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    if (descriptor < 0) {
        // Saved at once, as the stat call below can overwrite errno.
        const int openError = errno;
        // A socket cannot be opened at all; it is told as the other special files are.
        const bool special = stat(QFile::encodeName(path).constData(), &status) == 0
                             && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
        return failure(
            ImportStatus::CannotRead,
            cannotReadText(path, special ? notRegularText() : qt_error_string(openError)));
    }
    // QFile does not own the descriptor yet, so each failure from here on closes it by hand.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        // A folder is told in Qt's own words, as QFile tells it.
        const QString reason =
            S_ISDIR(status.st_mode)
                ? QCoreApplication::translate("QIODevice", "file to open is a directory")
                : notRegularText();
        return failure(ImportStatus::CannotRead, cannotReadText(path, reason));
    }
    // Only the open could wait; reads of a regular file never do.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // Taken from the opened descriptor, so two links to one file give equal identities and
    // renaming the path afterwards changes nothing.
    openedIdentity = FileIdentity{quint64(status.st_dev), quint64(status.st_ino), QString()};
    // The bytes as they are: the XML parser normalises line ends itself, and a carriage return
    // byte may be half of a UTF-16 character.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return failure(ImportStatus::CannotRead, cannotReadText(path, file.errorString()));
    }
    return ImportOutcome();
}
#else
ImportOutcome PocketQueryImport::openFile()
{
    // A missing path or a folder passes this check, and the failing open below words the reason.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return failure(ImportStatus::CannotRead, cannotReadText(path, notRegularText()));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(ImportStatus::CannotRead, cannotReadText(path, file.errorString()));
    openedIdentity = FileIdentity{0, 0, info.canonicalFilePath()};
    return ImportOutcome();
}
#endif

int PocketQueryImport::queryCount() const
{
    return zipped ? zipped->queryCount() : 1;
}

ImportOutcome PocketQueryImport::read(QueryMerge &merge, CacheListMerge *list)
{
    // Also met on a second read without a new open, as read closes the file at its end.
    if (!file.isOpen())
        return failure(ImportStatus::CannotRead, cannotReadText(path, file.errorString()));
    ImportOutcome outcome;
    if (!zipped) {
        CapturedQuery captured;
        XmlParseError error;
        // The selection comes from merge as it stands now, with the queries added so far, so it is
        // asked for again before each read.
        const bool wellFormed =
            readPocketQuery(&file, nextSelection(merge, list), &captured, &error);
        outcome = addQuery(merge, list, std::move(captured), wellFormed, error);
    }
    // For a plain file zipped is null and the loop does not run. The first query that fails ends
    // the loop: if the third of four fails, the first two stay in merge and the fourth is not
    // read.
    for (int query = 0; zipped && query < zipped->queryCount(); ++query) {
        CapturedQuery captured;
        XmlParseError error;
        bool wellFormed = false;
        // Two results come back: problem tells whether the entry could be read from the archive,
        // wellFormed whether its XML parsed. The second counts only when there is no problem.
        const ZipProblem problem =
            zipped->read(query, nextSelection(merge, list), &captured, &error, &wellFormed);
        if (problem != ZipProblem::None) {
            outcome = failure(ImportStatus::CannotRead,
                              cannotReadText(path, zipProblemText(problem, *zipped)));
            break;
        }
        outcome = addQuery(merge, list, std::move(captured), wellFormed, error);
        if (outcome.status != ImportStatus::Ready)
            break;
    }
    zipped.reset();
    file.close();
    if (outcome.status == ImportStatus::Ready)
        outcome.note = note;
    return outcome;
}

std::optional<QByteArray> buildImage(CacheDatabase &database, const PocketQuery &query,
                                     bool fifoOrder)
{
    // Set on each build before the name is looked at, so the title of an earlier query cannot
    // remain when this one has no name.
    database.title = QByteArrayLiteral("COMP LITE DATA");
    database.recordSize = kEncodedRecordSize;
    database.recordFormat = kRecordFormat;
    database.fifoOrder = fifoOrder;
    database.useCurrentDate = !query.date;
    if (!query.name.isEmpty())
        database.title = toReceiverLatin1(query.name);
    if (query.date) {
        // The masks keep the low bits that the fields can hold. Usual dates pass unchanged: 2010
        // is below 65536, so the year stays 2010.
        database.month = static_cast<quint8>(query.date->month & 0xFF);
        database.day = static_cast<quint8>(query.date->day & 0xFF);
        database.year = static_cast<quint16>(query.date->year & 0xFFFF);
    }
    // The image is fetched only after writeImage reports success, so a failed build hands out no
    // bytes.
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
