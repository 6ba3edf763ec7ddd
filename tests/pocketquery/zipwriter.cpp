/*
 * Packs entries held in memory into a new zip archive, one after the other, and reports success
 * only if every write and both kinds of close went through.
 */
#include "zipwriter.h"

#include <quacrc32.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

constexpr int kDeflated = 8;

}   // namespace

bool writeZip(const QString &path, const ZipEntries &entries, const char *password)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool written = true;
    for (const ZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        // Encryption checks the password against the data's CRC.
        const quint32 crc = QuaCrc32().calculate(entry.content);
        // After a failure the short circuit skips the remaining entries, and written stays false.
        written =
            written
            && file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), password, crc, kDeflated)
            && file.write(entry.content) == entry.content.size();
        file.close();
        written = written && file.getZipError() == ZIP_OK;
    }
    zip.close();
    return written && zip.getZipError() == ZIP_OK;
}
