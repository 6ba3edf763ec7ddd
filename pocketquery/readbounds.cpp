#include "pocketquery/readbounds.h"

#include <QCoreApplication>

namespace {

QString readerText(const char *text)
{
    return QCoreApplication::translate("PocketQueryReader", text);
}

} // namespace

QString readBoundText(ReadBound bound)
{
    switch (bound) {
    case ReadBound::None:
        break;
    case ReadBound::Depth:
        return readerText("Elements are nested more than %1 levels deep.").arg(ReadBounds::kMaxDepth);
    case ReadBound::Attributes:
        return readerText("An element has more than %1 attributes.").arg(ReadBounds::kMaxAttributes);
    case ReadBound::DtdDeclarations:
        return readerText("The DTD holds more than %1 declarations.").arg(ReadBounds::kMaxDtdDeclarations);
    case ReadBound::Memory:
        return readerText("Reading the file needs more than %1 MiB of memory.")
            .arg(ReadBounds::kMaxParserMemory / (1024 * 1024));
    }
    return QString();
}
