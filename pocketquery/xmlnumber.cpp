/*
 * Reads numbers from a byte view without copying it: both number functions go through one template
 * that trims the XML blanks, takes off a plus and lets std::from_chars, which ignores the locale,
 * parse the rest.
 */
#include "pocketquery/xmlnumber.h"

#include <charconv>

namespace {

// std::from_chars takes a minus sign but no plus: a plus is taken here, and a second sign after
// it leaves no number.
bool skipPlus(QByteArrayView *text)
{
    if (!text->startsWith('+'))
        return true;
    *text = text->sliced(1);
    return !text->startsWith('-') && !text->startsWith('+');
}

template <typename Number, typename... Format>
std::optional<Number> wholeNumber(QByteArrayView text, Format... format)
{
    text = withoutXmlBlanks(text);
    if (!skipPlus(&text) || text.isEmpty())
        return std::nullopt;
    Number value{};
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, format...);
    // from_chars stops at the first byte it cannot use, so "12a" gives 12 with stop at the "a" and
    // is refused here; a value out of range shows in error.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

}   // namespace

QByteArrayView withoutXmlBlanks(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isXmlBlank(text[first]))
        ++first;
    while (last > first && isXmlBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

std::optional<double> decimalNumber(QByteArrayView text)
{
    return wholeNumber<double>(text, std::chars_format::general);
}

std::optional<qint32> decimalInteger(QByteArrayView text)
{
    return wholeNumber<qint32>(text, 10);
}
