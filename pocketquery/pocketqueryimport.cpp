#include "pocketquery/pocketqueryimport.h"

#include "pocketquery/latin1.h"
#include "pocketquery/pocketquerydocument.h"
#include "pocketquery/querydate.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kMaxNameLength = 32;

QString guiText(const char *text)
{
    return QCoreApplication::translate("trekoraGui", text);
}

ImportOutcome failure(ImportStatus status, const QString &message)
{
    ImportOutcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

QString queryName(const QDomElement &root)
{
    const QString name = root.firstChildElement(QStringLiteral("name")).text();
    return name.isEmpty() ? QStringLiteral("PocketQuery File") : name.left(kMaxNameLength);
}

} // namespace

int cacheLimit(bool fifoOrder)
{
    return fifoOrder ? kMaxFifoCaches : kMaxCaches;
}

ImportOutcome PocketQueryImport::open(const QString &selectedFile)
{
    if (selectedFile.isEmpty())
        return failure(ImportStatus::NoFileChosen, guiText("Please pick a file first..."));
    file.close();
    file.setFileName(selectedFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString shownName = selectedFile.section(QLatin1Char('/'), -1);
        return failure(ImportStatus::CannotRead,
                       guiText("Cannot read file %1:\n%2.").arg(shownName, file.errorString()));
    }
    return ImportOutcome();
}

ImportOutcome PocketQueryImport::read(PocketQuery &query, CacheDatabase &database, bool fifoOrder)
{
    if (!file.isOpen()) {
        return failure(ImportStatus::CannotRead,
                       guiText("Cannot read file %1:\n%2.")
                           .arg(file.fileName().section(QLatin1Char('/'), -1), file.errorString()));
    }
    const int limit = cacheLimit(fifoOrder);
    PocketQueryDocument parsed;
    XmlParseError error;
    const bool wellFormed = readPocketQueryDocument(&file, limit, &parsed, &error);
    file.close();
    if (!wellFormed) {
        return failure(ImportStatus::ParseError,
                       guiText("PQ File parse error at line %1, column %2:\n%3")
                           .arg(error.line)
                           .arg(error.column)
                           .arg(error.message));
    }
    query.pqDocument = parsed.document;

    const QDomElement root = query.pqDocument.documentElement();
    if (root.tagName() != QLatin1String("gpx"))
        return failure(ImportStatus::NotPocketQuery, guiText("The file is not in pocket query *.gpx format."));
    if (root.hasAttribute(QStringLiteral("version")) && root.attribute(QStringLiteral("version")) != QLatin1String("1.0"))
        return failure(ImportStatus::NotGpx10, guiText("The file is not an GPX version 1.0 file."));

    query.pqName = queryName(root);
    QueryDate date{query.pqYear, query.pqMonth, query.pqDay};
    const bool hasDate = parseQueryDate(root.firstChildElement(QStringLiteral("time")).text(), &date);
    query.pqYear = date.year;
    query.pqMonth = date.month;
    query.pqDay = date.day;
    query.pqDateMissing = hasDate ? 0 : 1;

    // The records rely on starting from cleared slots.
    std::fill(database.records, database.records + limit, CacheRecord());
    int filled = 0;
    for (QDomElement wpt = root.firstChildElement(QStringLiteral("wpt")); !wpt.isNull() && filled < limit;
         wpt = wpt.nextSiblingElement(QStringLiteral("wpt"))) {
        if (readCache(wpt, database.records[filled]))
            ++filled;
    }

    ImportOutcome outcome;
    outcome.cachesInFile = parsed.wptCount;
    outcome.overLimit = parsed.wptCount > limit;
    query.cacheCount = filled;
    return outcome;
}

bool buildImage(CacheDatabase &database, const PocketQuery &query, bool fifoOrder, qint32 *imageLength)
{
    database.title = QByteArrayLiteral("COMP LITE DATA");
    database.recordSize = kEncodedRecordSize;
    database.recordFormat = kRecordFormat;
    database.fifoOrder = 0;
    database.useCurrentDate = query.pqDateMissing;
    if (!query.pqName.isEmpty())
        database.title = toReceiverLatin1(query.pqName);
    if (fifoOrder)
        database.fifoOrder = 1;
    if (!database.useCurrentDate) {
        database.month = static_cast<quint8>(query.pqMonth & 0xFF);
        database.day = static_cast<quint8>(query.pqDay & 0xFF);
        database.year = static_cast<quint16>(query.pqYear & 0xFFFF);
    }
    const bool built = database.writeImage(query.cacheCount, database.recordFormat) == 0;
    *imageLength = database.imageLength;
    return built;
}

QString overLimitWarningText()
{
    return guiText("As a warning, the number of caches in the file is greater than what will be loaded onto the device.");
}

QString imageFailedText()
{
    return guiText("The compression routine was unable to compress the pocket Query data prior to programming.");
}
