#include "pocketquery/singlebyteencoding.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

constexpr int kByteValues = 256;
constexpr char16_t kReplacement = 0xFFFD;

// The name as encodings are compared: lower case, without '-' and '_'.
QByteArray comparable(const char *name)
{
    QByteArray plain = QByteArray(name).toLower();
    plain.removeIf([](char c) { return c == '-' || c == '_'; });
    return plain;
}

bool isSingleByteFamily(const QByteArray &name)
{
    bool ok = false;
    if (name.startsWith("iso8859")) {
        const int part = name.mid(7).toInt(&ok);
        return ok && part >= 2 && part <= 16;
    }
    if (name.startsWith("windows")) {
        const int page = name.mid(7).toInt(&ok);
        return ok && page >= 1250 && page <= 1258;
    }
    return false;
}

}   // namespace

int XMLCALL singleByteEncoding(void *, const XML_Char *name, XML_Encoding *info)
{
    if (!name || !isSingleByteFamily(comparable(name)))
        return XML_STATUS_ERROR;
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < kByteValues; ++byte) {
        const char single = static_cast<char>(byte);
        const QString decoded = decoder.decode(QByteArrayView(&single, 1));
        if (decoded.size() != 1 || decoded.at(0).isSurrogate())
            return XML_STATUS_ERROR;
        const char16_t unit = decoded.at(0).unicode();
        // A byte the code page leaves undefined is no character.
        info->map[byte] = unit == kReplacement ? -1 : unit;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
