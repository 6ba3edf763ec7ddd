/*
 * Grows test inputs from short byte patterns by appending them in a loop; a count of zero gives an
 * empty array.
 */
#include "markupbuilder.h"

QByteArray repeated(const QByteArray &pattern, int count)
{
    QByteArray out;
    out.reserve(pattern.size() * qsizetype(count));
    for (int i = 0; i < count; ++i)
        out += pattern;
    return out;
}

QByteArray numbered(const QByteArray &before, const QByteArray &after, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += before + QByteArray::number(i) + after;
    return out;
}
