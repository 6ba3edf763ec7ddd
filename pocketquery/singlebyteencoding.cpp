#include "pocketquery/singlebyteencoding.h"

#include <QByteArray>
#include <QStringDecoder>

#include <optional>

namespace {

constexpr int kByteValues = 256;
constexpr int kAsciiBytes = 128;
constexpr char16_t kReplacement = 0xFFFD;

// The supported encodings, as the decoders name them.
enum class Family { Ascii, Latin1, Iso8859, Windows, Koi8R, Koi8U };

struct Encoding
{
    Family family;
    int number = 0;   // the part of ISO-8859 or the Windows code page
};

// The name as encodings are compared: lower case, without "-", "_", " " and ".".
QByteArray comparable(const char *name)
{
    QByteArray plain = QByteArray(name).toLower();
    plain.removeIf([](char c) { return c == '-' || c == '_' || c == ' ' || c == '.'; });
    return plain;
}

// The number that follows prefix to the name's end, written without leading zeros; none when
// anything else follows the prefix.
std::optional<int> numberAfter(const QByteArray &name, const char *prefix)
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QByteArray digits = name.mid(qstrlen(prefix));
    constexpr qsizetype kMaxDigits = 4;
    if (digits.isEmpty() || digits.size() > kMaxDigits || digits.startsWith('0'))
        return std::nullopt;
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return number;
}

// ISO 8859 parts by their other names, as glibc and ICU know them: "latinN" and "lN", the
// registration "iso-ir-N", the script names.
std::optional<int> isoPartByAlias(const QByteArray &name)
{
    static const int kLatin[] = {1, 2, 3, 4, 9, 10, 13, 14, 15, 16};   // Latin 1 to 10
    for (const char *prefix : {"latin", "l", "csisolatin"}) {
        const std::optional<int> latin = numberAfter(name, prefix);
        if (latin && *latin <= 10)
            return kLatin[*latin - 1];
    }
    static const std::pair<int, int> kRegistrations[] = {
        {100, 1}, {101, 2}, {109, 3},  {110, 4},  {144, 5},  {127, 6},  {126, 7},
        {138, 8}, {148, 9}, {157, 10}, {179, 13}, {199, 14}, {203, 15}, {226, 16}};
    if (const std::optional<int> registration = numberAfter(name, "isoir")) {
        for (const auto &[number, part] : kRegistrations) {
            if (number == *registration)
                return part;
        }
    }
    static const std::pair<const char *, int> kScripts[] = {{"cyrillic", 5},
                                                            {"csisolatincyrillic", 5},
                                                            {"arabic", 6},
                                                            {"csisolatinarabic", 6},
                                                            {"ecma114", 6},
                                                            {"asmo708", 6},
                                                            {"greek", 7},
                                                            {"greek8", 7},
                                                            {"csisolatingreek", 7},
                                                            {"ecma118", 7},
                                                            {"elot928", 7},
                                                            {"hebrew", 8},
                                                            {"csisolatinhebrew", 8},
                                                            {"ibm819", 1},
                                                            {"cp819", 1}};
    for (const auto &[script, part] : kScripts) {
        if (name == script)
            return part;
    }
    return std::nullopt;
}

std::optional<int> isoPart(const QByteArray &name)
{
    // "ISO-8859-1", "ISO8859-1", "ISO_8859-1", "8859_1"
    for (const char *prefix : {"iso8859", "8859"}) {
        if (const std::optional<int> part = numberAfter(name, prefix))
            return part;
    }
    return isoPartByAlias(name);
}

std::optional<Encoding> supportedEncoding(const char *declared)
{
    const QByteArray name = comparable(declared);
    for (const char *ascii : {"usascii", "ascii", "ansix341968", "iso646us", "us", "ibm367",
                              "cp367", "csascii", "isoir6"}) {
        if (name == ascii)
            return Encoding{Family::Ascii};
    }
    if (name == "koi8r" || name == "cskoi8r")
        return Encoding{Family::Koi8R};
    if (name == "koi8u")
        return Encoding{Family::Koi8U};
    for (const char *prefix : {"windows", "cp", "mscp"}) {
        const std::optional<int> page = numberAfter(name, prefix);
        if (page && *page >= 1250 && *page <= 1258)
            return Encoding{Family::Windows, *page};
    }
    const std::optional<int> part = isoPart(name);
    if (!part || *part > 16 || *part == 12)
        return std::nullopt;
    return *part == 1 ? Encoding{Family::Latin1} : Encoding{Family::Iso8859, *part};
}

QByteArray decoderName(const Encoding &encoding)
{
    switch (encoding.family) {
    case Family::Iso8859:
        return "ISO-8859-" + QByteArray::number(encoding.number);
    case Family::Windows:
        return "windows-" + QByteArray::number(encoding.number);
    case Family::Koi8R:
        return "KOI8-R";
    case Family::Koi8U:
        return "KOI8-U";
    case Family::Ascii:
    case Family::Latin1:
        break;
    }
    return QByteArray();
}

// The code page's table from Qt's decoder. A byte it leaves undefined is no character: the
// decoder gives U+FFFD for it, or, for a byte of 0x80 to 0x9F in a Windows code page (which
// defines those as printable characters or not at all), the C1 control of the same number.
bool decodedTable(const Encoding &encoding, XML_Encoding *info)
{
    QStringDecoder decoder(decoderName(encoding), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    for (int byte = 0; byte < kByteValues; ++byte) {
        const char single = static_cast<char>(byte);
        const QString decoded = decoder.decode(QByteArrayView(&single, 1));
        if (decoded.size() != 1 || decoded.at(0).isSurrogate())
            return false;
        const char16_t unit = decoded.at(0).unicode();
        const bool undefined =
            unit == kReplacement
            || (encoding.family == Family::Windows && unit == byte && byte >= 0x80 && byte <= 0x9F);
        info->map[byte] = undefined ? -1 : unit;
    }
    return true;
}

}   // namespace

int XMLCALL singleByteEncoding(void *, const XML_Char *name, XML_Encoding *info)
{
    if (!name)
        return XML_STATUS_ERROR;
    const std::optional<Encoding> encoding = supportedEncoding(name);
    if (!encoding)
        return XML_STATUS_ERROR;
    if (encoding->family == Family::Ascii || encoding->family == Family::Latin1) {
        // The same tables as expat's own US-ASCII and ISO-8859-1.
        const bool latin1 = encoding->family == Family::Latin1;
        for (int byte = 0; byte < kByteValues; ++byte)
            info->map[byte] = byte < kAsciiBytes || latin1 ? byte : -1;
    } else if (!decodedTable(*encoding, info)) {
        return XML_STATUS_ERROR;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
