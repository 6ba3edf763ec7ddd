#include "pocketquery/dtdattributes.h"

#include <QString>

namespace {

// Where the markup that starts at `at` ends (just past it), or the end of the text.
qsizetype skipPast(QStringView dtd, qsizetype at, QLatin1StringView terminator)
{
    const qsizetype found = dtd.indexOf(terminator, at);
    return found < 0 ? dtd.size() : found + terminator.size();
}

// Counts one attribute definition per default: #REQUIRED, #IMPLIED or a quoted value (with
// or without #FIXED before it). Returns where the declaration ends.
qsizetype countAttributeList(QStringView dtd, qsizetype at, int *count)
{
    while (at < dtd.size()) {
        const QChar c = dtd.at(at);
        if (c == QLatin1Char('>'))
            return at + 1;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++*count;
            const qsizetype close = dtd.indexOf(c, at + 1);
            at = close < 0 ? dtd.size() : close + 1;
        } else if (dtd.mid(at).startsWith(u"#REQUIRED") || dtd.mid(at).startsWith(u"#IMPLIED")) {
            ++*count;
            ++at;
        } else {
            ++at;
        }
    }
    return at;
}

} // namespace

int countDtdAttributeDeclarations(QStringView dtd)
{
    int count = 0;
    qsizetype at = 0;
    while (at < dtd.size()) {
        const QStringView rest = dtd.mid(at);
        if (rest.startsWith(u"<!--")) {
            at = skipPast(dtd, at + 4, QLatin1StringView("-->"));
        } else if (rest.startsWith(u"<?")) {
            at = skipPast(dtd, at + 2, QLatin1StringView("?>"));
        } else if (rest.startsWith(u"<!ATTLIST")) {
            at = countAttributeList(dtd, at + 9, &count);
        } else if (rest.startsWith(u"<!ENTITY") || rest.startsWith(u"<!NOTATION") || rest.startsWith(u"<!ELEMENT")) {
            // Their literals may hold anything, "<!ATTLIST" included.
            at += 2;
            while (at < dtd.size() && dtd.at(at) != QLatin1Char('>')) {
                const QChar c = dtd.at(at);
                if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    const qsizetype close = dtd.indexOf(c, at + 1);
                    at = close < 0 ? dtd.size() : close;
                }
                ++at;
            }
        } else {
            ++at;
        }
    }
    return count;
}
