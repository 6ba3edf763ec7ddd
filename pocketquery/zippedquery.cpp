#include "pocketquery/zippedquery.h"

#include "pocketquery/pocketqueryreader.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <unzip.h>

namespace {

bool isQueryEntry(const QString &name)
{
    return name.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)
           && !name.endsWith(QLatin1String("-wpts.gpx"), Qt::CaseInsensitive);
}

// The general purpose flag's bit 0: the entry's data is encrypted.
bool isEncrypted(const QuaZipFileInfo64 &info)
{
    return (info.flags & 0x1) != 0;
}

// The end record of the central directory, without its comment.
constexpr qint64 kEndRecordBytes = 22;

// An archive without entries is only its end record (and its comment). QuaZip cannot open one,
// yet it is whole: it merely holds no Pocket Query.
bool isEmptyArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray record = file.read(kEndRecordBytes);
    if (record.size() != kEndRecordBytes || !record.startsWith(QByteArrayLiteral("PK\x05\x06")))
        return false;
    const auto field = [&record](int offset) {
        return qFromLittleEndian<quint16>(record.constData() + offset);
    };
    const quint16 entries = field(10);
    const quint16 commentBytes = field(20);
    return entries == 0 && file.size() == kEndRecordBytes + commentBytes;
}

}   // namespace

bool startsLikeZip(QIODevice *device)
{
    // A local file header, or the end record of an empty archive.
    const QByteArray head = device->peek(4);
    return head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06");
}

ZippedQuery::ZippedQuery(const QString &archivePath)
    : archive(std::make_unique<QuaZip>(archivePath))
{
}

ZippedQuery::~ZippedQuery() = default;

ZipProblem ZippedQuery::choose()
{
    if (!archive->open(QuaZip::mdUnzip))
        return isEmptyArchive(archive->getZipName()) ? ZipProblem::NoPocketQuery
                                                     : ZipProblem::Damaged;
    // The count comes from the end record: known before the directory is read.
    const int entries = archive->getEntriesCount();
    if (entries < 0 || entries > kMaxZipEntries)
        return ZipProblem::TooManyEntries;
    const QList<QuaZipFileInfo64> infos = archive->getFileInfoList64();
    if (archive->getZipError() != UNZ_OK)
        return ZipProblem::Damaged;
    const QuaZipFileInfo64 *largest = nullptr;
    for (const QuaZipFileInfo64 &info : infos) {
        if (!isQueryEntry(info.name))
            continue;
        ++candidates;
        if (!largest || info.uncompressedSize > largest->uncompressedSize)
            largest = &info;
    }
    if (!largest)
        return ZipProblem::NoPocketQuery;
    chosenName = largest->name;
    if (isEncrypted(*largest))
        return ZipProblem::Encrypted;
    if (largest->uncompressedSize > static_cast<quint64>(kMaxZippedQueryBytes))
        return ZipProblem::TooLarge;
    if (largest->uncompressedSize
        > largest->compressedSize * static_cast<quint64>(kMaxCompressionRatio))
        return ZipProblem::TooCompressed;
    return ZipProblem::None;
}

ZipProblem ZippedQuery::read(const CacheSelection &selection, CapturedQuery *query,
                             XmlParseError *error, bool *wellFormed)
{
    QuaZipFile entry(archive.get());
    if (!archive->setCurrentFile(chosenName, QuaZip::csSensitive)
        || !entry.open(QIODevice::ReadOnly))
        return ZipProblem::Damaged;
    // The unzip layer never hands on more than the entry declares, so the checks of choose()
    // bound what is read.
    *wellFormed = readPocketQuery(&entry, selection, query, error);
    // A failed read is only known before closing, which checks the data against its CRC once
    // it was read to its declared end.
    const bool readCleanly = entry.getZipError() == UNZ_OK;
    entry.close();
    return readCleanly && entry.getZipError() == UNZ_OK ? ZipProblem::None : ZipProblem::Damaged;
}
