/*
 * Tracks how many bytes from the start of a document may be read. take() collects bytes until the
 * form can be detected, then scanBytes() cuts them into whole units and scanUnits() runs the
 * markup scanner over them, updating readable and bound after each step. Once bound is set,
 * readable no longer moves. finish() has to follow the last take(): it scans a document shorter
 * than four bytes and, if no bound was passed, releases everything received.
 */
#include "pocketquery/readguard.h"

#include <QtEndian>

namespace {

constexpr qsizetype kFormDetectionBytes = 4;

uchar asciiOf(const uchar *unit, const DocumentForm &form)
{
    quint32 value = 0;
    if (form.unitBytes == 2)
        value = form.bigEndian ? qFromBigEndian<quint16>(unit) : qFromLittleEndian<quint16>(unit);
    else
        value = form.bigEndian ? qFromBigEndian<quint32>(unit) : qFromLittleEndian<quint32>(unit);
    // A wider unit must not look like markup through its low byte: U+013C ends in 3C, the code of
    // "<", and becomes 0x80 instead.
    return value < 0x80 ? static_cast<uchar>(value) : uchar(0x80);
}

} // namespace

qint64 ReadGuard::take(const char *bytes, qint64 size)
{
    received += size;
    if (bound != ReadBound::None)
        return readable;
    if (!documentForm) {
        head.append(bytes, size);
        if (head.size() < kFormDetectionBytes)
            return readable;
        const QByteArray firstBytes = head;
        head.clear();
        startScanning(firstBytes);
        scanBytes(firstBytes.constData(), firstBytes.size());
        return readable;
    }
    scanBytes(bytes, size);
    return readable;
}

qint64 ReadGuard::finish()
{
    if (!documentForm) {
        const QByteArray firstBytes = head;
        head.clear();
        startScanning(firstBytes);
        scanBytes(firstBytes.constData(), firstBytes.size());
    }
    // An incomplete last unit cannot pass a bound.
    if (bound == ReadBound::None)
        readable = received;
    return readable;
}

void ReadGuard::startScanning(QByteArrayView firstBytes)
{
    documentForm = detectDocumentForm(firstBytes);
    // The byte order mark is handed over in units: the two bytes of a UTF-16 mark make one.
    scanner.emplace(documentForm->unitBytes, documentForm->bomBytes / documentForm->unitBytes);
}

void ReadGuard::scanBytes(const char *bytes, qint64 size)
{
    const int unitBytes = documentForm->unitBytes;
    if (unitBytes == 1) {
        scanUnits(reinterpret_cast<const uchar *>(bytes), size);
        return;
    }
    QByteArray units = partialUnit;
    units.append(bytes, size);
    // With 2-byte units, 5 bytes give 2 whole units, and the odd byte waits in partialUnit for the
    // next call.
    const qint64 whole = units.size() / unitBytes;
    partialUnit = units.mid(whole * unitBytes);
    const auto *raw = reinterpret_cast<const uchar *>(units.constData());
    qint64 done = 0;
    // The declaration may change the byte order, so the units after it are seen again.
    while (done < whole && bound == ReadBound::None) {
        asciiView.resize(whole - done);
        for (qint64 i = done; i < whole; ++i)
            asciiView[i - done] = static_cast<char>(asciiOf(raw + i * unitBytes, *documentForm));
        const qint64 before = scanner->position();
        scanUnits(reinterpret_cast<const uchar *>(asciiView.constData()), whole - done);
        done += scanner->position() - before;
    }
}

void ReadGuard::scanUnits(const uchar *units, qint64 count)
{
    qint64 done = 0;
    while (done < count && bound == ReadBound::None) {
        done += scanner->scan(units + done, count - done);
        readable = scanner->position() * documentForm->unitBytes;
        bound = scanner->passed();
        // One-byte units go on in this loop after the declaration, as they are scanned directly
        // and need no new conversion.
        if (scanner->takeDeclarationEnd()) {
            endDeclaration();
            if (documentForm->unitBytes != 1)
                return;   // the caller sees the rest in the new byte order
        }
    }
}

void ReadGuard::endDeclaration()
{
    const QByteArray encoding = scanner->declaredEncoding();
    // Without a declared encoding the detected form stays; a refused one stops the reading just as
    // a passed bound does.
    if (!encoding.isEmpty() && !formAfterDeclaration(encoding, &*documentForm))
        bound = ReadBound::Encoding;
}
