#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// Numbers as an XML file writes them, read from the parser's UTF-8 bytes.

// XML's white space: space, tab, carriage return and line feed, and nothing else.
constexpr bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without the XML white space around it.
QByteArrayView withoutXmlBlanks(QByteArrayView text);

// A decimal number with a full stop as the decimal point: one optional sign ("+" or "-"),
// digits with or without a fraction, an optional exponent, or inf and nan; XML white space
// around it is allowed. None for anything else, and for a value beyond the double range.
std::optional<double> decimalNumber(QByteArrayView text);

// A decimal integer with one optional sign, XML white space around it allowed; none when the
// text is anything else or the value does not fit 32 bits.
std::optional<qint32> decimalInteger(QByteArrayView text);
