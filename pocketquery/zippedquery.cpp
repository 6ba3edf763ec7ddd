#include "pocketquery/zippedquery.h"

#include "pocketquery/pocketqueryreader.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <unzip.h>

namespace {

// The packing methods the unzip layer reads.
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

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
// yet it is whole: it merely holds no Pocket Query. The device's position stays.
bool isEmptyArchive(QIODevice *device)
{
    const QByteArray record = device->peek(kEndRecordBytes);
    if (record.size() != kEndRecordBytes || !record.startsWith(QByteArrayLiteral("PK\x05\x06")))
        return false;
    const auto field = [&record](int offset) {
        return qFromLittleEndian<quint16>(record.constData() + offset);
    };
    const quint16 entries = field(10);
    const quint16 commentBytes = field(20);
    return entries == 0 && device->size() == kEndRecordBytes + commentBytes;
}

}   // namespace

bool startsLikeZip(QIODevice *device)
{
    // A local file header, or the end record of an empty archive.
    const QByteArray head = device->peek(4);
    return head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06");
}

ZippedQuery::ZippedQuery(QIODevice *archiveDevice)
    : device(archiveDevice), archive(std::make_unique<QuaZip>(archiveDevice))
{
}

ZippedQuery::~ZippedQuery() = default;

ZipProblem ZippedQuery::fault(ZipProblem problem, const QString &entry)
{
    faulty = entry;
    return problem;
}

ZipProblem ZippedQuery::check()
{
    if (isEmptyArchive(device))
        return ZipProblem::NoPocketQuery;
    if (!archive->open(QuaZip::mdUnzip))
        return ZipProblem::Damaged;
    // The count comes from the end record: known before the directory is read.
    const int entries = archive->getEntriesCount();
    if (entries < 0 || entries > kMaxZipEntries)
        return ZipProblem::TooManyEntries;
    QSet<QString> names;
    quint64 together = 0;
    int place = 0;
    for (bool more = archive->goToFirstFile(); more; more = archive->goToNextFile(), ++place) {
        QuaZipFileInfo64 info;
        if (!archive->getCurrentFileInfo(&info))
            return ZipProblem::Damaged;
        if (!isQueryEntry(info.name))
            continue;
        // Which of the two the user meant cannot be told.
        if (names.contains(info.name))
            return fault(ZipProblem::SameName, info.name);
        names.insert(info.name);
        if (isEncrypted(info))
            return fault(ZipProblem::Encrypted, info.name);
        if (info.method != kStored && info.method != kDeflated) {
            faultyMethodNumber = info.method;
            return fault(ZipProblem::UnknownMethod, info.name);
        }
        if (info.uncompressedSize > static_cast<quint64>(kMaxZippedQueryBytes))
            return fault(ZipProblem::TooLarge, info.name);
        if (info.uncompressedSize
            > info.compressedSize * static_cast<quint64>(kMaxCompressionRatio))
            return fault(ZipProblem::TooCompressed, info.name);
        together += info.uncompressedSize;
        queries.append({info.name, place});
    }
    if (archive->getZipError() != UNZ_OK)
        return ZipProblem::Damaged;
    if (queries.isEmpty())
        return ZipProblem::NoPocketQuery;
    if (together > static_cast<quint64>(kMaxZippedQueryBytes))
        return ZipProblem::TooLargeTogether;
    return ZipProblem::None;
}

ZipProblem ZippedQuery::read(int query, const CacheSelection &selection, CapturedQuery *captured,
                             XmlParseError *error, bool *wellFormed)
{
    // QuaZip opens its current entry: the one at the place in the directory that check() looked
    // at, whatever its name.
    bool found = archive->goToFirstFile();
    for (int place = 0; found && place < queries.at(query).place; ++place)
        found = archive->goToNextFile();
    if (!found)
        return ZipProblem::Damaged;
    QuaZipFile entry(archive.get());
    if (!entry.open(QIODevice::ReadOnly))
        return ZipProblem::Damaged;
    // The unzip layer never hands on more than the entry declares, so the checks of check()
    // bound what is read.
    *wellFormed = readPocketQuery(&entry, selection, captured, error);
    // A failed read is only known before closing, which checks the data against its CRC once
    // it was read to its declared end.
    const bool readCleanly = entry.getZipError() == UNZ_OK;
    entry.close();
    return readCleanly && entry.getZipError() == UNZ_OK ? ZipProblem::None : ZipProblem::Damaged;
}
