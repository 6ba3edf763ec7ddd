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
    case ReadBound::NamespaceDeclarations:
        return readerText("More than %1 namespace declarations are in effect.").arg(ReadBounds::kMaxNamespaceDeclarations);
    case ReadBound::DtdSubset:
        return readerText("The internal DTD subset is longer than %1 KiB.").arg(ReadBounds::kMaxDtdSubsetBytes / 1024);
    case ReadBound::ParameterEntityReferences:
        return readerText("The internal DTD subset refers to parameter entities more than %1 times.")
            .arg(ReadBounds::kMaxParameterEntityReferences);
    case ReadBound::DtdAttributeDeclarations:
        return readerText("The DTD declares more than %1 attributes.").arg(ReadBounds::kMaxDtdAttributeDeclarations);
    case ReadBound::EntityReferences:
        return readerText("The document refers to its own entities more than %1 times.")
            .arg(ReadBounds::kMaxEntityReferences);
    case ReadBound::TagSize:
        return readerText("A tag or declaration is longer than %1 KiB.").arg(ReadBounds::kMaxTagBytes / 1024);
    case ReadBound::TextSize:
        return readerText("A text, comment or processing instruction is longer than %1 MiB.")
            .arg(ReadBounds::kMaxTextBytes / (1024 * 1024));
    case ReadBound::Encoding:
        return readerText("The declared encoding cannot be read safely.");
    }
    return QString();
}
