/*
 * Settles in two steps how a document's characters are stored. The first bytes give unit size,
 * byte order and length of the byte order mark; the encoding named in the declaration then
 * confirms that form, changes its byte order or rejects it. The second step needs the form from
 * the first, because the unit size decides which names are acceptable, and it never changes that
 * size.
 */
#include "pocketquery/documentform.h"

#include <QStringConverter>
#include <QSysInfo>

namespace {

constexpr bool kHostBigEndian = QSysInfo::ByteOrder == QSysInfo::BigEndian;

// An encoding name as Qt compares it: in lower case, without '-' and '_'.
QByteArray comparable(const QByteArray &name)
{
    QByteArray plain = name.toLower();
    plain.removeIf([](char c) { return c == '-' || c == '_'; });
    return plain;
}

// Encodings in which every byte below 0x80 is that ASCII character and no other character
// contains such a byte.
bool isAsciiTransparent(const QByteArray &name)
{
    if (name == "utf8" || name == "usascii" || name == "ascii" || name == "latin1")
        return true;
    bool ok = false;
    if (name.startsWith("iso8859")) {
        // The name has lost its dashes by now: ISO-8859-15 arrives as "iso885915", leaving 15
        // after the seven letters and digits of the prefix.
        const int part = name.mid(7).toInt(&ok);
        return ok && part >= 1 && part <= 16;
    }
    // Exactly one digit may follow the prefix, as in "windows1252" with its 11 characters.
    if (name.startsWith("windows125") && name.size() == 11)
        return name.at(10) >= '0' && name.at(10) <= '8';
    return false;
}

} // namespace

DocumentForm detectDocumentForm(QByteArrayView firstBytes)
{
    DocumentForm form;
    const auto encoding = QStringConverter::encodingForData(firstBytes, u'<');
    if (!encoding)
        return form;
    switch (*encoding) {
    case QStringConverter::Utf8:
        form.bomBytes = 3;
        break;
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        form.unitBytes = 2;
        form.bigEndian = *encoding == QStringConverter::Utf16BE;
        // A mark starts with 0xFE or 0xFF; without one the first byte is '<' or 0.
        form.bomBytes = static_cast<uchar>(firstBytes.at(0)) >= 0xFE ? 2 : 0;
        break;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        form.unitBytes = 4;
        form.bigEndian = *encoding == QStringConverter::Utf32BE;
        // Big-endian data starts with 0 either way, so the third byte tells the mark 00 00 FE FF
        // from 00 00 00 3C. In little-endian order the first byte is enough.
        form.bomBytes = firstBytes.at(0) == 0 ? (static_cast<uchar>(firstBytes.at(2)) == 0xFE ? 4 : 0)
                                              : (static_cast<uchar>(firstBytes.at(0)) == 0xFF ? 4 : 0);
        break;
    default:
        break;
    }
    return form;
}

bool formAfterDeclaration(const QByteArray &encoding, DocumentForm *form)
{
    const QByteArray name = comparable(encoding);
    if (form->unitBytes == 1)
        return isAsciiTransparent(name);
    const QByteArray family = form->unitBytes == 2 ? QByteArrayLiteral("utf16") : QByteArrayLiteral("utf32");
    if (name == family) {
        // Without a byte order mark Qt's decoder takes the machine's order.
        if (form->bomBytes == 0)
            form->bigEndian = kHostBigEndian;
        return true;
    }
    if (name == family + "le" || name == family + "be") {
        // A name with an explicit order overrides the order detected from the first bytes.
        form->bigEndian = name.endsWith("be");
        return true;
    }
    return false;
}
