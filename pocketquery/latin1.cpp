/*
 * Maps UTF-16 text to single bytes in one pass, so the result never has more bytes than the text
 * has units.
 */
#include "pocketquery/latin1.h"

QByteArray toReceiverLatin1(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // c stays the high surrogate, which is above 0xFF, so the pair yields one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return bytes;
}
